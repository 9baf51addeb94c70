/*
 * Handles the scrolling, selection, buttons and mouse input of a list inside an owner window. The
 * selected row and top row are references to the owner's variables, so both sides see each change
 * at once, and the row count is passed in by the caller. Load must run before the other calls that
 * use the scroll bar, since it creates it.
 */
#include "wnd/social/relationrows.h"

#include "ui/inputcount.h"
#include "wnd/windowkit.h"

// Takes coordinates relative to the window; all four edges count as inside.
bool relationlist::InRows(int lx, int ly) { return lx >= 17 && lx <= 407 && ly >= kRowTop && ly <= 295; }

RelationRows::RelationRows(PackWindow& owner, int32_t& selected, int32_t& topRow)
    : owner_(owner), selected_(selected), topRow_(topRow) {}

RelationRows::~RelationRows() {
}

void RelationRows::Load(UiCallbackFn barMoved) {
    bar_ = std::make_unique<ScrollBar>(&owner_, 413, 71, 10, 228, "menu/share/scroll.tca", ScrollBar::kVertical,
                                       nullptr);
    selection_.Load("menu/mastersys/sel.tcb");
    bar_->SetChangeCallback(barMoved, 0);
    bar_->SetRange(0);
    bar_->SetPos(0);
}

// Keeps plain pointers without owning them, so the buttons must outlive their use here.
void RelationRows::SetButtons(std::initializer_list<ImageButton*> buttons) { buttons_.assign(buttons); }

// Resets only the two row numbers and leaves the scroll bar as it is; Clear resets both.
void RelationRows::Restart() {
    topRow_ = 0;
    selected_ = -1;
}

void RelationRows::Listed(int count) {
    if (count > relationlist::kShownRows) {
        bar_->SetRange(count - relationlist::kShownRows);
        bar_->SetPos(0);
        topRow_ = 0;
    }
    owner_.dirty = 1;
}

void RelationRows::Clear() {
    bar_->SetRange(0);
    bar_->SetPos(0);
    topRow_ = 0;
    selected_ = -1;
    owner_.dirty = 1;
}

void RelationRows::Scroll(int count, int position) {
    // Accepts only positions that leave a full page of rows: with three rows more than fit, 0 to 3
    // pass, and any other position leaves the top row unchanged.
    if (count > relationlist::kShownRows && position >= 0 && position + relationlist::kShownRows <= count)
        topRow_ = position;
    owner_.dirty = 1;
}

ImageButton* RelationRows::ButtonAt(int px, int py) const {
    return wndkit::ButtonAt(buttons_.data(), static_cast<int>(buttons_.size()), owner_, px, py);
}

int RelationRows::LButtonDown(uint32_t keyState, PackedPoint point, int count) {
    // The bar is asked first, then the rows, then the buttons. A press that hits none of them
    // clears the selection and starts dragging the owner.
    if (bar_->OnLButtonDown(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point);
    if (relationlist::InRows(px - owner_.x, py - owner_.y)) {
        // With top row 4, a click on the third shown row gives 4 + 2 = 6. If the list has only 6
        // rows, that is past its end and the selection is cleared.
        const int row = topRow_ + (py - owner_.y - relationlist::kRowTop) / relationlist::kRowHeight;
        selected_ = row < count ? row : -1;
        owner_.dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        owner_.dirty = 1;
        return 1;
    }
    selected_ = -1;
    owner_.dirty = 1;
    SetDraggedWindow(&owner_);
    return 1;
}

int RelationRows::LButtonUp(uint32_t keyState, PackedPoint point) {
    // The bar gets each release, wherever the pointer is, so a drag that left the bar can still
    // end.
    bar_->OnLButtonUp(keyState, point);
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    owner_.dirty = 1;
    return 1;
}

int RelationRows::MouseMove(uint32_t keyState, PackedPoint point) {
    if (bar_->OnMouseMove(keyState, point)) {
        owner_.dirty = 1;
        return 1;
    }
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, owner_, keyState, point);
    return 1;
}

int RelationRows::RButtonDown(PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) owner_.Show(false);
    return 1;
}

void RelationRows::DrawControls(WCanvas* canvas) {
    // Starts at 1: the first button passed to SetButtons is not drawn here, though ButtonAt still
    // finds it, so the order of that list matters.
    for (size_t i = 1; i < buttons_.size(); ++i)
        if (buttons_[i] != nullptr) buttons_[i]->DrawAt(canvas, owner_.x, owner_.y, 140);
    bar_->Draw(canvas, 0, 255);
}

void RelationRows::DrawSelection(WCanvas* canvas, int count) {
    // Skips a selection that is scrolled out of view, is -1, or lies past the end of a list that
    // has shrunk.
    if (selected_ < topRow_ || selected_ >= topRow_ + relationlist::kShownRows || selected_ >= count) return;
    const int sy = owner_.y + 73 + relationlist::kRowHeight * (selected_ - topRow_);
    if (selection_.IsLoaded()) DrawPicture(canvas, selection_, owner_.x + 17, sy);
    else wndkit::DrawBar(canvas, owner_.x + 17, sy, 390, 16, 0xE08840, 120);
}
