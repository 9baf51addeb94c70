/*
 * Holds the scroll position and selection of a paged list as row numbers. Count changes and page
 * turns go through SetTop, which keeps the first row between 0 and the last row, or at 0 for an
 * empty list.
 */
#include "wnd/pagedlist.h"

// A row height of at least 1 keeps the division in RowAt valid.
PagedList::PagedList(int pageRows, int rowTop, int rowHeight)
    : pageRows_(pageRows > 0 ? pageRows : 1), rowTop_(rowTop), rowHeight_(rowHeight > 0 ? rowHeight : 1) {}

void PagedList::SetCount(int count) {
    count_ = count > 0 ? count : 0;
    if (selected_ >= count_) selected_ = -1;
    SetTop(top_);
}

void PagedList::Clear() {
    count_ = 0;
    top_ = 0;
    selected_ = -1;
}

void PagedList::SetTop(int row) {
    const int last = count_ > 0 ? count_ - 1 : 0;
    top_ = row < 0 ? 0 : row > last ? last : row;
}

void PagedList::TurnPage(int delta) {
    const int lastFull = count_ - pageRows_ > 0 ? count_ - pageRows_ : 0;
    int row = top_ + delta * pageRows_;
    // With 25 rows and pages of 10 the last full page starts at 15, so turning on from 10 stops
    // there instead of at 20. A list already scrolled to 20 stays put rather than jumping back.
    if (row > lastFull) row = top_ > lastFull ? top_ : lastFull;
    SetTop(row);
}

bool PagedList::Select(int row) {
    if (row < 0 || row >= count_) return false;
    selected_ = row;
    return true;
}

int PagedList::RowAt(int localY) const {
    // Tested before dividing, because division rounds towards zero and a point just above the list
    // would count as row 0.
    if (localY < rowTop_) return -1;
    const int shown = (localY - rowTop_) / rowHeight_;
    if (shown >= pageRows_) return -1;
    const int row = top_ + shown;
    return row < count_ ? row : -1;
}
