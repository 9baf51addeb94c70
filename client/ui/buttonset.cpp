/*
 * Routes the mouse of one window to its image buttons. Move, Press and Release find the button
 * under the point with At, act on it and return it, or null when there is none; Move and Release
 * also reset the others. The set holds plain pointers, so its buttons must live as long as it is
 * used.
 */
#include "ui/buttonset.h"

#include <algorithm>

#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"

void ButtonSet::Assign(std::initializer_list<ImageButton*> buttons) {
    buttons_.clear();
    undrawn_.clear();
    for (ImageButton* b : buttons) Add(b);
}

void ButtonSet::Add(ImageButton* button) {
    if (button != nullptr) buttons_.push_back(button);
}

void ButtonSet::AddUndrawn(ImageButton* button) {
    if (button == nullptr) return;
    buttons_.push_back(button);
    undrawn_.push_back(button);
}

// The search runs in the order of adding, so where two buttons overlap the one added first wins.
ImageButton* ButtonSet::At(int px, int py) const {
    for (ImageButton* b : buttons_)
        if (b->rect.StrictlyContains(px, py, window_.x, window_.y)) return b;
    return nullptr;
}

ImageButton* ButtonSet::Move(uint32_t keyState, PackedPoint point) {
    ImageButton* under = At(PackedX(point), PackedY(point));
    // The others leave first: Hover makes its button the process's hovered one, and LeaveHover
    // works only on that one.
    for (ImageButton* b : buttons_)
        if (b != under) b->LeaveHover(keyState, point);
    const bool hovers = under != nullptr && (rule_ == HoverRule::kAnyState ||
                                             (under->state != kButtonPressed && under->state != kButtonDisabled));
    if (hovers) {
        under->Hover(keyState, point);
        if (under->tooltip[0] != 0) {
            const WidgetRect& r = under->rect;
            ShowGameTooltip(under->tooltip, window_.x + r.x + r.width / 2, window_.y + r.y + r.height + 22);
        }
    }
    return under;
}

ImageButton* ButtonSet::Press(uint32_t keyState, PackedPoint point) {
    ImageButton* under = At(PackedX(point), PackedY(point));
    if (under == nullptr) return nullptr;
    // Sound and focus come before OnMouseDown because the click fires on the press.
    PlaySoundEffect(kSoundButton);
    ReleaseInputFocus();
    under->OnMouseDown(keyState, point);
    return under;
}

ImageButton* ButtonSet::Release(uint32_t keyState, PackedPoint point) {
    ImageButton* under = At(PackedX(point), PackedY(point));
    if (under != nullptr) under->OnMouseUp(keyState, point);
    // The mouse may have moved off the pressed button before the release, so the whole set is
    // checked.
    for (ImageButton* b : buttons_)
        if (b->state == kButtonPressed) {
            b->state = kButtonNormal;
            b->rect.dirty = b->changed = 1;
        }
    return under;
}

void ButtonSet::Leave(uint32_t keyState, PackedPoint point) {
    for (ImageButton* b : buttons_) b->LeaveHover(keyState, point);
}

void ButtonSet::Draw(WCanvas* canvas, int dx, int dy) const {
    for (ImageButton* b : buttons_)
        if (std::find(undrawn_.begin(), undrawn_.end(), b) == undrawn_.end()) b->DrawAt(canvas, dx, dy, kDisabledAlpha);
}
