/*
 * Runs a number field and its neighbouring buttons on behalf of a window that owns them all. The
 * window passes its mouse events in; a press moves the keyboard to or from the field, and the
 * buttons are found by screen point. When a button acts, the window calls Typed to get the number
 * or have the player told what is wrong. Only references and plain pointers are kept, so the
 * window, the field and the buttons must outlive their use here.
 */
#include "wnd/social/amountbox.h"

#include <cstdlib>
#include <cstring>

#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"

AmountBox::AmountBox(PackWindow& owner, EditBox& box, Area area) : owner_(owner), box_(box), area_(area) {}

AmountBox::~AmountBox() {
    // The global input target must not keep pointing at a box whose handler is going away.
    if (InputFocusTarget() == &box_) ForgetInputFocus(&box_);
}

void AmountBox::SetButtons(std::initializer_list<ImageButton*> buttons) { buttons_.assign(buttons); }

void AmountBox::GiveKeyboardBack() {
    if (InputFocusTarget() == &box_) ReleaseInputFocus();
    box_.focus = 0;
}

bool AmountBox::Typed(long long low, long long high, const char* emptyNotice, long long& amount) const {
    const char* typed = box_.GetText();
    if (typed[0] == '\0') {
        TimedNotice(emptyNotice);
        return false;
    }
    // Parsed over the full 64-bit range so the test below judges the number itself. amount is
    // written even when the result is false, so callers must check the result first.
    amount = TypedNumber(typed, INT64_MIN, INT64_MAX);
    if (amount < low || amount > high) {
        TimedNotice("请输入正确的数值!");
        return false;
    }
    return true;
}

ImageButton* AmountBox::ButtonAt(int px, int py) const {
    return wndkit::ButtonAt(buttons_.data(), static_cast<int>(buttons_.size()), owner_, px, py);
}

bool AmountBox::InBox(int lx, int ly) const {
    // All four edges are outside: left 114 and right 164 accept lx 115 to 163.
    return lx > area_.left && lx < area_.right && ly > area_.top && ly < area_.bottom;
}

int AmountBox::LButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (InBox(px - owner_.x, py - owner_.y)) {
        // The former holder lets go before the box becomes the target.
        ReleaseInputFocus();
        box_.focus = 1;
        SetInputFocus(&box_);
        box_.OnClick(keyState, MakePackedPoint(px - owner_.x, py - owner_.y));
        owner_.dirty = 1;
        return 1;
    }
    GiveKeyboardBack();
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(&owner_);
    return 1;
}

int AmountBox::LButtonUp(uint32_t keyState, PackedPoint point) {
    // The release goes to the button now under the pointer, which need not be the one pressed.
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int AmountBox::MouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, owner_, keyState, point);
    return 1;
}

int AmountBox::RButtonDown(PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) owner_.Show(false);
    return 1;
}

void AmountBox::DrawControls(WCanvas* canvas, const char* title) {
    box_.DrawAt(canvas, owner_.x, owner_.y, 1);
    for (ImageButton* b : buttons_) {
        if (b == nullptr) continue;
        b->DrawAt(canvas, owner_.x, owner_.y, 140);
    }
    // Centres the title in the 169 pixels from x 71, counting 7 pixels a byte: 8 bytes give 71 +
    // (169 - 56) / 2 = 127.
    const int titleX = 71 + (169 - 7 * static_cast<int>(std::strlen(title))) / 2;
    wndkit::DrawPlain(canvas, owner_.x + titleX, owner_.y + 18, title, 0xFFFFFF);
}
