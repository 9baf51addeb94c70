/*
 * Gives a window its background, close button, home place and basic mouse handling. The
 * constructor loads the pictures while the window's pack is open and wires the button's click to
 * the virtual OnClose, which by default hides the window through Show. Hiding and destruction both
 * clear the shown flag and then update the window stack. The mouse handlers look for the close
 * button first and fall back to the window as a whole, and they return 1 in either case.
 */
#include "wnd/packwindow.h"

#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"

namespace {

// user must be the PackWindow pointer given to SetClick, as the cast is unchecked. The call is
// virtual, so a derived window's own OnClose runs.
void CloseClicked(void* user) { static_cast<PackWindow*>(user)->OnClose(); }

}  // namespace

PackWindow::PackWindow(int x0, int y0, int w, int h, const WindowLook& look)
    : GameWindowBase(x0, y0, w, h), home_(look.home) {
    // The pack stays open until the constructor body ends, covering the background and the close
    // image. A derived constructor's body runs after that and needs a scope of its own to load
    // from the pack.
    WindowPackScope pack(look.pack);
    packFound_ = pack.IsOpen();
    // When loading fails, positive sizes passed to the constructor stay; the look's sizes only
    // replace those that are zero or negative.
    if (!LoadWindowBackground(*this, background_, look.background)) {
        // The window keeps a usable size of its own without its picture.
        if (width <= 0) width = look.width;
        if (height <= 0) height = look.height;
    }
    if (look.closeX >= 0) {
        close_ = std::make_unique<ImageButton>(this, look.closeX, look.closeY, 0, 0, nullptr, nullptr, 700, 12, 6, 0,
                                               0);
        close_->SetImage(look.closeImage);
        close_->SetTooltip("关闭");
        close_->SetClick(CloseClicked, this);
    }
}

PackWindow::~PackWindow() {
    // The drag state is global and would otherwise keep pointing at a destroyed window.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    // The flag is cleared first so that the stack update sees the window as hidden.
    shown = 0;
    UpdateWindowStack(this);
}

void PackWindow::Hide() {
    if (shown == 0) return;
    shown = 0;
    UpdateWindowStack(this);
    dirty = 1;
}

void PackWindow::PlaceAtHome() {
    const int32_t oldX = x, oldY = y;
    // In the 800-pixel view a window 300 wide stands at x 250 when centred and at 500 against the
    // right edge.
    x = home_.x == WindowHome::kCentred     ? (WCanvas::kViewWidth - width) / 2
        : home_.x == WindowHome::kRightEdge ? WCanvas::kViewWidth - width
                                            : home_.x;
    y = home_.y == WindowHome::kCentred ? (home_.area - height) / 2 : home_.y;
    if (x != oldX || y != oldY) OnMoved();
    // The home position is filled in only while unplaced, so a later Reset does not overwrite it.
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
}

int PackWindow::Reset(int) {
    Hide();
    PlaceAtHome();
    // Hide returns early for a window already hidden, so the redraw mark is set here for that case
    // as well.
    dirty = 1;
    return 1;
}

void PackWindow::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    if (close_) NamePart(parts, *close_, "close");
}

void PackWindow::Show(bool on) { ApplyShow(on, kSoundWindowOpen); }

ImageButton* PackWindow::CloseButtonAt(int px, int py) const {
    return close_ && close_->rect.StrictlyContains(px, py, x, y) ? close_.get() : nullptr;
}

void PackWindow::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    if (close_) close_->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int PackWindow::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = CloseButtonAt(PackedX(point), PackedY(point))) {
        PlaySoundEffect(kSoundButton);
        // The keyboard is released before the button sees the press, so a text box does not keep
        // it while the window closes.
        ReleaseInputFocus();
        b->OnMouseDown(keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int PackWindow::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = CloseButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int PackWindow::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = CloseButtonAt(PackedX(point), PackedY(point))) {
        b->Hover(keyState, point);
        // The tooltip is anchored at the button's middle, 22 pixels below its lower edge, in
        // screen coordinates.
        ShowGameTooltip(b->tooltip, x + b->rect.x + b->rect.width / 2, y + b->rect.y + b->rect.height + 22);
    }
    return 1;
}

int PackWindow::OnRButtonDown(uint32_t, PackedPoint point) {
    if (CloseButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}
