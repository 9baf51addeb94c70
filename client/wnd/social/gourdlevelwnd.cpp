/*
 * Asks which players a gourd should go to and sends the matching request. Each of the two buttons
 * leads through a callback to a handler that sends one request and hides the window, so the window
 * keeps no choice of its own. The same ButtonAt lookup serves press, release, hover and right
 * click, which keeps them agreed on what lies under the pointer.
 */
#include "wnd/social/gourdlevelwnd.h"

#include "commands/gourdcommands.h"
#include "ui/inputcount.h"
#include "wnd/windowkit.h"

namespace {

WindowLook GourdLevelLook() {
    WindowLook look;
    look.pack = "gourd";
    look.background = "menu/gourd/quest_back.tcb";
    look.width = 210;
    look.height = 110;
    return look;
}

// The void pointer must be the GourdLevelWnd pointer given to MakeButton as the callback's user;
// the cast checks nothing.
GourdLevelWnd* GourdLevelSelf(void* o) { return static_cast<GourdLevelWnd*>(o); }

}  // namespace

GourdLevelWnd::GourdLevelWnd(const WindowContext&) : PackWindow(0, 0, 0, 0, GourdLevelLook()) {
    {
        WindowPackScope pack("gourd");
        auto higherClicked = [](void* o) { GourdLevelSelf(o)->OnHigherBand(); };
        auto equalClicked = [](void* o) { GourdLevelSelf(o)->OnEqualBand(); };
        higherButton = wndkit::MakeButton(
            this, 36, 50, "menu/gourd/highlevel.tca", nullptr,
            "把你的葫芦加入比你等级要\n高一些的玩家的领取列表中。\n但这种方法需要消耗你50000金。", higherClicked, this);
        equalButton = wndkit::MakeButton(this, 122, 50, "menu/gourd/equallevel.tca", nullptr,
                                         "把你的葫芦加入与你处于同\n等级段的玩家的领取列表中。", equalClicked, this);
    }
    Reset(0);
}

GourdLevelWnd::~GourdLevelWnd() {
}

int GourdLevelWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}

void GourdLevelWnd::OnHigherBand() {
    SendGourdGiveOutHigherBand();
    Show(false);
}

void GourdLevelWnd::OnEqualBand() {
    SendGourdGiveOutEqualBand();
    Show(false);
}

ImageButton* GourdLevelWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[2] = {higherButton.get(), equalButton.get()};
    // The count passed here must match the length of the array above.
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

int GourdLevelWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    // A press that misses both buttons starts dragging the window.
    SetDraggedWindow(this);
    return 1;
}

int GourdLevelWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int GourdLevelWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        // A button held down is not hovered, so moving the pointer over it leaves its pressed
        // state alone.
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    CancelUntargetedCursorMode();
    return 1;
}

int GourdLevelWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right press hides the window only off the buttons; on one it does nothing.
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

int GourdLevelWnd::OnKey(uint32_t, uint32_t) { return 1; }

void GourdLevelWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    for (ImageButton* b : {higherButton.get(), equalButton.get()}) b->DrawAt(canvas, x, y, 255);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
