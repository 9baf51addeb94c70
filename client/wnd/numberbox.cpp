/*
 * Shares a dialog's mouse and keyboard between an edit box, its buttons and the window itself.
 * Points arrive in screen coordinates; the box is tested after subtracting the window's position,
 * while the button search gets the screen point together with the owner. A left press is tried on
 * the box, then on the buttons, and otherwise starts a window drag. The input focus is shared by
 * the whole program, so the code pairs each change of the focus target with the box's own focus
 * flag.
 */
#include "wnd/numberbox.h"

#include <cstdlib>
#include <cstring>

#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"

NumberBox::NumberBox(GameWindowBase& owner, EditBox& box, Area area, OnPress onPress)
    : owner_(owner), box_(box), area_(area), onPress_(onPress) {}

NumberBox::~NumberBox() {
    // The focus target is a global pointer, so it is dropped here before it can outlast the box;
    // another box's focus is left alone.
    if (InputFocusTarget() == &box_) ForgetInputFocus(&box_);
}

void NumberBox::SetButtons(std::initializer_list<ImageButton*> buttons) { buttons_.assign(buttons); }

void NumberBox::GiveKeyboardBack() {
    // Only this box's hold on the keyboard is released, but its focus flag is cleared in either
    // case.
    if (InputFocusTarget() == &box_) ReleaseInputFocus();
    box_.focus = 0;
}

bool NumberBox::Typed(long long low, long long high, const char* emptyNotice, long long& amount) const {
    const char* typed = box_.GetText();
    if (typed[0] == '\0') {
        TimedNotice(emptyNotice);
        return false;
    }
    // amount is written before the range test, so a refused number still lands in it; an empty box
    // leaves it untouched. Callers must go by the result.
    amount = TypedNumber(typed, INT64_MIN, INT64_MAX);
    if (amount < low || amount > high) {
        TimedNotice("请输入正确的数值!");
        return false;
    }
    return true;
}

ImageButton* NumberBox::ButtonAt(int px, int py) const {
    return wndkit::ButtonAt(buttons_.data(), static_cast<int>(buttons_.size()), owner_, px, py);
}

bool NumberBox::Contains(int lx, int ly) const {
    // Both edges are excluded: left 10 and right 50 take x from 11 to 49.
    return lx > area_.left && lx < area_.right && ly > area_.top && ly < area_.bottom;
}

void NumberBox::Focus() {
    ReleaseInputFocus();
    box_.focus = 1;
    SetInputFocus(&box_);
}

void NumberBox::TakeKeyboard(uint32_t keyState, int lx, int ly) {
    ReleaseInputFocus();
    // Clearing comes before the click is passed on, so OnClick already works on the empty text.
    if (onPress_ == OnPress::kClearText) box_.SetText("");
    box_.focus = 1;
    SetInputFocus(&box_);
    box_.OnClick(keyState, MakePackedPoint(lx, ly));
}

int NumberBox::LButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (Contains(px - owner_.x, py - owner_.y)) {
        TakeKeyboard(keyState, px - owner_.x, py - owner_.y);
        owner_.dirty = 1;
        return 1;
    }
    // Reached for a press outside the box, so the keyboard is given back before a button acts or a
    // drag begins.
    GiveKeyboardBack();
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(&owner_);
    return 1;
}

int NumberBox::LButtonUp(uint32_t keyState, PackedPoint point) {
    // The release goes to the button under the pointer now, which need not be the one that was
    // pressed.
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int NumberBox::MouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, owner_, keyState, point);
    return 1;
}

int NumberBox::RButtonDown(PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) owner_.Show(false);
    return 1;
}

void NumberBox::DrawControls(WCanvas* canvas, const char* title) {
    box_.DrawAt(canvas, owner_.x, owner_.y, 1);
    for (ImageButton* b : buttons_) {
        if (b == nullptr) continue;
        b->DrawAt(canvas, owner_.x, owner_.y, 140);
    }
    // Centres the title in the 169 pixels from x 71, counting 7 pixels a byte: 10 bytes give 71 +
    // (169 - 70) / 2 = 120. The title must not be null.
    const int titleX = 71 + (169 - 7 * static_cast<int>(std::strlen(title))) / 2;
    wndkit::DrawPlain(canvas, owner_.x + titleX, owner_.y + 18, title, 0xFFFFFF);
}
