/*
 * Holds one bulletin at a time in a centred box that starts hidden. SetText replaces the text and
 * rewinds both the log and the bar, but showing the window is left to its caller. The bar's
 * callback turns a bar position into the first line of the log, which keeps the two in step. A
 * press goes to the buttons first, then to the bar, and otherwise starts a drag of the window.
 * Scrolling, a new text and a reset set dirty, and Draw clears it after painting.
 */
#include "wnd/social/onlinemsgwnd.h"

#include "core/textconv.h"
#include "core/globals.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kEnter = 13;
const char kOnLineMsgTitle[] = "澜岳告示";

WindowLook OnLineMsgLook() {
    WindowLook look;
    look.pack = "OnLineMsg";
    look.background = "menu/OnLineMsg/back.tcb";
    look.width = 430;
    look.height = 345;
    look.closeX = 381;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

void Closed(void* user) { static_cast<OnLineMsgWnd*>(user)->Close(); }

// The line to show is taken from the low 16 bits of the position.
void OnLineMsgBarMoved(void* user, int position, int) {
    auto* w = static_cast<OnLineMsgWnd*>(user);
    w->text.ScrollToLine(position & 0xFFFF);
    w->dirty = 1;
}

}  // namespace

OnLineMsgWnd::OnLineMsgWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, OnLineMsgLook()),
      text(this, 32, 65, 362, 240, g_GameScreenParts.emotes),
      scrollBar(this, 406, 56, 10, 271, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr) {
    {
        WindowPackScope pack("OnLineMsg");
        ok_ = wndkit::MakeButton(this, 203, 310, "menu/share/newbutton.tca", "确定", nullptr, Closed, this);
    }
    // The base may have no close button, so it is tested here and again in Draw, while the OK
    // button is used without a test.
    if (close_) {
        close_->SetTooltip("");
        close_->SetClick(Closed, this);
    }
    text.SetCapacity(300, 240);
    scrollBar.SetChangeTarget(this);
    scrollBar.SetChangeCallback(OnLineMsgBarMoved, 0);
    Reset(0);
}

OnLineMsgWnd::~OnLineMsgWnd() {
}

int OnLineMsgWnd::Reset(int) {
    Hide();
    Centre();
    dirty = 1;
    return 1;
}

void OnLineMsgWnd::Show(bool on) { ApplyShow(on, 0); }

void OnLineMsgWnd::SetText(const char* bulletin) {
    text.Clear();
    text.AddText(bulletin);
    text.ScrollToTop();
    // The bar's positions run from 0 to its range less one: one position for each first
    // line that can be shown, the last of them showing the bulletin's last line.
    if (text.LineCount() > kShownLines) scrollBar.SetRange(text.LineCount() - kShownLines + 1);
    scrollBar.SetPos(0);
    dirty = 1;
}

ImageButton* OnLineMsgWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[] = {ok_.get(), close_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

void OnLineMsgWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", 170, 18, kOnLineMsgTitle, 14));
}

void OnLineMsgWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    ok_->DrawAt(canvas, x, y, 140);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    // The title in the script of the bulletin under it.
    wndkit::DrawPlain(canvas, x + 170, y + 18, kOnLineMsgTitle, 0xFFFFFF);
    scrollBar.Paint(canvas);
    text.DrawAt(canvas, x, y);
    // Painting runs from front to back, so the background has to come after the buttons, the bar
    // and the text.
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int OnLineMsgWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    // A press on the text also ends up here, so the window can be dragged by it.
    if (scrollBar.OnLButtonDown(keyState, point)) dirty = 1;
    else SetDraggedWindow(this);
    return 1;
}

int OnLineMsgWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    else if (scrollBar.OnLButtonUp(keyState, point)) dirty = 1;
    return 1;
}

int OnLineMsgWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    // The bar is asked before the buttons, so a move it takes changes neither the cursor nor a
    // button's hover state.
    if (scrollBar.OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        b->Hover(keyState, point);
    }
    return 1;
}

int OnLineMsgWnd::OnKey(uint32_t key, uint32_t) {
    if (key == kEnter) Close();
    return 0;
}
