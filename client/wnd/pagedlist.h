#pragma once

// The state of a list shown a page of rows at a time: how many rows it holds, the first
// row shown, the selected row and the row under a point. The window draws the rows and
// keeps their data; this keeps the arithmetic in one place.
class PagedList {
public:
    // pageRows rows are shown, the first at rowTop (window-local), one every rowHeight.
    PagedList(int pageRows, int rowTop, int rowHeight);

    int Count() const { return count_; }
    int PageRows() const { return pageRows_; }
    int Top() const { return top_; }
    // One past the last row shown.
    int VisibleEnd() const { return top_ + pageRows_ < count_ ? top_ + pageRows_ : count_; }
    int Selected() const { return selected_; }
    bool HasSelection() const { return selected_ >= 0; }

    // A new row count: the first row shown and the selection stay inside it.
    void SetCount(int count);
    // No rows, the first page, nothing selected.
    void Clear();
    // The first row shown (a scroll bar's position), kept on a row of the list.
    void SetTop(int row);
    // Turns delta pages on (negative: back), no further than the last full page.
    void TurnPage(int delta);
    // Selects a row that the list holds; false (and no change) otherwise.
    bool Select(int row);
    void ClearSelection() { selected_ = -1; }
    // The row shown at a window-local y, -1 above the first row, below the page or past the
    // last row.
    int RowAt(int localY) const;
    // The window-local y of a shown row's top.
    int RowY(int row) const { return rowTop_ + rowHeight_ * (row - top_); }

private:
    int pageRows_, rowTop_, rowHeight_;
    int count_ = 0, top_ = 0, selected_ = -1;
};
