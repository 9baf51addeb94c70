/*
 * Keeps a text log in a ring of line slots and draws the lines in view. Text enters at write_,
 * which then steps on and drops the oldest line when it catches up with it. The scroll methods
 * move first_, the line at the top of the box, between oldest_ and write_. Scrolling and drawing
 * both count rows with LineRows, which rests on the sizes Measure takes from the font and
 * rectangle, so a change of either must go through SetFont or SetRect.
 */
#include "ui/ansilog.h"

#include <cstring>

#include "core/colorcode.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "ui/fontcache.h"
#include "ui/gamewindow.h"

namespace {
// Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8000 becomes 0xFC00.
uint16_t AnsiLogTo565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}
}  // namespace

AnsiLogBox::AnsiLogBox(GameWindowBase* owner, int x, int y, int w, int h) {
    rect.Init(owner, x, y, w, h);
    // "宋体" even in the traditional display.
    ownFont_.Make(PlainFontDesc(12, kFwNormal, false));
    font_ = ownFont_.Get();
    Measure();
}

AnsiLogBox::~AnsiLogBox() = default;

// Measure divides by this height, so a missing font or a height of zero falls back to 12.
int AnsiLogBox::FontHeight() const {
    if (font_ != nullptr && font_->GetHeight() > 0) return font_->GetHeight();
    return 12;
}

void AnsiLogBox::Measure() {
    const int fh = FontHeight();
    // A byte is half the font height wide: 300 pixels with a 12-pixel font give 50 bytes per row.
    bytesPerRow_ = rect.width * 2 / fh;
    if (bytesPerRow_ < 1) bytesPerRow_ = 1;  // a line always takes a row
    visibleRows_ = rect.height / (fh + 2);
    if (visibleRows_ < 0) visibleRows_ = 0;
}

void AnsiLogBox::Clear() {
    std::memset(lines_, 0, sizeof lines_);
    oldest_ = write_ = first_ = 0;
    more_ = 0;
    rect.dirty = 1;
}

void AnsiLogBox::SetRect(int x, int y, int w, int h) {
    rect.x = x;
    rect.y = y;
    rect.width = w;
    rect.height = h;
    rect.dirty = 1;
    Measure();
}

void AnsiLogBox::SetFont(WFont* font) {
    font_ = font != nullptr ? font : ownFont_.Get();
    Measure();
    rect.dirty = 1;
}

int AnsiLogBox::ShownBytes(const char* line) {
    const size_t n = strnlen(line, kLineSize);
    int shown = 0;
    for (size_t i = 0; i < n;) {
        const ColorCodeInfo code = ParseColorCodeIn(line + i, n - i, AnsiLogColors());
        if (code.length > 0) {
            i += static_cast<size_t>(code.length);
            continue;
        }
        ++shown;
        ++i;
    }
    return shown;
}

// With 50 bytes per row, 120 shown bytes take 3 rows; an empty line still takes one.
int AnsiLogBox::LineRows(const char* line) const { return ShownBytes(line) / bytesPerRow_ + 1; }

int AnsiLogBox::RowsToWrite(int from) const {
    int rows = 0;
    // The guard ends the walk after one turn of the ring.
    for (int i = from, guard = 0; i != write_ && guard < kLines; i = Next(i), ++guard) rows += LineRows(lines_[i]);
    return rows;
}

void AnsiLogBox::Recompute() { more_ = RowsToWrite(first_) > visibleRows_ ? 1 : 0; }

void AnsiLogBox::AdvanceWrite() {
    write_ = Next(write_);
    // The write slot has met the oldest line, which is given up. With write_ at 99 and oldest_ at
    // 0, write_ becomes 0 and oldest_ 1; a view starting at the dropped line moves along.
    if (write_ == oldest_) {
        if (first_ == oldest_) first_ = Next(first_);
        oldest_ = Next(oldest_);
    }
}

void AnsiLogBox::AddLine(const char* text) {
    if (text == nullptr) text = "";
    char* line = lines_[write_];
    // The 295-byte limit leaves room for the terminator in the 300-byte slot.
    const int n = DbcsCutLength(text, static_cast<int>(strnlen(text, kMaxText)));
    std::memcpy(line, text, static_cast<size_t>(n));
    line[n] = '\0';
    const int added = LineRows(line);
    AdvanceWrite();
    rect.dirty = 1;
    if (RowsToWrite(first_) <= visibleRows_ || more_) return;
    // The view moves on by as many lines as the new line has rows, stopping at write_.
    for (int k = 0; k < added && first_ != write_; ++k) first_ = Next(first_);
}

void AnsiLogBox::NewLine() {
    AdvanceWrite();
    // Emptied after the step, because the new write slot may still hold a dropped line.
    lines_[write_][0] = '\0';
    first_ = write_;
    rect.dirty = 1;
}

void AnsiLogBox::ScrollUp() {
    if (first_ == oldest_) return;
    first_ = Prev(first_);
    more_ = 1;
    rect.dirty = 1;
}

void AnsiLogBox::ScrollDown() {
    if (first_ != write_) first_ = Next(first_);
    Recompute();
    rect.dirty = 1;
}

void AnsiLogBox::PageUp() {
    int rows = 0;
    // Whole lines are passed, so a page can exceed the box: with 7 visible rows and lines of 3
    // rows it moves 3 lines.
    while (first_ != oldest_ && rows < visibleRows_) {
        first_ = Prev(first_);
        rows += LineRows(lines_[first_]);
    }
    more_ = 1;
    rect.dirty = 1;
}

void AnsiLogBox::PageDown() {
    int rows = 0;
    while (first_ != write_ && rows < visibleRows_) {
        rows += LineRows(lines_[first_]);
        first_ = Next(first_);
    }
    Recompute();
    rect.dirty = 1;
}

void AnsiLogBox::Home() {
    first_ = oldest_;
    Recompute();
    rect.dirty = 1;
}

// Walks back from write_ while whole lines still fit: with 7 visible rows and lines of 3 rows, two
// are shown. The rows never exceed the box, so Recompute leaves more_ at 0.
void AnsiLogBox::End() {
    first_ = write_;
    int rows = 0;
    while (first_ != oldest_) {
        const int r = LineRows(lines_[Prev(first_)]);
        if (rows + r > visibleRows_) break;
        rows += r;
        first_ = Prev(first_);
    }
    Recompute();
    rect.dirty = 1;
}

std::vector<AnsiLogBox::Glyph> AnsiLogBox::Layout(const char* text) const {
    std::vector<Glyph> out;
    const size_t n = strnlen(text, kLineSize);
    // Each line starts in the box colour; a code in one line does not colour the next.
    uint32_t colour = colour_;
    int place = 0, row = 0;
    for (size_t i = 0; i < n;) {
        const ColorCodeInfo code = ParseColorCodeIn(text + i, n - i, AnsiLogColors());
        if (code.length > 0) {
            colour = ApplyColorCode(code, colour, colour_);
            i += static_cast<size_t>(code.length);
            continue;
        }
        uint32_t ch = 0;
        const int step = NextTextCode(text, n, i, &ch);
        if (step == 0) break;
        // A two-byte character at place 49 of 50 goes to the next row whole. The test on place
        // lets a character wider than the row stand alone at its start.
        if (place + step > bytesPerRow_ && place > 0) {
            place = 0;
            ++row;
        }
        out.push_back(Glyph{ch, place, row, colour});
        place += step;
        i += static_cast<size_t>(step);
    }
    return out;
}

int AnsiLogBox::Draw(WCanvas* canvas) {
    rowsDrawn_ = 0;
    if (canvas == nullptr) return 0;
    const int fh = FontHeight();
    const int left = rect.x + (rect.owner != nullptr ? rect.owner->x : 0);
    const int top = rect.y + (rect.owner != nullptr ? rect.owner->y : 0);
    int row = 0;
    WChar glyph;
    for (int i = first_, guard = 0; guard < kLines && row < visibleRows_; i = Next(i), ++guard) {
        const std::vector<Glyph> glyphs = Layout(lines_[i]);
        for (const Glyph& g : glyphs) {
            // Layout returns rows in rising order, so the first one below the box ends the line.
            if (row + g.row >= visibleRows_) break;
            if (font_ != nullptr && glyph.Create(font_, g.code, AnsiLogTo565(g.colour)) == 0)
                canvas->SetPos(left + g.place * (fh / 2), top + (row + g.row) * (fh + 2))->Draw(&glyph, 1);
        }
        row += LineRows(lines_[i]);
        if (i == write_) break;
    }
    rowsDrawn_ = row < visibleRows_ ? row : visibleRows_;
    if (row >= visibleRows_) more_ = 1;
    rect.dirty = 0;
    return 0;
}
