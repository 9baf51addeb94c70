#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/wcanvas.h"
#include "ui/fontcache.h"
#include "ui/widget.h"

class WCanvas;
class WFont;
class TcaAnimation;
class TcbImage;

// States of the old-style buttons; the frame or colour shown is (state + 3) mod 4.
enum ButtonState : int32_t {
    kButtonDisabled = 0,
    kButtonNormal = 1,
    kButtonHover = 2,
    kButtonPressed = 3,
};
constexpr int ButtonFrameOf(int state) { return ((state % 4) + 3) % 4; }

// A text in a rectangle with one colour per button state: the text part of the image
// buttons. The owning window hit-tests and draws it at its own position, and keeps it in
// its list of labels while both live.
class Label {
public:
    static constexpr int kMaxText = 29;

    // The text is taken when 1 to 29 bytes long. With a text, the font comes from the
    // shared font cache (face null: "宋体"; the traditional display mode uses MingLiU).
    Label(GameWindowBase* owner, int x, int y, int w, int h, const char* text, const char* face, int weight,
          int height, int width, int vertical, int fontFlag);
    ~Label();
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    bool SetFont(const FontDesc& desc);
    void SetTextOffsetX(int v) { offsetX = v; }
    void SetTextOffsetY(int v) { offsetY = v; }
    void SetStateColor(int index, uint32_t colour) {
        if (index >= 0 && index < 4) colours[index] = colour;
    }
    void CentreText();
    void DrawText(WCanvas* canvas, int x, int y);
    const char* GetText() const { return text; }

    WidgetRect rect;
    uint8_t textSuppressed = 0;
    int32_t colourIndex = 1;
    int32_t pressedIndex = 2;
    uint32_t colours[4] = {0xFFB63C, 0xFFFFFF, 0xFFFFFF, 0x4C4C4C};
    int32_t textLength = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t halfFontHeight = 0, fontHeight = 0;
    int32_t vertical = 0;
    WFont* font = nullptr;  // from the font cache, not owned
    char text[kMaxText + 1] = {};
    // Whether the owner's last draw (GameWindowBase::DrawAt) drew the label.
    bool drawn = false;

private:
    friend class GameWindowBase;
    GameWindowBase* listedBy_ = nullptr;  // the owner while it lives
};

using ButtonClickFn = void (*)(void* button);

// The state machine shared by the picture buttons: normal, hover, pressed, disabled; the
// click fires on the press.
class StateButton : public Label {
public:
    using Label::Label;

    void SetPos(int px, int py) {
        rect.x = px;
        rect.y = py;
        rect.dirty = 1;
    }
    void SetTooltip(const char* text);
    void OnMouseEnter(uint32_t msg, PackedPoint point);
    void OnMouseLeave(uint32_t msg, PackedPoint point);
    void OnMouseDown(uint32_t msg, PackedPoint point);
    void OnMouseUp(uint32_t msg, PackedPoint point);
    void SetClick(ButtonClickFn fn, void* user) {
        click = fn;
        clickUser = user;
    }
    // A button turned off shows its disabled frame, through at the alpha its window draws
    // it with, and takes no press; turned on again it is a normal button.
    void SetEnabled(bool on) {
        if (!on) state = kButtonDisabled;
        else if (state == kButtonDisabled) state = kButtonNormal;
    }
    // The alpha a draw given `alpha` shows the picture with: a disabled or dimmed button
    // shows through, any other is opaque (a dimmed one stays usable).
    uint32_t PictureAlpha(int alpha) const {
        return state == kButtonDisabled || dimmed != 0 ? static_cast<uint32_t>(alpha) : 255u;
    }

    uint8_t changed = 1;
    int32_t state = kButtonNormal;
    // A button without a label is its picture alone: drawn at its alpha, it is kept from
    // frame to frame (keyed by the picture and its making, and forgotten when its pictures
    // are loaded anew).
    WCanvas::Kept kept;
    bool KeepsPicture() const { return text[0] == '\0' || textSuppressed != 0 || font == nullptr; }
    char tooltip[100] = {};
    uint8_t dimmed = 0;
    ButtonClickFn click = nullptr;
    void* clickUser = nullptr;  // what click receives (the button when null)
};

// A label over a TCA animation with one frame per state (normal, hover, pressed,
// disabled).
class ImageButton : public StateButton {
public:
    ImageButton(GameWindowBase* owner, int x, int y, int w, int h, const char* text, const char* face, int weight,
                int height, int width, int vertical, int fontFlag);
    ~ImageButton();

    // Loads the animation (fallback "menu/share/close.tca", then no text); the size
    // becomes the first frame's.
    void SetImage(const char* path);
    void DrawAt(WCanvas* canvas, int dx, int dy, int alpha);
    void Draw(WCanvas* canvas);

    // At most one image button of the process is under the mouse; the application leaves
    // it once the mouse is no longer inside (LeaveHoveredButtons). Hover enters the hover
    // state and makes this button the one; LeaveHover leaves the hover state when it is;
    // ForgetHover only forgets it (a greyed button).
    void Hover(uint32_t msg, PackedPoint point);
    void LeaveHover(uint32_t msg, PackedPoint point);
    void ForgetHover();
    bool IsHovered() const;
    static ImageButton* Hovered();
    // Leaves the hovered image button when it belongs to the window.
    static void LeaveHoveredOf(const GameWindowBase* owner, uint32_t msg, PackedPoint point);

    std::unique_ptr<TcaAnimation> animation;
};

// A label over a row of separate TCB images, one per state.
class MultiImageButton : public StateButton {
public:
    MultiImageButton(GameWindowBase* owner, int x, int y, int w, int h, int imageCount, const char* text,
                     const char* face, int weight, int height, int width, int vertical, int fontFlag);
    ~MultiImageButton();

    // Loads "<directory>/<n>.tcb" for n = 1..count; a missing one becomes
    // "menu/pic/01.tcb" and suppresses the text.
    void LoadImages(const char* directory);
    void DrawAt(WCanvas* canvas, int dx, int dy, int alpha);
    void Draw(WCanvas* canvas);

    std::vector<std::unique_ptr<TcbImage>> images;  // one per state, empty below one
    int32_t imageCount = 0;
};

// A text-only button with its own 12-pixel font, drawn on a fixed half-height grid.
class TextButton {
public:
    TextButton(GameWindowBase* owner, int x, int y, int w, int h);
    ~TextButton();
    TextButton(const TextButton&) = delete;
    TextButton& operator=(const TextButton&) = delete;

    // At most 127 bytes; CR dropped; ESC + letter removed, the letter setting the normal
    // colour; an ESC at the end ends the text.
    void SetText(const char* text);
    void SetColors(uint32_t disabled, uint32_t normal, uint32_t hover, uint32_t pressed);
    void SetFont(WFont* f) { font = f; }
    void OnMouseEnter(uint32_t msg, PackedPoint point);
    void OnMouseLeave(uint32_t msg, PackedPoint point);
    void OnMouseDown(uint32_t msg, PackedPoint point);
    void OnMouseUp(uint32_t msg, PackedPoint point);
    void DrawAt(WCanvas* canvas, int dx, int dy);
    void Draw(WCanvas* canvas);

    WidgetRect rect;
    char text[128] = {};
    int32_t columns = 0;
    uint8_t changed = 1;
    int32_t state = kButtonNormal;
    // Draws only the whole characters that fit in the button's width.
    bool cutToWidth = false;
    // Above 0: a text wider than the button goes on over further lines this many pixels
    // apart, broken between whole characters, each line after the first indented by
    // hangColumns bytes' width; only the lines the button's height holds are drawn.
    int32_t wrapPitch = 0;
    int32_t hangColumns = 0;
    // The lines the text takes at the button's width with wrapPitch set (1 otherwise).
    int WrappedLines() const;
    uint32_t colours[4] = {0xA0A0A0, 0xFFFFFF, 0xFF0000, 0x000000};
    WFont* font = nullptr;  // ownFont's unless replaced by SetFont
    OwnedFont ownFont;
    ButtonClickFn click = nullptr;
    void* clickUser = nullptr;
};

// Calls the leave handler of each hovered button whose stored rectangle no longer
// strictly contains the point, and forgets it (the application does this on every move).
void LeaveHoveredButtons(uint32_t msg, PackedPoint point);
// Forgets them all (a screen that owns them goes away).
void ClearHoveredButtons();
