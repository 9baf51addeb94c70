#pragma once
#include <cstdint>
#include <vector>

#include "ui/fontcache.h"
#include "ui/widget.h"

class WCanvas;
class WFont;

// An old-style text log: the last lines in a ring of 100, wrapped at the box width on a
// fixed pitch of half the font height per byte, coloured by in-band ANSI codes, scrolled
// by line, by page, to the start and to the end.
//
// The write position is the slot the next line goes to; the lines from the oldest to it
// are kept, so the ring holds at most 99 finished lines.
class AnsiLogBox {
public:
    static constexpr int kLines = 100;
    static constexpr int kLineSize = 300;
    static constexpr int kMaxText = 295;

    // One glyph as the box lays a line out: the character code, its place on the row
    // (in half-height steps), the row within the line and its colour (0xRRGGBB).
    struct Glyph {
        uint32_t code;
        int place;
        int row;
        uint32_t colour;
    };

    AnsiLogBox(GameWindowBase* owner, int x, int y, int w, int h);
    ~AnsiLogBox();
    AnsiLogBox(const AnsiLogBox&) = delete;
    AnsiLogBox& operator=(const AnsiLogBox&) = delete;

    void Clear();
    void SetRect(int x, int y, int w, int h);
    // Takes a font the caller keeps alive (null: back to the box's own).
    void SetFont(WFont* font);
    void AddLine(const char* text);
    void NewLine();
    void ScrollUp();
    void ScrollDown();
    void PageUp();
    void PageDown();
    void Home();
    void End();
    int Draw(WCanvas* canvas);

    // Bytes of a line without its colour codes.
    static int ShownBytes(const char* line);
    // Rows a line takes: shown bytes / bytes per row + 1.
    int LineRows(const char* line) const;
    // The glyphs of a text as Draw places them (colour codes applied, wrapped).
    std::vector<Glyph> Layout(const char* text) const;

    const char* Line(int index) const { return lines_[((index % kLines) + kLines) % kLines]; }
    int Oldest() const { return oldest_; }
    int WritePos() const { return write_; }
    int FirstShown() const { return first_; }
    bool More() const { return more_ != 0; }
    int BytesPerRow() const { return bytesPerRow_; }
    int VisibleRows() const { return visibleRows_; }
    void SetTextColor(uint32_t rgb) { colour_ = rgb; }
    // Rows the last Draw filled.
    int RowsDrawn() const { return rowsDrawn_; }

    WidgetRect rect;

private:
    static int Next(int i) { return (i + 1) % kLines; }
    static int Prev(int i) { return (i + kLines - 1) % kLines; }
    int FontHeight() const;
    void Measure();
    // Rows of the lines from `from` up to (not including) the write position.
    int RowsToWrite(int from) const;
    void Recompute();
    // The write position moves on, pushing the oldest line when they meet.
    void AdvanceWrite();

    char lines_[kLines][kLineSize] = {};
    int32_t bytesPerRow_ = 1;
    int32_t visibleRows_ = 0;
    int32_t oldest_ = 0;
    int32_t write_ = 0;
    int32_t first_ = 0;
    uint8_t more_ = 0;
    uint32_t colour_ = 0xFFFFFF;
    OwnedFont ownFont_;
    WFont* font_ = nullptr;
    int32_t rowsDrawn_ = 0;
};
