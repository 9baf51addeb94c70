/*
 * Moves a window to a remembered position and back: two Swap calls in a row restore both
 * positions, though a home coordinate filled on the way stays filled. Before any Save the
 * remembered position is 0, 0.
 */
#include "ui/windowpos.h"

#include "ui/gamewindow.h"

void WindowPosMemo::Save() {
    if (window_ == nullptr) return;
    savedX_ = window_->x;
    savedY_ = window_->y;
}

void WindowPosMemo::Place(int nx, int ny) {
    window_->x = nx;
    window_->y = ny;
    if (window_->homeX == GameWindowBase::kUnplaced) window_->homeX = nx;
    if (window_->homeY == GameWindowBase::kUnplaced) window_->homeY = ny;
}

void WindowPosMemo::Swap() {
    if (window_ == nullptr) return;
    const int wx = window_->x, wy = window_->y;
    Place(savedX_, savedY_);
    savedX_ = wx;
    savedY_ = wy;
}

void WindowPosMemo::Restore() {
    if (window_ == nullptr) return;
    Place(savedX_, savedY_);
}
