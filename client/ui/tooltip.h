#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "ui/widget.h"

class WFont;
class GameWindowBase;

// The nine still pictures that frame the tooltip's text boxes; the in-game screen loads
// and keeps them ("menu/main/wordback.tcb" and its siblings). Missing tiles draw
// nothing and count 0 pixels.
struct TooltipFrame {
    TcbImage* fill = nullptr;
    TcbImage* corners[4] = {};  // top-left, top-right, bottom-right, bottom-left
    TcbImage* top = nullptr;
    TcbImage* bottom = nullptr;
    TcbImage* left = nullptr;
    TcbImage* right = nullptr;
};

// What a hovered window wants shown for a subject.
enum class TooltipDrawer { TextBox, IconBox, HintText, Columns };

struct TooltipContent {
    TooltipDrawer drawer = TooltipDrawer::TextBox;
    const char* text = nullptr;  // drawn through a 1024-byte buffer
    TcbImage* icon = nullptr;    // IconBox: the item's large picture
    int columns = 0;             // Columns: the box's width in half cells
    // A bag item of the item and stall windows: the equipped item's description slot
    // (500 bytes, written by the panel while it asks the server) and its 1..9 position.
    char* equipped = nullptr;
    int equipPosition = 0;
};

enum class TooltipAnswer {
    None,    // not this window's subject: the panel's own text may show
    Hidden,  // the subject's text is not there yet (empty, waiting): nothing this frame
    Show,
};

// Implemented by every window whose data the tooltip shows. The panel asks on every
// frame; nothing is copied or cached.
class TooltipSource {
public:
    virtual ~TooltipSource() = default;
    virtual TooltipAnswer TooltipFor(int subject, TooltipContent* out) = 0;
};

// A description slot ("X" + time while the server is asked) is shown only when it is
// neither empty nor waiting.
bool TooltipDescriptionPresent(const char* description);

// The friend card of the friend window. Every server text is an argument of the one
// format call, never a format; the labels, sex word, profession, tribe and relation are
// shown in the display's encoding, the name as received.
struct FriendCard {
    int id = 0;
    const char* name = "";
    int sex = 0;  // 1 male; 0 and 2 female
    int level = 0;
    const char* profession = "";
    const char* tribe = "";
    int friendliness = 0, friendlinessMax = 0;
    const char* relation = "";
};
int FormatFriendCard(char* out, size_t size, const FriendCard& card);

// The in-game screen's hint panel.
class TooltipBox {
public:
    static constexpr int kTextSize = 500;
    static constexpr int kScreenW = WCanvas::kViewWidth, kScreenH = WCanvas::kViewHeight;
    // A pinned box starting left of this moves to start at its anchor instead.
    static constexpr int kMinLeft = 48;

    TooltipBox(GameWindowBase* owner, int x, int y, int width, int height);
    ~TooltipBox();
    TooltipBox(const TooltipBox&) = delete;
    TooltipBox& operator=(const TooltipBox&) = delete;

    void Reset(uint32_t keyState, PackedPoint point);
    void Pin(int topY, int bottomY, int centreX, int pinnedFlag);
    // What the mouse rests on (a window's tooltipSource); null shows nothing of a window.
    void SetHoverOwner(TooltipSource* source) { hoverOwner = source; }
    // The hint, its pin, subject and hover owner go; the anchor stays.
    void Clear();
    // The move goes to `window` (null: a part that is no window): a hint or hover owner
    // another part put up is stale there and goes, and what `window` shows from now on is
    // its own. A hint whose window has hidden goes at the next Draw; one whose window is
    // deleted goes with it.
    void Claim(GameWindowBase* window);
    // The window whose hint shows; null for none or a part that is no window.
    const GameWindowBase* HintWindow() const { return hintWindow_; }
    // Copies a hint (at most 499 bytes).
    void SetText(const char* hint);

    void Draw(WCanvas* canvas);
    void DrawAt(WCanvas* canvas, int dx, int dy);

    // Where a drawer puts its text block (before the panel's offset).
    struct Block {
        int left = 0, top = 0, width = 0, lines = 0;
        bool centred = false;  // each line centred in the block
        bool oneRow = false;   // unpinned: corners only
    };
    Block PlaceTextBox(const char* text) const;
    Block PlaceHintText(const char* text) const;
    Block PlaceColumnsText(const char* text, int columns) const;
    // The pinned box of an item icon with its text: width and rows as the drawer found them.
    Block PlaceIconTextBox(int width, int lines) const;
    Block PlaceDescription(int x, int y, const char* text, int anchor, int badge) const;

    // One axis of a box's place on the surface, the rule every drawer keeps its box on the
    // surface with: the box starts at `start`; starting before `low` it starts at
    // `lowFallback` instead; then, ending past `high`, at `highFallback`. The defaults
    // leave a side open.
    struct Axis {
        int start = 0;
        int low = std::numeric_limits<int>::min();
        int lowFallback = 0;
        int high = std::numeric_limits<int>::max();
        int highFallback = 0;
    };
    // Where a box of `size` pixels starts along the axis.
    static int PlaceAxis(const Axis& axis, int size);

    void DrawTextBox(WCanvas* canvas, const char* text);
    void DrawIconTextBox(WCanvas* canvas, TcbImage* icon, const char* text);
    void DrawHintText(WCanvas* canvas, const char* text);
    void DrawColumnsText(WCanvas* canvas, const char* text, int columns);
    // Fills out (left, top, right, bottom) and returns it.
    int* DrawDescription(int* out, WCanvas* canvas, int x, int y, const char* text, int anchor, int badge,
                         bool centred);

    // Visible bytes before the first LF (colour codes not counted).
    static int VisibleLineLength(const char* text);
    // Widest line in pixels (half the font height per visible byte) and the line count.
    void MeasureText(const char* text, int* width, int* lines) const;

    // The equipment panel's description request: sends "desc %d" for an empty slot or a
    // request older than 10 seconds and stamps the slot "X<time>". True when sent.
    static bool RequestDescription(char* slot, size_t size, int position, uint32_t now);

    int H() const { return fontHeight_; }
    int LineHeight() const { return fontHeight_ + 2; }

    WidgetRect rect;
    int32_t subject = 0;
    int32_t anchor[3] = {};
    int32_t pinned = 0;
    TooltipSource* hoverOwner = nullptr;
    int32_t lastBox[3] = {};  // left, top, width of the last box, edges included
    TcaAnimation closeImage;
    TcaAnimation confirmImage;
    const TooltipFrame* frame = nullptr;
    char text[kTextSize] = {};

private:
    // Links the box and the window whose hint it shows both ways, so that neither keeps
    // the other after it is deleted.
    void BindHintWindow(GameWindowBase* window);
    // Sets the block's left and top edges for a box of its width and `height` pixels.
    static void PlaceBlock(Block& b, const Axis& across, const Axis& down, int height);
    // A pinned box goes below the top anchor, or above the bottom anchor when it would
    // pass the surface's bottom.
    Axis BelowAnchor(int height) const;
    // The unpinned box: one row left of the cursor, right of it near the left edge.
    void PlaceBesideCursor(Block& b, const char* text) const;
    void DrawCharacters(WCanvas* canvas, const char* text, const Block& b, int firstLineOffset);
    void DrawFrame(WCanvas* canvas, const Block& b);
    void DrawEquipmentPanel(WCanvas* canvas, char* slot, size_t size, int position);
    int LeftEdge() const;
    int TopEdge() const;

    GameWindowBase* hintWindow_ = nullptr;  // the window the hint and hover owner belong to
    WFont* font14_ = nullptr;
    WFont* font16_ = nullptr;
    int fontHeight_ = 14;
};
