/*
 * Breaks a page of text with embedded links into lines and places it as coloured pieces on the
 * canvas. Layout runs first and records where each ended line starts; Arrange then begins at the
 * line firstLine names and places pieces until the page height is used up. Both walk the text by
 * the same width and link rules, so a change to one must be made in the other or scrolling starts
 * in the wrong place. Draw paints the pieces Arrange returns.
 */
#include "wnd/guide/helppage.h"

#include "engine/wobject.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"

namespace {

// A byte from 0x80 up takes the next byte with it; as the last byte it counts alone, so callers
// never step past the end.
size_t GlyphBytes(std::string_view text, size_t pos) {
    return static_cast<unsigned char>(text[pos]) >= 0x80 && pos + 1 < text.size() ? 2 : 1;
}

}  // namespace

HelpGlyphMetrics HelpGlyphMetrics::Of(const WFont* font) {
    HelpGlyphMetrics m;
    // A missing, uncreated or zero-height font leaves the defaults, so measuring still works.
    if (font != nullptr && font->IsCreated() && font->GetHeight() > 0) {
        m.font = font;
        m.fontHeight = font->GetHeight();
    }
    return m;
}

int HelpGlyphMetrics::Width(const char* glyph, size_t bytes) const {
    if (bytes == 1 && (glyph[0] == '\r' || glyph[0] == '\n')) return 0;
    if (font == nullptr) return 6 * static_cast<int>(bytes);
    // The first byte is the high one: 0xB0 0xA1 asks for the advance of 0xB0A1.
    const uint32_t code = bytes == 2 ? (static_cast<uint32_t>(static_cast<unsigned char>(glyph[0])) << 8) |
                                           static_cast<unsigned char>(glyph[1])
                                     : static_cast<unsigned char>(glyph[0]);
    return font->CharAdvance(code);
}

int HelpPageView::Layout(std::string_view text, const HelpGlyphMetrics& metrics) {
    lineStarts_.clear();
    int lineWidth = 0;
    size_t lineStart = 0;
    const int estimatePerByte = metrics.fontHeight / 2;
    // One broken link turns link reading off for the rest of the page, so later link openings are
    // measured as text.
    bool links = true;
    size_t pos = 0;
    while (pos < text.size()) {
        bool lineFeed = false;
        HelpLinkMarkup link;
        if (links && text[pos] == '<' && pos + 1 < text.size() && text[pos + 1] == '#') {
            links = HelpLinkMarkup::Read(text, pos, link);
        } else {
            link.end = 0;
        }
        if (link.end > pos) {
            const int estimate = static_cast<int>(link.labelBytes) * estimatePerByte;
            // The wrap is decided on an estimate before the real widths are added. At height 12 a
            // byte counts 6, so a 34-byte label (204) fits no line and ends the layout.
            if (lineWidth + estimate >= kWidth) {
                lineStarts_.push_back(static_cast<int32_t>(lineStart));
                lineStart = pos;
                if (estimate >= kWidth) break;
                lineWidth = 0;
            }
            for (size_t i = 0; i < link.label.size(); i += GlyphBytes(link.label, i))
                lineWidth += metrics.Width(link.label.data() + i, GlyphBytes(link.label, i));
            pos = link.end;
        } else {
            const size_t bytes = GlyphBytes(text, pos);
            lineFeed = text[pos] == '\n';
            lineWidth += metrics.Width(text.data() + pos, bytes);
            pos += bytes;
        }
        // The glyph that crosses the edge stays on its line: at 6 pixels a byte the 34th byte
        // (204) ends it.
        if (lineWidth >= kWidth || lineFeed) {
            lineStarts_.push_back(static_cast<int32_t>(lineStart));
            lineStart = pos;
            lineWidth = 0;
        }
    }
    return static_cast<int>(lineStarts_.size());
}

std::vector<HelpPageView::Piece> HelpPageView::Arrange(std::string_view text, HelpPageLink* records, int count,
                                                       int x0, int y0, const HelpGlyphMetrics& metrics,
                                                       uint32_t colour) const {
    std::vector<Piece> pieces;
    const int row = metrics.RowHeight();
    size_t pos = 0;
    if (firstLine > 0) {
        // A first line beyond the table starts at the text's end, so nothing is placed and the
        // records are cleared.
        pos = firstLine < static_cast<int>(lineStarts_.size()) ? static_cast<size_t>(lineStarts_[firstLine]) : text.size();
    }
    int penX = x0, penY = y0;
    int index = 0, drawn = 0;
    bool links = true;
    Piece run;
    auto flush = [&] {
        if (!run.text.empty()) pieces.push_back(run);
        run = Piece();
    };
    // Moves the pen to the next line; false when that line starts below the page.
    auto wrap = [&] {
        flush();
        penX = x0;
        penY += row;
        // With rows of 14 pixels the last one starts at 294, so 22 rows are placed and the last
        // may reach below 305.
        return penY - y0 < kHeight;
    };
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r') {
            ++pos;
            continue;
        }
        if (c == '\n') {
            ++pos;
            if (!wrap()) break;
            continue;
        }
        HelpLinkMarkup link;
        if (links && c == '<' && pos + 1 < text.size() && text[pos + 1] == '#') links = HelpLinkMarkup::Read(text, pos, link);
        if (link.end > pos) {
            // Plain text gathered so far becomes its own piece, because the link has its own
            // colour.
            flush();
            const int estimate = static_cast<int>(link.labelBytes) * (metrics.fontHeight / 2);
            if (penX + estimate >= x0 + kWidth) {
                if (estimate >= kWidth || !wrap()) break;
            }
            int advance = 0;
            for (size_t i = 0; i < link.label.size(); i += GlyphBytes(link.label, i))
                advance += metrics.Width(link.label.data() + i, GlyphBytes(link.label, i));
            if (records != nullptr && count > 0) {
                HelpPageLink& record = records[index];
                record = HelpPageLink();
                record.x = penX - x0;
                record.y = penY - y0;
                record.colour = link.colour;
                record.label = link.label;
                record.target = std::string(link.target);
                // Without a target the width and height stay 0, so the record covers no area.
                if (!link.target.empty()) {
                    record.width = advance;
                    record.height = row;
                }
                // Past the last record the index returns to 0 and the oldest links are
                // overwritten.
                index = (index + 1) % count;
                ++drawn;
            }
            Piece piece;
            piece.x = penX;
            piece.y = penY;
            piece.text = link.label;
            piece.colour = link.colour;
            piece.underline = !link.target.empty();
            if (!piece.text.empty()) pieces.push_back(piece);
            penX += advance;
            pos = link.end;
            if (penX >= x0 + kWidth && !wrap()) break;
            continue;
        }
        const size_t bytes = GlyphBytes(text, pos);
        if (run.text.empty()) {
            run.x = penX;
            run.y = penY;
            run.colour = colour;
        }
        run.text.append(text.data() + pos, bytes);
        penX += metrics.Width(text.data() + pos, bytes);
        pos += bytes;
        if (penX >= x0 + kWidth && !wrap()) break;
    }
    flush();
    if (records != nullptr) {
        for (int i = drawn; i < count; ++i) records[i] = HelpPageLink();
    }
    return pieces;
}

void HelpPageView::Draw(WCanvas* canvas, std::string_view text, HelpPageLink* records, int count, int x0, int y0,
                        WFont* font, uint32_t colour) const {
    const HelpGlyphMetrics metrics = HelpGlyphMetrics::Of(font);
    // Arranging comes before the null check, so the link records are filled even when nothing can
    // be painted.
    const std::vector<Piece> pieces = Arrange(text, records, count, x0, y0, metrics, colour);
    if (canvas == nullptr || metrics.font == nullptr) return;
    for (const Piece& piece : pieces) {
        const uint16_t pixel = Rgb888To565(piece.colour);
        canvas->SetPos(piece.x, piece.y);
        font->Draw(canvas, piece.text.c_str(), pixel, 0);
        if (piece.underline) {
            canvas->SetPos(piece.x, piece.y + 1);
            // One underscore per byte, drawn a pixel lower, forms the underline.
            font->Draw(canvas, std::string(piece.text.size(), '_').c_str(), pixel, 0);
        }
    }
}
