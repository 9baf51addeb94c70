/*
 * Implements text list controls that share one font: a plain row list, a grid whose cells are
 * selected one by one, and a list with animated icons. Rows come from the virtual NewRow and sit
 * in a vector whose first rowCount_ slots are live; selection, hover and top row are indices into
 * it. The setters change this state and the geometry, and Draw works out positions from the top
 * row, margins, row height and column widths. Pointer operations run the same geometry backwards
 * to find a row or cell, store it and report it through Notify.
 */
#include "ui/listctrl.h"

#include <algorithm>
#include <cstring>

#include "core/colorcode.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "ui/fontcache.h"
#include "ui/gamewindow.h"
#include "ui/textpainter.h"

namespace {

// The list reads the application's codes, with a digit in the ANSI forms.
const ColorDialect kListColors = [] {
    ColorDialect d = AppColors();
    d.ansiDigitOnly = true;
    return d;
}();

// One font for all lists. The raw pointer mirrors what the owner holds and must be nulled together
// with it, because EnsureSharedFont tests the pointer to decide whether to build the font again.
// The height survives Free, but a rebuild by EnsureSharedFont starts at 12 again.
struct SharedListFont {
    OwnedFont owned;
    WFont* font = nullptr;
    int height = 12;

    void Make(int h, bool traditional) {
        height = h;
        owned.MakeOrBlank(PlainFontDesc(h, kFwNormal, traditional));
        font = owned.Get();
    }
    void Free() {
        owned.Reset();
        font = nullptr;
    }
};
// The application frees it at shut-down (FreeSharedFont); else it goes at exit.
SharedListFont g_listFont;

void EnsureSharedFont() {
    if (g_listFont.font == nullptr) g_listFont.Make(12, TraditionalDisplay());
}

// Flips each RGB565 channel within its own range, so no channel carries into its neighbour. Pure
// red 0xF800 has r = 31, g = 0, b = 0 and becomes r = 0, g = 63, b = 31, which is 0x07FF.
uint16_t Complement565(uint16_t c) {
    const unsigned r = 31 - ((c >> 11) & 0x1F), g = 63 - ((c >> 5) & 0x3F), b = 31 - (c & 0x1F);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace

// ---------------------------------------------------------------- rows

ListRow::ListRow(uint32_t colour) {
    for (uint32_t& c : colours) c = colour;
}

ListRow::~ListRow() = default;

// The old text is released before the new one is copied, so text must not point into the same
// cell. An empty string is stored as a one-byte copy and leaves the cell non-null, unlike a null
// text.
int ListRow::SetText(int col, const char* text) {
    if (col < 0 || col >= kCells) return 0;
    texts[col].reset();
    if (text == nullptr) return 0;
    const size_t n = std::strlen(text) + 1;
    texts[col] = std::make_unique<char[]>(n);
    std::memcpy(texts[col].get(), text, n);
    return static_cast<int>(n);
}

// ---------------------------------------------------------------- shared font

WFont* ListCtrl::SharedFont() {
    EnsureSharedFont();
    return g_listFont.font;
}

int ListCtrl::SharedFontHeight() { return g_listFont.height; }

// Replaces the font under every existing list at once. Those lists keep the row height, visible
// row count and bars they worked out from the former height until their own setters run.
void ListCtrl::SetSharedFontHeight(int height) {
    if (height <= 0) return;
    g_listFont.Make(height, false);  // always the simplified face
}

void ListCtrl::FreeSharedFont() { g_listFont.Free(); }

// ---------------------------------------------------------------- ListCtrl

ListCtrl::ListCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style)
    : Control(owner, x, y, w, h, style, parent), rows_(kRowGrowth) {
    EnsureSharedFont();
    const int fh = g_listFont.height;
    rowHeight_ = fh + 2;
    // Whole rows only: with the 12 pixel font a row is 14 high, so a list 100 high shows 7 rows
    // and leaves 2 pixels unused.
    visibleRows_ = std::max(0, (rect.height - 2 * topMargin_) / rowHeight_);
    columnWidths_[0] = rect.width;
    MakeBar(selectionBars_[0], rect.width, fh + 2, selectionColour_);
    MakeBar(hoverBars_[0], rect.width, fh + 2, hoverColour_);
}

ListCtrl::~ListCtrl() { ownerCallback_.Clear(); }

// The old bitmap goes first, so a false result leaves the bar without one. The drawing code for
// plain lists tests IsValid and skips such a bar.
bool ListCtrl::MakeBar(WBitmap& bar, int w, int h, uint32_t rgb) {
    bar.Destroy();
    if (w < 1 || h < 1 || !bar.Create(w, h)) return false;
    bar.Clear(PainterPixel(rgb));
    return true;
}

int ListCtrl::OnMouseMove(uint32_t msg, PackedPoint point) { return HoverAt(msg, point); }

int ListCtrl::OnLButtonUp(uint32_t, PackedPoint) {
    captured_ = 1;
    return 0;
}

// Selection happens on the press, not on the release.
int ListCtrl::OnLButtonDown(uint32_t msg, PackedPoint point) {
    captured_ = 0;
    return ClickAt(msg, point);
}

std::unique_ptr<ListRow> ListCtrl::NewRow() { return std::make_unique<ListRow>(defaultColour_); }

// The vector's size is capacity, not the number of rows: the slots from rowCount_ on hold null.
// Call this before writing to slot rowCount_.
void ListCtrl::MakeRoom() {
    if (rowCount_ >= static_cast<int>(rows_.size())) rows_.resize(rows_.size() + kRowGrowth);
}

int ListCtrl::AddRow(const char* text) {
    MakeRoom();
    std::unique_ptr<ListRow> row = NewRow();
    row->SetText(0, text);
    rows_[rowCount_++] = std::move(row);
    rect.dirty = 1;
    return rowCount_;
}

int ListCtrl::InsertRow(const char* text, int row) {
    if (row < 0 || row >= rowCount_) return AddRow(text);
    MakeRoom();
    std::unique_ptr<ListRow> fresh = NewRow();
    fresh->SetText(0, text);
    // Shifts from the back so that no row is overwritten before it has moved. With 5 rows and an
    // insert at 2, row 4 goes to slot 5, 3 to 4 and 2 to 3; MakeRoom has made sure that slot 5
    // exists.
    std::move_backward(rows_.begin() + row, rows_.begin() + rowCount_, rows_.begin() + rowCount_ + 1);
    rows_[row] = std::move(fresh);
    ++rowCount_;
    // Keeps the selection on the same row's content. With nothing selected, -1 is below any valid
    // row and stays as it is.
    if (selected_ >= row) ++selected_;
    rect.dirty = 1;
    return rowCount_;
}

bool ListCtrl::RemoveRow(int row) {
    if (row < 0 || row >= rowCount_) return false;
    rows_[row].reset();
    // Closes the gap by moving later rows down one slot; the emptied last slot is then outside the
    // live range. Removing the selected row clears the selection, and removing one above it lowers
    // the index so that the same content stays selected.
    std::move(rows_.begin() + row + 1, rows_.begin() + rowCount_, rows_.begin() + row);
    rows_[--rowCount_].reset();
    if (selected_ == row)
        selected_ = -1;
    else if (selected_ > row)
        --selected_;
    if (selected_ > rowCount_ - 1) selected_ = rowCount_ - 1;
    rect.dirty = 1;
    return true;
}

// Returns how many rows there were. The vector keeps its size, so refilling the list needs no new
// slots until it outgrows the former capacity.
int ListCtrl::Clear() {
    const int former = rowCount_;
    for (int i = 0; i < rowCount_; ++i) rows_[i].reset();
    rowCount_ = 0;
    top_ = 0;
    selected_ = -1;
    rect.dirty = 1;
    return former;
}

int ListCtrl::SetCellText(const char* text, int row, int col) {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= kMaxColumns) return 0;
    rect.dirty = 1;
    return rows_[row]->SetText(col, text);
}

// The pointer belongs to the row: it goes stale when the cell's text is set again or the row is
// removed or cleared.
const char* ListCtrl::GetCellText(int row, int col) const {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= kMaxColumns) return nullptr;
    return rows_[row]->Text(col);
}

void ListCtrl::SetRowColor(int row, uint32_t rgb) {
    if (row < 0 || row >= rowCount_) return;
    rows_[row]->colours[0] = rgb;
    rect.dirty = 1;
}

uint32_t ListCtrl::GetRowColor(int row) const {
    if (row < 0 || row >= rowCount_) return defaultColour_;
    return rows_[row]->colours[0];
}

// Relative to the first shown row and without the top margin, so rows scrolled off above give
// negative values: row 3 with top row 5 and height 14 gives -28.
int ListCtrl::RowToY(int row) const {
    if (row < 0 || row >= rowCount_) return -1;
    return (row - top_) * rowHeight_;
}

// An estimate for column 0 at half the font height per byte, without measuring glyphs: 4 bytes at
// height 12 give 24. Bytes of colour codes count too, though they draw nothing. An empty list
// gives -1.
int ListCtrl::GetMaxTextWidth() const {
    if (rowCount_ == 0) return -1;
    int best = 0;
    for (int i = 0; i < rowCount_; ++i) {
        const char* t = rows_[i]->Text(0);
        const int w = t != nullptr ? g_listFont.height / 2 * static_cast<int>(std::strlen(t)) : 0;
        best = std::max(best, w);
    }
    return best;
}

void ListCtrl::SetTopRow(int row) {
    if (row < 0) row = 0;
    // Stops scrolling where the last row reaches the bottom: 20 rows with 7 visible turn a request
    // for 15 into 13. When all rows fit, the top is 0. The scroll and page operations rely on this
    // clamp and pass unchecked values.
    if (row + visibleRows_ > rowCount_) row = std::max(0, rowCount_ - visibleRows_);
    top_ = row;
    rect.dirty = 1;
}

int ListCtrl::SetColumnWidth(int col, int w) {
    if (col < 0 || col >= kMaxColumns) return 0;
    if (w <= 0) w = 1;
    if (w > rect.width) w = rect.width;
    columnWidths_[col] = w;
    rect.dirty = 1;
    return w;
}

void ListCtrl::SetWidth(int w) {
    if (w < 0) w = 0;
    const int last = columnCount_ - 1;
    // The last column takes the whole change, so a shrink that would use it up is refused. With
    // columns of 80 and 120 in a width of 200, a new width of 150 leaves the last one 70, while 80
    // or less changes nothing.
    if (rect.width - w >= columnWidths_[last]) return;
    int others = 0;
    for (int j = 0; j < last; ++j) others += columnWidths_[j];
    // The new width first, so that a growing list's last column can grow with it.
    rect.width = w;
    SetColumnWidth(last, w - others);
    rect.dirty = 1;
    const int h = g_listFont.height + 2;
    MakeBar(selectionBars_[last], columnWidths_[last], h, selectionColour_);
    MakeBar(hoverBars_[last], columnWidths_[last], h, hoverColour_);
}

void ListCtrl::SetHeight(int h) {
    if (h < 0) h = 0;
    rect.height = h;
    rect.dirty = 1;
    visibleRows_ = h / rowHeight_;
}

void ListCtrl::SetVisibleRows(int n) {
    if (n < 0) return;
    rect.height = n * rowHeight_;
    visibleRows_ = n;
    rect.dirty = 1;
}

void ListCtrl::SetRowHeight(int h) {
    // The order of the clamps matters: the list height wins over the font height, and the final
    // minimum of 1 keeps the divisions by rowHeight_ valid even for a list of height 0.
    if (h < g_listFont.height) h = g_listFont.height;
    if (h > rect.height) h = rect.height;
    if (h < 1) h = 1;
    rowHeight_ = h;
    visibleRows_ = rect.height / rowHeight_;
    rect.dirty = 1;
}

// The margin is taken off at the top and at the bottom: height 100, margin 10 and row height 14
// leave 80 pixels, so 5 rows.
void ListCtrl::SetMargin(int m) {
    m = std::max(0, std::min(m, rect.height - 1));
    topMargin_ = m;
    visibleRows_ = std::max(0, (rect.height - 2 * m) / rowHeight_);
    rect.dirty = 1;
}

void ListCtrl::SetLeftMargin(int m) {
    m = std::max(0, std::min(m, rect.width - 1));
    // The first column has to keep at least a pixel beside the margin. Its bars are rebuilt
    // narrower by the margin because they are drawn starting after it.
    if (m >= columnWidths_[0]) m = std::max(0, columnWidths_[0] - 1);
    leftMargin_ = m;
    const int h = g_listFont.height + 2;
    MakeBar(selectionBars_[0], columnWidths_[0] - m, h, selectionColour_);
    MakeBar(hoverBars_[0], columnWidths_[0] - m, h, hoverColour_);
    rect.dirty = 1;
}

int ListCtrl::SetColumnCount(int n) {
    // The stored count stays within 1 to kMaxColumns, so columnCount_ - 1 is a valid index and the
    // grid can divide by it. The return value is the argument as passed, not the clamped count. In
    // a plain list, further columns have width 0 until SetColumnWidth is called.
    columnCount_ = n <= 0 ? 1 : n > kMaxColumns ? kMaxColumns : n;
    rect.dirty = 1;
    return n;
}

// Draw reads 1 as right aligned, 2 as centred and any other value as left aligned.
int ListCtrl::SetColumnAlign(int align, int col) {
    if (col >= 0 && col < kMaxColumns) columnAligns_[col] = align;
    rect.dirty = 1;
    return col;
}

// The old picture is dropped first, so a null path or a failed load leaves the list without one
// and with its size unchanged. A loaded picture passes its size to SetWidth and SetHeight, which
// also update the last column and the visible rows.
int ListCtrl::LoadBackground(const char* path) {
    background_.reset();
    if (path != nullptr) {
        auto image = std::make_unique<TcbImage>();
        if (image->Load(path) == 0 && image->IsLoaded()) {
            background_ = std::move(image);
            SetWidth(background_->width);
            SetHeight(background_->height);
        }
    }
    rect.dirty = 1;
    return visibleRows_;
}

int ListCtrl::SetSelectionBarColor(uint32_t rgb, int col) {
    // Stored even when the column has no bar: bars made later use this colour, and the inverted
    // text of the selected row is derived from it.
    selectionColour_ = rgb;
    if (col < 0 || col >= kMaxColumns || !selectionBars_[col].IsValid()) return 0;
    selectionBars_[col].Clear(PainterPixel(rgb));
    rect.dirty = 1;
    return 1;
}

int ListCtrl::SetHoverBarColor(uint32_t rgb, int col) {
    hoverColour_ = rgb;
    if (col < 0 || col >= kMaxColumns || !hoverBars_[col].IsValid()) return 0;
    hoverBars_[col].Clear(PainterPixel(rgb));
    rect.dirty = 1;
    return 1;
}

// Also gives the hover bar the same width, so a different hover width has to be set afterwards.
void ListCtrl::SetSelectionBarWidth(int width, int col) {
    if (col < 0 || col >= kMaxColumns) return;
    width = std::max(1, std::min(width, columnWidths_[col]));
    MakeBar(selectionBars_[col], width, rowHeight_, selectionColour_);
    SetHoverBarWidth(width, col);
}

void ListCtrl::SetHoverBarWidth(int width, int col) {
    if (col < 0 || col >= kMaxColumns) return;
    width = std::max(1, std::min(width, columnWidths_[col]));
    MakeBar(hoverBars_[col], width, rowHeight_, hoverColour_);
    rect.dirty = 1;
}

bool ListCtrl::Inside(int px, int py) const {
    const int X = GetScreenX(), Y = GetScreenY();
    return shown_ && px >= X && px <= X + rect.width && py >= Y && py <= Y + rect.height;
}

// Only a row that is on screen and exists: a point in the top margin, in the part row
// below the last whole row or in the bottom margin selects nothing.
int ListCtrl::ShownRowAt(int py) const {
    const int local = py - GetScreenY() - topMargin_;
    // Needed before the division, which truncates toward zero: a point 5 pixels above the first
    // row would give -5 / 14 = 0 and hit it. With margin 10, top row 3 and height 14, a point 40
    // pixels down gives 30 / 14 = 2, so row 5.
    if (local < 0 || rowHeight_ <= 0) return -1;
    const int i = local / rowHeight_;
    if (i >= visibleRows_) return -1;
    const int row = top_ + i;
    return row < rowCount_ ? row : -1;
}

// The parent is told first, then the owner window. The owner fields are read after the parent
// callback returns, so that callback must leave this list alive. The cast to char* makes the
// adjustment count in bytes.
void ListCtrl::Notify(int kind, int value) {
    if (parent_ != nullptr && parentCallback_.Get() != nullptr)
        parentCallback_.Get()(static_cast<void*>(parent_), kind, value);
    if (rect.owner != nullptr && ownerCallback_.Get() != nullptr)
        ownerCallback_.Get()(reinterpret_cast<char*>(static_cast<void*>(rect.owner)) + ownerCallback_.Adjustment(),
                             kind, value);
}

int ListCtrl::ClickAt(uint32_t, PackedPoint point) {
    if (!Inside(PackedX(point), PackedY(point))) return 0;
    const int row = ShownRowAt(PackedY(point));
    // A click inside the list but on no row keeps the former selection and still notifies, so the
    // handler may get the old row again, or -1.
    if (row >= 0) selected_ = row;
    rect.dirty = 1;
    Notify(kListClick, selected_);
    return 1;
}

int ListCtrl::NotifyAt(uint32_t, PackedPoint point) {
    if (!Inside(PackedX(point), PackedY(point))) return 0;
    const int row = ShownRowAt(PackedY(point));
    if (row >= 0) selected_ = row;
    rect.dirty = 1;
    Notify(kListNotify, selected_);
    return 1;
}

int ListCtrl::HoverAt(uint32_t, PackedPoint point) {
    if (!Inside(PackedX(point), PackedY(point))) return 0;
    // Unlike a click, a hover over no row stores and reports -1. A point outside the list changes
    // nothing.
    hovered_ = ShownRowAt(PackedY(point));
    rect.dirty = 1;
    Notify(kListHover, hovered_);
    return 1;
}

int DrawListText(WCanvas* canvas, WFont* font, const char* text, int x, int y, uint16_t pixel, uint16_t startPixel) {
    if (canvas == nullptr || text == nullptr || font == nullptr) return x;
    // Kept because colour codes overwrite pixel as the text is read.
    const uint16_t rowPixel = pixel;
    const size_t n = std::strlen(text);
    WChar glyph;
    size_t i = 0;
    // Nothing past the canvas's right edge shows: a long text costs no more than a short one.
    while (i < n && x < canvas->GetW()) {
        if (text[i] == kEsc) {
            ColorCodeInfo code = ParseColorCodeIn(text + i, n - i, kListColors);
            if (code.length == 0) {
                ++i;  // an ESC that starts no code is skipped alone
                continue;
            }
            // Both resets arrive as ColorOp::Default and only their length tells them apart: ESC
            // [2;37;0m is 9 bytes long and restores the row colour, any other goes back to
            // startPixel. Other operations are skipped without effect.
            if (code.op == ColorOp::Set)
                pixel = PainterPixel(code.colour);
            else if (code.op == ColorOp::Default)
                pixel = code.length == 9 ? rowPixel : startPixel;
            i += static_cast<size_t>(code.length);
            continue;
        }
        uint32_t c = 0;
        const int len = NextTextCode(text, n, i, &c);
        // A length of 0 would never advance i, so the loop has to end here.
        if (len == 0) break;
        // Create returns 0 on success. When a glyph cannot be made, the pen still moves by the
        // font's advance, so the rest of the text keeps its place.
        if (glyph.Create(font, c, pixel) == 0) {
            canvas->SetPos(x, y)->Draw(&glyph, 1);
            x += glyph.GetWidth();
        } else {
            x += font->CharAdvance(c);
        }
        i += static_cast<size_t>(len);
    }
    glyph.Destroy();
    return x;
}

uint16_t ListCtrl::CellPixel(int row, int) const {
    if (row < 0 || row >= rowCount_) return PainterPixel(defaultColour_);
    // Selected text takes the complement of the bar colour, whatever the row's own colour is.
    // Otherwise the colour of cell 0 serves the whole row.
    if (row == selected_ && invertSelected_) return Complement565(PainterPixel(selectionColour_));
    return PainterPixel(rows_[row]->colours[0]);
}

uint16_t GridListCtrl::CellPixel(int row, int col) const {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= kMaxColumns) return PainterPixel(defaultColour_);
    // Only the one selected cell is inverted; its neighbours in the row keep their own colours.
    if (row == selected_ && col == selectedColumn_ && invertSelected_)
        return Complement565(PainterPixel(selectionColour_));
    return PainterPixel(rows_[row]->colours[col]);
}

int ListCtrl::DrawBars(WCanvas* canvas, int X, int Y) {
    int drawn = 0;
    auto bars = [&](int row, WBitmap* set) {
        // An index of -1 fails the first test, since top_ is never negative. A column without a
        // bitmap still adds its width, so the bars after it stay under their columns.
        if (row < top_ || row >= top_ + visibleRows_ || row >= rowCount_) return;
        int start = 0;
        for (int j = 0; j < columnCount_; ++j) {
            if (set[j].IsValid()) {
                canvas->SetPos(X + leftMargin_ + start, Y + rowHeight_ * (row - top_) + topMargin_)->Draw(&set[j], 0);
                ++drawn;
            }
            start += columnWidths_[j];
        }
    };
    bars(selected_, selectionBars_);
    bars(hovered_, hoverBars_);
    return drawn;
}

int ListCtrl::Draw(WCanvas* canvas, int, int) {
    if (!shown_ || canvas == nullptr) return 0;
    // FreeSharedFont may have dropped the font since this list was built.
    EnsureSharedFont();
    const int X = GetScreenX(), Y = GetScreenY();
    const int fh = g_listFont.height;
    for (int i = 0; i < visibleRows_ && top_ + i < rowCount_; ++i) {
        const int row = top_ + i;
        const ListRow* r = rows_[row].get();
        const uint16_t pixel = CellPixel(row, 0);
        int start = 0;
        for (int j = 0; j < columnCount_; ++j) {
            const char* text = r->Text(j);
            if (text != nullptr) {
                const int length = static_cast<int>(std::strlen(text));
                int offset = 0;
                // Free space at half the font height per byte: 5 bytes at height 12 in a column of
                // 100 leave 70, so right alignment starts at 70 and centring at 35. Colour code
                // bytes count as well, and a text too long for the column gives a negative offset.
                const int room = columnWidths_[j] - fh * length / 2;
                if (columnAligns_[j] == 1)
                    offset = room;
                else if (columnAligns_[j] == 2)
                    offset = room / 2;
                DrawListText(canvas, g_listFont.font, text, X + leftMargin_ + start + offset,
                             Y + rowHeight_ * i + topMargin_, pixel, pixel);
            }
            start += columnWidths_[j];
        }
    }
    DrawBars(canvas, X, Y);
    if (background_ != nullptr && background_->IsLoaded()) canvas->SetPos(X, Y)->Draw(&background_->sprite, 0);
    return 1;
}

// ---------------------------------------------------------------- GridListCtrl

GridListCtrl::GridListCtrl(GameWindowBase* owner, int x, int y, int w, int h, int columns, int columnGap,
                           int rowGap)
    : ListCtrl(owner, x, y, w, h, nullptr, 0), columnGap_(columnGap), rowGap_(rowGap) {
    SetColumnCount(columns);
    // Each row takes its height plus the gap: 14 + 6 = 20 gives 5 rows in a height of 100. The
    // test on step keeps a negative gap from causing a division by zero.
    const int step = rowHeight_ + rowGap_;
    visibleRows_ = step > 0 ? std::max(0, (rect.height - 2 * topMargin_) / step) : 0;
    // Half the gap comes off each column's share: a width of 300 with 3 columns, gap 10 and no
    // margin gives 95. The columns are equal, so bar 0 serves every cell.
    const int colWidth = std::max(1, (rect.width - 2 * leftMargin_) / columnCount_ - columnGap_ / 2);
    for (int j = 0; j < columnCount_; ++j) columnWidths_[j] = colWidth;
    const int fh = g_listFont.height;
    MakeBar(selectionBars_[0], colWidth, fh + 2, selectionColour_);
    MakeBar(hoverBars_[0], colWidth, fh + 2, hoverColour_);
}

int GridListCtrl::AddCell(const char* text) {
    if (rowCount_ > 0) {
        ListRow* last = rows_[rowCount_ - 1].get();
        for (int j = 0; j < columnCount_; ++j) {
            // Empty means a null text: a cell set to "" counts as filled, while one added with
            // null is filled by the next call.
            if (last->texts[j] == nullptr) {
                last->SetText(j, text);
                rect.dirty = 1;
                return rowCount_;
            }
        }
    }
    // The qualified call is essential: the grid's own AddRow leads back here and would recurse
    // without end.
    return ListCtrl::AddRow(text);
}

int GridListCtrl::InsertRowAt(const char* text, int row, int col) {
    if (col < 0 || col >= kMaxColumns) col = 0;
    const int at = row < 0 || row >= rowCount_ ? rowCount_ : row;
    ListCtrl::InsertRow(nullptr, row);
    rows_[at]->SetText(col, text);
    return rowCount_;
}

int GridListCtrl::SetCellColor(int row, int col, uint32_t rgb) {
    if (row >= 0 && row < rowCount_ && col >= 0 && col < kMaxColumns) {
        rows_[row]->colours[col] = rgb;
        rect.dirty = 1;
    }
    return col;
}

uint32_t GridListCtrl::GetCellColor(int row, int col) const {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= kMaxColumns) return defaultColour_;
    return rows_[row]->colours[col];
}

// Scans the shown cells, so a point in a gap hits none: with height 14 and row gap 6, rows cover 0
// to 14 and 20 to 34, and 17 lies between. Both edges count, and on a shared edge the earlier cell
// wins. Column 0's width stands for all columns.
bool GridListCtrl::CellAt(int px, int py, int* row, int* col) const {
    const int X = GetScreenX(), Y = GetScreenY();
    for (int i = 0; i < visibleRows_ && top_ + i < rowCount_; ++i) {
        const int top = Y + topMargin_ + i * (rowHeight_ + rowGap_);
        if (py < top || py > top + rowHeight_) continue;
        for (int j = 0; j < columnCount_; ++j) {
            const int left = X + leftMargin_ + j * (columnWidths_[0] + columnGap_);
            if (px >= left && px <= left + columnWidths_[0]) {
                *row = top_ + i;
                *col = j;
                return true;
            }
        }
    }
    return false;
}

int GridListCtrl::PointerAt(PackedPoint point, int kind) {
    if (!shown_ || rowCount_ == 0) return 0;
    int row = 0, col = 0;
    if (!CellAt(PackedX(point), PackedY(point), &row, &col)) return 0;
    if (kind == kListHover) {
        hovered_ = row;
        hoveredColumn_ = col;
    } else {
        selected_ = row;
        selectedColumn_ = col;
    }
    rect.dirty = 1;
    // The cell number packs both indices: row 2, column 1 of 3 columns gives 7, and 7 / 3 and 7 %
    // 3 give them back. A point on no cell has returned earlier, so the grid then keeps its
    // selection and notifies nobody.
    Notify(kind, col + columnCount_ * row);
    return 1;
}

int GridListCtrl::ClickAt(uint32_t, PackedPoint point) { return PointerAt(point, kListClick); }
int GridListCtrl::NotifyAt(uint32_t, PackedPoint point) { return PointerAt(point, kListNotify); }

int GridListCtrl::HoverAt(uint32_t, PackedPoint point) {
    // Cleared first because PointerAt leaves the hover alone on a miss; this way no cell stays
    // marked once the pointer is on none.
    hovered_ = -1;
    hoveredColumn_ = -1;
    return PointerAt(point, kListHover);
}

int GridListCtrl::Draw(WCanvas* canvas, int, int) {
    if (!shown_ || canvas == nullptr) return 0;
    EnsureSharedFont();
    const int X = GetScreenX(), Y = GetScreenY();
    const int fh = g_listFont.height;
    auto cellX = [&](int j) {
        int start = X + leftMargin_;
        for (int k = 0; k < j; ++k) start += columnWidths_[k] + columnGap_;
        return start;
    };
    auto rowY = [&](int i) { return Y + (rowHeight_ + rowGap_) * i + topMargin_; };
    for (int i = 0; i < visibleRows_ && top_ + i < rowCount_; ++i) {
        const int row = top_ + i;
        const ListRow* r = rows_[row].get();
        for (int j = 0; j < columnCount_; ++j) {
            const char* text = r->Text(j);
            if (text == nullptr) continue;
            const uint16_t pixel = CellPixel(row, j);
            const int length = static_cast<int>(std::strlen(text));
            const int room = columnWidths_[j] - fh * length / 2;
            const int offset = columnAligns_[j] == 1 ? room : columnAligns_[j] == 2 ? room / 2 : 0;
            DrawListText(canvas, g_listFont.font, text, cellX(j) + offset, rowY(i), pixel, pixel);
        }
    }
    auto shown = [&](int row) { return row >= top_ && row < top_ + visibleRows_ && row < rowCount_; };
    // The column is checked as well, since the count may have been lowered after the cell was
    // selected. The bar starts 2 pixels left of the cell's text origin.
    if (shown(selected_) && selectedColumn_ >= 0 && selectedColumn_ < columnCount_)
        canvas->SetPos(cellX(selectedColumn_) - 2, rowY(selected_ - top_))->Draw(&selectionBars_[0], 0);
    if (shown(hovered_) && hoveredColumn_ >= 0 && hoveredColumn_ < columnCount_)
        canvas->SetPos(cellX(hoveredColumn_) - 2, rowY(hovered_ - top_))->Draw(&hoverBars_[0], 0);
    if (background_ != nullptr && background_->IsLoaded()) canvas->SetPos(X, Y)->Draw(&background_->sprite, 0);
    return 1;
}

// ---------------------------------------------------------------- icons

IconArray::IconArray() = default;
IconArray::~IconArray() = default;

int IconArray::AddIcon(const char* path) {
    if (path == nullptr) return -1;
    auto a = std::make_unique<TcaAnimation>();
    // The size maxima are raised only after these checks, so a rejected file leaves no trace.
    // Entries are never removed, which keeps the indices stored in rows valid.
    if (a->Load(path) != 0 || a->frameCount <= 0 || a->frames == nullptr) return -1;
    maxWidth_ = std::max<int32_t>(maxWidth_, a->width);
    maxHeight_ = std::max<int32_t>(maxHeight_, a->height);
    auto e = std::make_unique<IconEntry>();
    e->animation = std::move(a);
    entries_.push_back(std::move(e));
    return Count() - 1;
}

// Makes every row of this list an IconListRow, which the static_casts below depend on.
std::unique_ptr<ListRow> IconListCtrl::NewRow() { return std::make_unique<IconListRow>(defaultColour_); }

int IconListCtrl::AddIcon(const char* path) {
    const int index = icons_.AddIcon(path);
    if (index >= 0) SetLeftMargin(icons_.MaxWidth());
    return index;
}

void IconListCtrl::SetRowIcon(int row, int icon) {
    if (row < 0 || row >= rowCount_ || icon < 0 || icon >= icons_.Count()) return;
    static_cast<IconListRow*>(rows_[row].get())->icon = icon;
    rect.dirty = 1;
}

int IconListCtrl::GetRowIcon(int row) const {
    if (row < 0 || row >= rowCount_) return -1;
    return static_cast<const IconListRow*>(rows_[row].get())->icon;
}

void IconListCtrl::ClearRowIcon(int row) {
    if (row < 0 || row >= rowCount_) return;
    static_cast<IconListRow*>(rows_[row].get())->icon = -1;
    rect.dirty = 1;
}

int IconListCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    if (!shown_ || canvas == nullptr) return 0;
    const int X = GetScreenX(), Y = GetScreenY();
    for (int i = 0; i < visibleRows_ && top_ + i < rowCount_; ++i) {
        // A row without an icon holds -1, for which Get returns null.
        const IconEntry* e = icons_.Get(static_cast<IconListRow*>(rows_[top_ + i].get())->icon);
        if (e == nullptr) continue;
        const int per = e->ticksPerFrame > 0 ? e->ticksPerFrame : 1;
        canvas->SetPos(X, Y + rowHeight_ * i)->Draw(e->animation->Frame(e->tick / per), 0);
    }
    // Advances after all rows are drawn and once per icon, so rows sharing an icon show the same
    // frame. With 4 frames of 3 ticks, the tick runs from 0 to 11 and then restarts. The speed
    // follows the number of Draw calls, and a hidden list's icons stand still.
    for (int k = 0; k < icons_.Count(); ++k) {
        IconEntry* e = icons_.Get(k);
        const int per = e->ticksPerFrame > 0 ? e->ticksPerFrame : 1;
        if (++e->tick >= e->animation->frameCount * per) e->tick = 0;
    }
    ListCtrl::Draw(canvas, mode, alpha);
    return 1;
}
