#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wnd/guide/helptopics.h"

class WCanvas;
class WFont;

// The widths the page is laid out with: a font's advances, or without one 6 pixels a
// byte at a height of 12 (the tests' metric).
struct HelpGlyphMetrics {
    const WFont* font = nullptr;
    int fontHeight = 12;

    static HelpGlyphMetrics Of(const WFont* font);
    // The advance of the glyph of bytes bytes at text (CR and LF take none).
    int Width(const char* glyph, size_t bytes) const;
    int RowHeight() const { return fontHeight + 2; }
};

// The page of the help window: the text laid out into lines 201 pixels wide, drawn from
// the first visible line down 305 pixels; links are drawn in their colours, those with a
// target underlined and recorded for the clicks.
class HelpPageView {
public:
    static constexpr int kWidth = 201;
    static constexpr int kHeight = 305;

    // One run of text at a screen place in one colour.
    struct Piece {
        int x = 0, y = 0;
        std::string text;
        uint32_t colour = 0;
        bool underline = false;
    };

    HelpPageView() = default;
    HelpPageView(const HelpPageView&) = delete;
    HelpPageView& operator=(const HelpPageView&) = delete;

    // Fills the line-start table; returns the ended lines (a last line without LF that
    // does not fill the width is not counted).
    int Layout(std::string_view text, const HelpGlyphMetrics& metrics);
    // Places the text from the first visible line at (x0, y0) and fills the count link
    // records (reused from the first after the last); records past the last drawn link
    // are cleared.
    std::vector<Piece> Arrange(std::string_view text, HelpPageLink* records, int count, int x0, int y0,
                               const HelpGlyphMetrics& metrics, uint32_t colour) const;
    void Draw(WCanvas* canvas, std::string_view text, HelpPageLink* records, int count, int x0, int y0,
              WFont* font, uint32_t colour) const;

    const std::vector<int32_t>& LineStarts() const { return lineStarts_; }
    int firstLine = 0;

private:
    std::vector<int32_t> lineStarts_;
};
