#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/wbitmap.h"
#include "ui/control.h"

class WCanvas;
class WFont;
class TcbImage;
class TcaAnimation;

// What a list reports to its callbacks, with the row (or, for grids, the cell number
// column + column count x row).
enum ListNotifyKind : int {
    kListClick = 0,   // left click (select)
    kListNotify = 1,  // right click, through NotifyAt
    kListHover = 4,
};

// Draws one cell text glyph by glyph from (x, y) in pixel (RGB565). Colour codes draw
// nothing: the ANSI forms (a digit for N) and ESC with a letter, '[' or ']'; ESC N goes
// back to startPixel, ESC [2;37;0m to pixel; an ESC that starts no code is skipped alone.
// Returns the pen's x at the end.
int DrawListText(WCanvas* canvas, WFont* font, const char* text, int x, int y, uint16_t pixel, uint16_t startPixel);

// One row of a list: up to five cell texts (heap GBK, null when empty) and their colours.
class ListRow {
public:
    static constexpr int kCells = 5;
    explicit ListRow(uint32_t colour);
    virtual ~ListRow();
    ListRow(const ListRow&) = delete;
    ListRow& operator=(const ListRow&) = delete;

    // Copies the text (null clears the cell); returns the bytes copied with the terminator.
    int SetText(int col, const char* text);
    const char* Text(int col) const { return texts[col].get(); }

    uint32_t colours[kCells];
    std::unique_ptr<char[]> texts[kCells];
};

class IconListRow : public ListRow {
public:
    using ListRow::ListRow;
    int32_t icon = -1;
};

// The toolkit's text list: rows of up to five cells in columns, a selected and a hovered
// row marked by bars, texts with colour codes, an optional background picture. It has no
// scroll bar: its owner pairs it with one and calls SetTopRow or the scroll operations.
class ListCtrl : public Control {
public:
    static constexpr int kMaxColumns = 5;
    static constexpr int kRowGrowth = 32;

    ListCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~ListCtrl() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t, uint32_t) override { return 0; }
    int OnKeyDown(uint32_t, uint32_t) override { return 0; }
    int Paint(WCanvas* canvas) override { return Draw(canvas, 0, 255); }
    int Draw(WCanvas* canvas, int mode, int alpha) override;

    virtual std::unique_ptr<ListRow> NewRow();
    // The text goes to column 0; returns the new row count.
    virtual int AddRow(const char* text);
    // Before row (appends when row is out of range); a selection at or after it moves down.
    virtual int InsertRow(const char* text, int row);
    // Pointer operations (packed point in surface pixels): 1 when the point is inside.
    virtual int ClickAt(uint32_t msg, PackedPoint point);
    virtual int NotifyAt(uint32_t msg, PackedPoint point);
    virtual int HoverAt(uint32_t msg, PackedPoint point);

    bool RemoveRow(int row);
    int Clear();
    int SetCellText(const char* text, int row, int col);
    const char* GetCellText(int row, int col) const;
    void SetRowColor(int row, uint32_t rgb);
    uint32_t GetRowColor(int row) const;
    int RowToY(int row) const;
    int GetMaxTextWidth() const;

    void SetTopRow(int row);
    void ScrollUp() { SetTopRow(top_ - 1); }
    void ScrollDown() { SetTopRow(top_ + 1); }
    void PageUp() { SetTopRow(top_ - visibleRows_); }
    void PageDown() { SetTopRow(top_ + visibleRows_); }

    void SetWidth(int w);
    void SetHeight(int h);
    void SetVisibleRows(int n);
    void SetRowHeight(int h);
    void SetMargin(int m);
    void SetLeftMargin(int m);
    int SetColumnCount(int n);
    int SetColumnWidth(int col, int w);
    int SetColumnAlign(int align, int col);
    int AlignColumn(int align, int col) { return SetColumnAlign(align, col); }
    int LoadBackground(const char* path);

    int SetSelectionBarColor(uint32_t rgb, int col);
    int SetHoverBarColor(uint32_t rgb, int col);
    void SetSelectionBarWidth(int width, int col);
    void SetHoverBarWidth(int width, int col);

    // Callbacks, called with (kind, row) after a pointer operation: the owner callback on
    // the owner window + adjustment, the parent callback on the parent node.
    void SetOwnerCallback(UiCallbackFn fn, intptr_t adjustment) { ownerCallback_.Set(fn, adjustment); }
    void SetParentCallback(UiCallbackFn fn) { parentCallback_.Set(fn); }

    int GetRowCount() const { return rowCount_; }
    int GetTopRow() const { return top_; }
    int GetVisibleRows() const { return visibleRows_; }
    int GetSelectedRow() const { return selected_; }
    // Selects a shown or hidden row that exists; -1 clears the selection.
    void SetSelectedRow(int row) {
        if (row >= -1 && row < rowCount_) selected_ = row;
    }
    int GetHoveredRow() const { return hovered_; }
    int GetRowHeight() const { return rowHeight_; }
    int GetColumnCount() const { return columnCount_; }
    int GetColumnWidth(int col) const { return col >= 0 && col < kMaxColumns ? columnWidths_[col] : 0; }
    int GetMargin() const { return topMargin_; }
    int GetLeftMargin() const { return leftMargin_; }
    uint32_t GetDefaultColor() const { return defaultColour_; }
    void SetDefaultColor(uint32_t rgb) { defaultColour_ = rgb; }
    void SetShown(bool on) { shown_ = on ? 1 : 0; }
    bool IsShown() const { return shown_ != 0; }
    void SetInvertSelected(bool on) { invertSelected_ = on ? 1 : 0; }
    ListRow* GetRow(int row) const { return row >= 0 && row < rowCount_ ? rows_[row].get() : nullptr; }
    const WBitmap& SelectionBar(int col) const { return selectionBars_[col]; }
    const WBitmap& HoverBar(int col) const { return hoverBars_[col]; }
    TcbImage* GetBackground() const { return background_.get(); }
    // The RGB565 colour a cell's text starts in: the row colour (the cell's own in grids),
    // or the complement of the selection bar colour in the selected row.
    virtual uint16_t CellPixel(int row, int col) const;

    // The font shared by every list, made by the first list; 12 pixels by default.
    static WFont* SharedFont();
    static int SharedFontHeight();
    static void SetSharedFontHeight(int height);
    static void FreeSharedFont();

protected:
    // The row under a point, or -1 when the point lies on no shown row.
    int ShownRowAt(int py) const;
    void Notify(int kind, int value);
    bool Inside(int px, int py) const;
    void MakeRoom();
    // Makes a bar of the size and fills it; false when the size is empty.
    static bool MakeBar(WBitmap& bar, int w, int h, uint32_t rgb);
    int DrawBars(WCanvas* canvas, int X, int Y);

    CallbackHolder ownerCallback_;
    CallbackSlot parentCallback_;
    std::vector<std::unique_ptr<ListRow>> rows_;  // the first rowCount_ are rows
    int32_t rowCount_ = 0;
    int32_t top_ = 0;
    int32_t visibleRows_ = 0;
    int32_t selected_ = -1;
    int32_t hovered_ = -1;
    int32_t rowHeight_;
    uint32_t defaultColour_ = 0xFFFFFF;
    uint32_t selectionColour_ = 0x0000F0;
    WBitmap selectionBars_[kMaxColumns];
    uint32_t hoverColour_ = 0xD0D000;
    WBitmap hoverBars_[kMaxColumns];
    int32_t columnCount_ = 1;
    int32_t columnWidths_[kMaxColumns] = {};
    int32_t columnAligns_[kMaxColumns] = {};
    uint8_t shown_ = 1;
    std::unique_ptr<TcbImage> background_;
    int32_t leftMargin_ = 0;
    int32_t topMargin_ = 0;
    uint8_t invertSelected_ = 1;
};

// A list whose cells fill left to right, row after row, in equal columns with gaps and a
// colour per cell.
class GridListCtrl : public ListCtrl {
public:
    GridListCtrl(GameWindowBase* owner, int x, int y, int w, int h, int columns, int columnGap, int rowGap);

    int Draw(WCanvas* canvas, int mode, int alpha) override;
    // Fills the first empty cell of the last row, or starts a new row.
    int AddRow(const char* text) override { return AddCell(text); }
    int AddCell(const char* text);
    int InsertRowAt(const char* text, int row, int col);
    int ClickAt(uint32_t msg, PackedPoint point) override;
    int NotifyAt(uint32_t msg, PackedPoint point) override;
    int HoverAt(uint32_t msg, PackedPoint point) override;

    int SetCellColor(int row, int col, uint32_t rgb);
    uint32_t GetCellColor(int row, int col) const;
    uint16_t CellPixel(int row, int col) const override;
    int GetSelectedColumn() const { return selectedColumn_; }
    // Selects the cell (row, column) of a row that exists; a row of -1 clears the selection.
    void SetSelectedCell(int row, int col) {
        if (row < -1 || row >= rowCount_ || col < 0 || col >= columnCount_) return;
        selected_ = row;
        selectedColumn_ = col;
        rect.dirty = 1;
    }
    int GetHoveredColumn() const { return hoveredColumn_; }

protected:
    // The cell (row, column) under a point among the shown ones; false when none.
    bool CellAt(int px, int py, int* row, int* col) const;
    int PointerAt(PackedPoint point, int kind);

    int32_t selectedColumn_ = 0;
    int32_t hoveredColumn_ = -1;
    int32_t columnGap_;
    int32_t rowGap_;
};

// The animated icons of an icon list.
struct IconEntry {
    int32_t tick = 0;
    int32_t ticksPerFrame = 1;
    std::unique_ptr<TcaAnimation> animation;
};

class IconArray {
public:
    IconArray();
    ~IconArray();
    IconArray(const IconArray&) = delete;
    IconArray& operator=(const IconArray&) = delete;

    // Loads a ".tca" member; an animation without frames is not added. Returns the icon
    // index, or -1.
    int AddIcon(const char* path);
    int Count() const { return static_cast<int>(entries_.size()); }
    IconEntry* Get(int i) const { return i >= 0 && i < Count() ? entries_[i].get() : nullptr; }
    int MaxWidth() const { return maxWidth_; }
    int MaxHeight() const { return maxHeight_; }

private:
    std::vector<std::unique_ptr<IconEntry>> entries_;
    int32_t maxWidth_ = 0, maxHeight_ = 0;
};

// A list with a small animated icon at the left of each row.
class IconListCtrl : public ListCtrl {
public:
    using ListCtrl::ListCtrl;

    int Paint(WCanvas* canvas) override { return Draw(canvas, 0, 255); }
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    std::unique_ptr<ListRow> NewRow() override;

    // Adds an icon and makes room for the widest one at the left of the rows.
    int AddIcon(const char* path);
    void SetRowIcon(int row, int icon);
    int GetRowIcon(int row) const;
    void ClearRowIcon(int row);
    IconArray& Icons() { return icons_; }

private:
    IconArray icons_;
};
