#pragma once
#include <cstdint>
#include <vector>

#include "core/globals.h"
#include "engine/wcanvas.h"
#include "ui/widget.h"

class TcbImage;
class WSprite;
class TooltipBox;

// The base of every window: rectangle, home position, dirty flag, shown byte and twelve
// virtual operations through which owners show, draw and feed input to a window without
// knowing its class. A window is a place on the screen that controls and stacks point
// to: it is never copied.
class TooltipSource;
class Label;

// One part of a window as the window lays it out: its rectangle relative to the window and,
// when it draws a text in it, the text's width in pixels (or, for a text that wraps, the
// height its lines take). A holder (a list, a panel) may hold other parts inside it. A
// label's part names the label it was listed for.
struct WindowPart {
    const char* name = "";
    int x = 0, y = 0, width = 0, height = 0;
    bool holder = false;
    int textWidth = 0;
    int textHeight = 0;
    const Label* label = nullptr;
};
using WindowParts = std::vector<WindowPart>;
// A button's rectangle and its label's width, named.
WindowPart ButtonPart(const char* name, const Label& button);
// A box the window draws (a list, a text view, a bar), named; a holder holds parts.
WindowPart RectPart(const char* name, const WidgetRect& rect, bool holder = false);
// A line of text drawn from (x, y) in a font `fontHeight` pixels high, half of that a byte.
WindowPart TextPart(const char* name, int x, int y, const char* text, int fontHeight);
// Gives the listed part of a label its name; nothing when the label is not listed.
void NamePart(WindowParts& parts, const Label& label, const char* name);

class GameWindowBase {
public:
    static constexpr int32_t kUnplaced = -1000;  // home position not set yet
    // The view above the HUD's bottom bar, where windows that leave the bar free centre.
    static constexpr int kAboveHudHeight = 550;

    GameWindowBase(int x, int y, int width, int height);
    // Virtual, so that an owner may also delete a window through the base.
    virtual ~GameWindowBase();
    GameWindowBase(const GameWindowBase&) = delete;
    GameWindowBase& operator=(const GameWindowBase&) = delete;

    // The shown byte.
    virtual bool IsVisible();
    // The Show convention without a sound (ApplyShow).
    virtual void Show(bool on);
    virtual void Draw(WCanvas* canvas);
    virtual int OnLButtonDown(uint32_t keyState, PackedPoint point);
    virtual int OnLButtonUp(uint32_t keyState, PackedPoint point);
    virtual int OnMouseMove(uint32_t keyState, PackedPoint point);
    virtual int OnRButtonDown(uint32_t keyState, PackedPoint point);
    // 0 when the window used the key, 1 to let it go on to the next window.
    virtual int OnKey(uint32_t key, uint32_t keyData);
    virtual int OnHover(int x, int y);
    virtual int Reset(int unused);
    virtual bool HitTest(int px, int py);
    // Called after the kit moved the window (a drag, the windows going home, the home
    // place); whatever stands at the window's old screen place lets go here.
    virtual void OnMoved() {}
    // Once a frame the window is drawn in, before the drawing, at the frame's clock: its
    // animations and expiries move here, so that drawing only reads.
    virtual void StepFrame(uint32_t now) { (void)now; }
    // The window's parts that must not overlap one another and must stay inside it: here
    // every label made with this window as its owner that the window's last draw drew,
    // named by its text ("button" without one). A window adds what is no label.
    virtual void ListParts(WindowParts& parts) const;

    // Draws the window as if it stood dx, dy further right and down; returns 1.
    int DrawAt(WCanvas* canvas, int dx, int dy);

    int32_t x, y;
    int32_t width, height;
    int32_t homeX = kUnplaced, homeY = kUnplaced;
    int32_t dirty = 1;
    uint8_t movable = 1;
    // A window whose data the tooltip shows names itself here when it is made.
    TooltipSource* tooltipSource = nullptr;
    uint8_t shown = 0;

protected:
    // The Reset convention: centred horizontally on the view and vertically on
    // areaHeight; an unset home position takes that place.
    void Centre(int areaHeight = WCanvas::kViewHeight);
    // The Show convention: stores the shown byte, restacks, marks dirty and plays the
    // sound when the window opens (sound 0: none).
    void ApplyShow(bool on, int sound);
    // The drawing convention around the background blit.
    void BeginBackground(WCanvas* canvas) const;
    void EndBackground(WCanvas* canvas) const;

private:
    friend class TooltipBox;
    friend class Label;
    // The tooltip box showing this window's hint (TooltipBox::Claim): the window's end
    // takes the hint with it, so the box never keeps a deleted window.
    TooltipBox* hintShownBy_ = nullptr;
    // The labels made with this window as their owner that are still alive; each takes
    // itself off when it goes, and the window's end lets go of those still here.
    std::vector<Label*> labels_;
};

// The shown in-game windows, front first.
struct OpenWindowStack {
    static constexpr int kCapacity = 50;
    GameWindowBase* entries[kCapacity] = {};
    int32_t count = 0;

    bool Contains(const GameWindowBase* w) const { return IndexOf(w) >= 0; }
    int IndexOf(const GameWindowBase* w) const;
    void Clear();
};

// The process's open-window stack: the game screen's windows are stacked here when shown.
OpenWindowStack& ActiveWindowStack();

// Moves a shown window to the front, stacks a newly shown one (not when 50 are stacked)
// or takes a hidden one off. Asks the window's IsVisible.
void UpdateWindowStack(OpenWindowStack& stack, GameWindowBase* window);
void UpdateWindowStack(GameWindowBase* window);

// The window being dragged and the left-button flag (the game screen's input state).
struct WindowDragState {
    GameWindowBase* window = nullptr;
    bool leftHeld = false;
    int lastX = 0, lastY = 0;
};
// A window's OnLButtonDown that found no control of its own under the point calls this.
inline void SetDraggedWindow(GameWindowBase* w) { g_WindowDrag.window = w; }

// The game screen's walks over the stack.
// Left press: the first visible window whose HitTest holds the point comes to the front,
// is marked dirty and gets the press; returns it (null when none).
GameWindowBase* StackLButtonDown(OpenWindowStack& stack, uint32_t keyState, PackedPoint point);
// Release (left or right): the first visible window whose HitTest holds the point.
GameWindowBase* StackButtonUp(OpenWindowStack& stack, uint32_t keyState, PackedPoint point);
// Keys: every visible window from the front until one returns 0; returns that result, and
// the window that used the key in *taker (null when none did).
int StackKey(OpenWindowStack& stack, uint32_t key, uint32_t keyData, GameWindowBase** taker = nullptr);
// Mouse move: drags the dragged window while the left button is held. True when a drag
// (or the dragged window's own move) took it.
bool StackMouseMove(OpenWindowStack& stack, uint32_t keyState, PackedPoint point);
// Ends a drag (button release, mouse leaving the client area).
void EndWindowDrag();
// The front-most visible window whose rectangle strictly contains the point.
GameWindowBase* StackHoverTarget(OpenWindowStack& stack, int px, int py);
// Draws every visible window from the front to the back.
void StackDraw(OpenWindowStack& stack, WCanvas* canvas, int dx, int dy);
// Hides every stacked window and empties the stack.
void StackHideAll(OpenWindowStack& stack);
// F12: every stacked window back at its home position, dirty.
void StackGoHome(OpenWindowStack& stack);

// A window's pack, registered while the window loads: "menu/<name>.dat" with
// "menu/share.dat" (kept registered: the application holds it). The own pack is
// unregistered when the scope ends.
class WindowPackScope {
public:
    explicit WindowPackScope(const char* name);
    ~WindowPackScope();
    WindowPackScope(const WindowPackScope&) = delete;
    WindowPackScope& operator=(const WindowPackScope&) = delete;
    bool IsOpen() const { return open_; }

private:
    char path_[96];
    bool open_ = false;
};

// Loads a window's background and takes the window's size from it; false (size kept)
// when the picture cannot be loaded.
bool LoadWindowBackground(GameWindowBase& window, TcbImage& image, const char* path);
// Blits a loaded picture at (x, y) with the window drawing convention; nothing when empty.
// A sprite's user value is its alpha in kDrawAlpha: DrawSpriteAlpha sets it for the one
// draw and puts the sprite's own back, the same as drawing a copy set so, without copying
// the sprite (and counting its shared pictures up and down) on every draw.
void DrawSpriteAlpha(WCanvas* canvas, const WSprite& sprite, int x, int y, uint32_t alpha);
void DrawPicture(WCanvas* canvas, const TcbImage& image, int x, int y, int alpha = 255);
// count copies of a picture side by side from (x, y), each its width right of the last,
// with alpha as DrawPicture draws them. A fill picture (every row one run of one colour
// across its width) drawn translucent goes as boxes of the whole row's width: the same
// pixels, a draw for its rows of one colour in place of a draw for every copy's row.
void DrawPictureRow(WCanvas* canvas, const TcbImage& image, int x, int y, int count, int alpha);
// The boxes for fill pictures on (the default) or off (every copy drawn alone).
void SetFillRowBoxes(bool on);
bool FillRowBoxesOn();
// An item icon centred on a point of the screen (a cell's icon point): drawn from the
// point less half its size, rounded toward zero.
void DrawIconCentred(WCanvas* canvas, const TcbImage& icon, int px, int py, int alpha = 255);
