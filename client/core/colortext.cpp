/*
 * Draws text with embedded colour codes, plain, shadowed, outlined, faded or on a backing. Walk
 * functions step through the text, drop the codes and hand each character with its pen position to
 * a callback, which draws it or adds it to a stamp, a ready picture of the whole text. Cached
 * stamps are found by a key of text, fonts, colour and layout, while kept ones live in the
 * caller's objects; a changed images version of a font makes both kinds anew. Without a stamp the
 * text is drawn character by character. StampKey reuses one unguarded buffer, so cached drawing
 * belongs on a single thread.
 */
#include "core/colortext.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/colorcode.h"
#include "core/textconv.h"
#include "core/textstamp.h"
#include "engine/wcanvas.h"

namespace {

constexpr char kEscape = 27;
// Marks a glyph whose coverage has been replaced by its outline, so that OutlineOf does not
// compute it again.
constexpr uint32_t kTagOutline = 1;

// Steps over a colour code at text[i]: true (and i, colour updated) when one was there or
// an ESC starts none (the ESC alone is dropped).
bool SkipCode(const char* text, size_t n, size_t& i, uint32_t& current, uint32_t callerColour) {
    if (text[i] != kEscape) return false;
    ColorCodeInfo code = ParseColorCodeIn(text + i, n - i, AppColors());
    if (code.length > 0) {
        current = ApplyColorCode(code, current, callerColour);
        i += static_cast<size_t>(code.length);
    } else {
        i += 1;
    }
    return true;
}

void Draw(WCanvas* canvas, WObject* object, int x, int y, int style) { canvas->SetPos(x, y)->Draw(object, style); }

// Coverage of src copied into dst, non-zero values scaled by alpha / 256.
void CopyScaled(const WGlyph& src, WGlyph& dst, int alpha) {
    // Only a change of size needs a new buffer. The offsets are copied every time, since images of
    // equal size may still sit differently.
    if (dst.width != src.width || dst.height != src.height) {
        dst.width = src.width;
        dst.height = src.height;
        dst.coverage.assign(src.coverage.size(), 0);
    }
    dst.left = src.left;
    dst.top = src.top;
    dst.tag = 0;
    // The product is divided by 256, so even alpha 255 dims a little: coverage 16 becomes 15.
    // Alpha 0 empties the glyph.
    int a = std::clamp(alpha, 0, 255);
    for (size_t k = 0; k < src.coverage.size(); ++k) {
        uint8_t v = src.coverage[k];
        // Every byte: the scratch glyph may hold another face's image of the same code.
        dst.coverage[k] = static_cast<uint8_t>(v * a / 256);
    }
    dst.Touch();
}

// With x 100, width 200 and 10 cells of 8, the text is 80 wide and starts at 160. Text that fills
// the width or exceeds it starts at x, so the result never lies left of x.
int CentredStart(int x, int width, int cells, int cellWidth) {
    int w = cells * cellWidth;
    return w < width ? x + (width - w) / 2 : x;
}

}  // namespace

// Counts the bytes outside colour codes up to the end of the line, so a two-byte character counts
// as two cells, which is what CentredStart expects. Codes are read in the tooltip dialect here,
// while SkipCode uses the application's.
int ColorTextVisibleLength(const char* text) {
    if (text == nullptr) return 0;
    int n = 0;
    size_t i = 0;
    while (text[i] != '\0' && text[i] != '\n') {
        if (text[i] == kEscape) {
            ColorCodeInfo code = ParseColorCodeIn(text + i, TooltipColors());
            i += code.length > 0 ? static_cast<size_t>(code.length) : 1;
            continue;
        }
        ++n;
        ++i;
    }
    return n;
}

namespace {

// The walk of DrawColorTextWith: glyph(code, x, y, colour565) draws or keeps one character
// with its pen at (x, y) and returns its advance.
template <typename Glyph>
TextPen WalkColorText(int x, int y, const char* text, uint32_t colour, int wrapWidth, int lineStep, int margin,
                      bool plain, Glyph glyph) {
    TextPen pen{x, y};
    const size_t n = std::strlen(text);
    uint32_t current = colour;
    size_t i = 0;
    while (i < n) {
        // In plain mode an ESC is not stepped over and goes on to the font as a character.
        if (!plain && SkipCode(text, n, i, current, colour)) continue;
        if (text[i] == '\n') {
            // Only the pen is reset; the colour set by a code carries over into the next line.
            pen.x = x;
            pen.y += lineStep;
            ++i;
            continue;
        }
        uint32_t code = 0;
        // The return value is the number of bytes taken, and the loop depends on it to move
        // forward.
        i += static_cast<size_t>(NextTextCode(text, n, i, &code));
        pen.x += glyph(code, pen.x, pen.y, Rgb888To565(current));
        // Tested after the character was placed. With x 10, width 100 and margin 16, a pen at 94
        // or beyond goes to the next line. A width of 0 or less turns wrapping off. A newline
        // directly after such a wrap steps down once more and leaves an empty line.
        if (wrapWidth >= 1 && pen.x >= x + wrapWidth - margin) {
            pen.x = x;
            pen.y += lineStep;
        }
    }
    return pen;
}

std::atomic<bool> g_textStamps{true};

// Stamps of names and lines of speech: a town shows a few hundred, each a few kilobytes.
TextStampCache& Stamps() {
    static TextStampCache cache(2048, kTextStampBudget / 2);
    return cache;
}

// Stamps of the texts of the HUD and the windows (labels, values, lines of the panels), made
// on their second asking: a few hundred lines, most of them short.
TextStampCache& LineStamps() {
    // Takes the other half of kTextStampBudget, so the two caches share one limit.
    static TextStampCache cache(1024, kTextStampBudget / 2);
    return cache;
}

// Memos of the panels' texts by where they are drawn: a label or a value stays at its place
// frame after frame. Two texts meeting in one memo only cost each other a look-up.
TextStampMemo& PlacedMemo(const WFont* font, int x, int y) {
    static TextStampMemo memos[512];
    // The casts to uint32_t keep a negative y from spreading its sign bits over the half that
    // holds x.
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y)) ^
                 reinterpret_cast<uintptr_t>(font);
    h *= 0x9E3779B97F4A7C15ull;
    // The shift leaves the top 9 bits, 0 to 511, one for each memo, so the array size and the
    // shift must change together.
    return memos[h >> 55];
}

// The cache key: what the picture depends on (layout: the walk's wrapping, line step and
// the like). One buffer, reused: no allocation per text.
const std::string& StampKey(char kind, const WFont* a, const WFont* b, uint32_t colour, const char* text,
                            std::initializer_list<int> layout = {}) {
    // The returned reference is good only until the next call, which rewrites the buffer.
    static std::string key;
    key.clear();
    key.push_back(kind);
    // A font counts by its address and its ImagesVersion, so a stamp made from older images no
    // longer matches and is not drawn again.
    for (uint64_t v : {reinterpret_cast<uintptr_t>(a), a->ImagesVersion(), reinterpret_cast<uintptr_t>(b),
                       b != nullptr ? b->ImagesVersion() : 0, static_cast<uint64_t>(colour)})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (int v : layout) key.append(reinterpret_cast<const char*>(&v), sizeof v);
    // The text comes last, being the only part without a fixed length. The kind letter at the
    // front keeps keys with layout numbers ('w') apart from those without ('c' and 'o').
    key.append(text);
    return key;
}

// The stamp of what WalkColorText draws from the origin, or null when a glyph is smoothed.
std::unique_ptr<TextStamp> MakeColorTextStamp(WFont* font, const char* text, uint32_t colour, int wrapWidth,
                                              int lineStep, int margin, bool plain) {
    TextStamp::Builder builder;
    const TextPen end = WalkColorText(0, 0, text, colour, wrapWidth, lineStep, margin, plain,
                                      [&](uint32_t code, int px, int py, uint16_t pixel) {
                                          const std::shared_ptr<WGlyph> g = font->SharedChar(code);
                                          // A character without a glyph adds nothing and leaves
                                          // the pen where it is, and the rest of the text still
                                          // goes in.
                                          if (g == nullptr) return 0;
                                          builder.Add(*g, px, py, pixel);
                                          return g->advance;
                                      });
    return builder.Finish(end.x, end.y);
}

void DrawStamp(WCanvas* canvas, const TextStamp& stamp, int x, int y) {
    if (stamp.IsValid()) canvas->SetPos(x, y)->Draw(&stamp, 0);
}

}  // namespace

// Relaxed order is enough because the flag announces no other data; a drawer that sees the old
// value just takes the other way of drawing.
void SetTextStamps(bool on) { g_textStamps.store(on, std::memory_order_relaxed); }
bool TextStampsOn() { return g_textStamps.load(std::memory_order_relaxed); }
size_t TextStampBytes() { return Stamps().Bytes() + LineStamps().Bytes(); }

TextPen DrawColorTextWith(WCanvas* canvas, WFont* font, int x, int y, const char* text, uint32_t colour,
                          int wrapWidth, int lineStep, int margin, bool plain, int style) {
    if (canvas == nullptr || font == nullptr || text == nullptr) return TextPen{x, y};
    // A glyph drawn with alpha is translucent: only the opaque styles draw the same as a stamp.
    if (style != kDrawAlpha && font->IsCreated() && g_textStamps.load(std::memory_order_relaxed)) {
        // Wrapping, line step, margin and plain move the characters inside the picture and so
        // belong to the key. The position does not: it only chooses the memo, and one stamp serves
        // every place where the same text is drawn.
        const TextStamp* stamp = LineStamps().Get(
            StampKey('w', font, nullptr, colour, text, {wrapWidth, lineStep, margin, plain ? 1 : 0}),
            [&] { return MakeColorTextStamp(font, text, colour, wrapWidth, lineStep, margin, plain); }, true,
            &PlacedMemo(font, x, y));
        // The cache may return null, and then the walk below draws the text, so neither way may be
        // dropped.
        if (stamp != nullptr) {
            DrawStamp(canvas, *stamp, x, y);
            return TextPen{x + stamp->PenX(), y + stamp->PenY()};
        }
    }
    WChar glyph;
    return WalkColorText(x, y, text, colour, wrapWidth, lineStep, margin, plain,
                         [&](uint32_t code, int px, int py, uint16_t pixel) {
                             glyph.Create(font, code, pixel);
                             Draw(canvas, &glyph, px, py, style);
                             return glyph.GetWidth();
                         });
}

TextPen DrawColorText14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth, bool bold) {
    // The margin of 16 means that, past a line's first character, one is begun only while more
    // than 16 pixels are left, so any character up to 16 wide ends inside the width. The other
    // sizes pass their own line step as margin in the same way.
    return DrawColorTextWith(canvas, fonts.Get(bold ? kAppFont14Bold : kAppFont14), x, y, text, colour, wrapWidth,
                             16, 16);
}

TextPen DrawColorLine14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        TextStampMemo* memo) {
    WFont* font = fonts.Get(kAppFont14);
    if (canvas == nullptr || text == nullptr) return TextPen{x, y};
    if (!g_textStamps.load(std::memory_order_relaxed)) return DrawColorText14(canvas, fonts, x, y, text, colour, 0, false);
    // No layout numbers are needed in the key because kind 'c' is built with the same fixed ones
    // each time: no wrapping, step 16 and margin 16. A change to them here must also be made in
    // the fallback calls, or the two ways would draw differently.
    const TextStamp* stamp = Stamps().Get(StampKey('c', font, nullptr, colour, text),
                                          [&] { return MakeColorTextStamp(font, text, colour, 0, 16, 16, false); },
                                          false, memo);
    if (stamp == nullptr) return DrawColorText14(canvas, fonts, x, y, text, colour, 0, false);
    DrawStamp(canvas, *stamp, x, y);
    return TextPen{x + stamp->PenX(), y + stamp->PenY()};
}

void DrawShadowedText14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour) {
    // Front first: the text, then its shadow behind it. 0x000001: 0 would read as no colour.
    DrawColorText14(canvas, fonts, x, y, text, colour, 0, false);
    DrawColorText14(canvas, fonts, x + 1, y + 1, text, 0x000001, 0, false);
}

TextPen DrawColorText12(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth, bool bold) {
    return DrawColorTextWith(canvas, fonts.Get(bold ? kAppFont12Bold : kAppFont12), x, y, text, colour, wrapWidth,
                             14, 14);
}

TextPen DrawColorText9(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                       int wrapWidth, bool bold) {
    return DrawColorTextWith(canvas, fonts.Get(bold ? kAppFont9Bold : kAppFont9), x, y, text, colour, wrapWidth,
                             11, 11);
}

TextPen DrawColorText18(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth) {
    // The mask drops the top byte, so colours that differ only there share one stamp.
    return DrawColorTextWith(canvas, fonts.Get(kAppFont18Bold), x, y, text, colour & 0xFFFFFF, wrapWidth, 20, 20);
}

TextPen DrawPlainText18(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                        int wrapWidth, bool bold) {
    // The last argument turns on plain mode, in which colour codes are not read.
    return DrawColorTextWith(canvas, fonts.Get(bold ? kAppFont18Bold : kAppFont18), x, y, text, colour, wrapWidth,
                             20, 20, true);
}

TextPen DrawColorTextClipped(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                             int skip, int width) {
    TextPen pen{x, y};
    WFont* font = fonts.Get(kAppFont14);
    if (canvas == nullptr || text == nullptr || !font->IsCreated()) return pen;
    const size_t n = std::strlen(text);
    uint32_t current = colour;
    WChar glyph;
    int skipped = 0;
    size_t i = 0;
    while (i < n) {
        // Codes inside the skipped part are still applied, so the first character shown has its
        // proper colour.
        if (SkipCode(text, n, i, current, colour)) continue;
        if (text[i] == '\n') {
            pen.x = x;
            pen.y += 16;
            ++i;
            continue;
        }
        uint32_t code = 0;
        i += static_cast<size_t>(NextTextCode(text, n, i, &code));
        // Counts characters, not bytes, and leaves newlines out. A skipped character does not move
        // the pen, so the shown part starts at x.
        if (skipped < skip) {
            ++skipped;
            continue;
        }
        glyph.Create(font, code, Rgb888To565(current));
        // Tested before drawing, unlike the wrapping walk. With x 0 and width 100 the limit is 84:
        // a glyph 7 wide is drawn at 76 but not at 77. The walk ends there, so later lines are not
        // drawn either.
        if (pen.x + glyph.GetWidth() >= x + width - 16) break;
        Draw(canvas, &glyph, pen.x, pen.y, 1);
        pen.x += glyph.GetWidth();
    }
    return pen;
}

TextPen DrawBackedText(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                       int width, WObject* backing) {
    TextPen pen{x, y};
    WFont* font = fonts.Get(kAppFont14);
    if (canvas == nullptr || text == nullptr || !font->IsCreated()) return pen;
    const size_t n = std::strlen(text);
    uint32_t current = colour;
    WChar glyph, shadow;
    // The start is worked out from 8 pixels a byte before anything is drawn, so the centring does
    // not depend on the real glyph widths.
    int lineStart = CentredStart(x, width, ColorTextVisibleLength(text), 8);
    pen.x = lineStart;
    // The backing goes behind a finished line, translucent; its own user value is kept.
    auto layBacking = [&]() {
        if (backing == nullptr) return;
        uint32_t saved = backing->GetUserData();
        backing->SetUserData(100);
        for (int bx = lineStart; bx < pen.x; bx += 16) Draw(canvas, backing, bx, pen.y, kDrawAlpha);
        backing->SetUserData(saved);
    };
    auto finishLine = [&](size_t next) {
        // Must come before the pen and lineStart change, since layBacking reads the extent of the
        // finished line from them.
        layBacking();
        pen.y += 16;
        // Centres the next line by what is left up to its newline, so a wrapped remainder is
        // measured from its own first byte.
        lineStart = CentredStart(x, width, ColorTextVisibleLength(text + next), 8);
        pen.x = lineStart;
    };
    size_t i = 0;
    while (i < n) {
        if (SkipCode(text, n, i, current, colour)) continue;
        if (text[i] == '\n') {
            ++i;
            finishLine(i);
            continue;
        }
        uint32_t code = 0;
        i += static_cast<size_t>(NextTextCode(text, n, i, &code));
        glyph.Create(font, code, Rgb888To565(current));
        shadow.Create(font, code, 0);
        Draw(canvas, &glyph, pen.x, pen.y, 1);
        Draw(canvas, &shadow, pen.x + 1, pen.y + 1, 1);
        pen.x += glyph.GetWidth();
        if (width >= 1 && pen.x >= x + width - 16) finishLine(i);
    }
    // A text that ends with a newline or exactly at a wrap leaves an empty last line, which gets
    // no backing.
    if (pen.x > lineStart) layBacking();
    return pen;
}

// Writes a scaled copy of the glyph into glyphFont's own image of the same code and draws that at
// the canvas's current position. Returns the width to advance by, or 0 when nothing was drawn.
int DrawGlyphAlpha(WCanvas* canvas, WFont* font, WFont* glyphFont, uint32_t code, uint32_t colour, int alpha) {
    if (canvas == nullptr || font == nullptr || glyphFont == nullptr) return 0;
    const WGlyph* src = font->GetChar(code);
    WGlyph* dst = glyphFont->GetChar(code);
    if (src == nullptr || dst == nullptr) return 0;
    // If both fonts are the same, source and target are one image, and scaling it in place would
    // fade it further with every call.
    if (src != dst) CopyScaled(*src, *dst, alpha);
    WChar glyph;
    glyph.Create(glyphFont, code, Rgb888To565(colour));
    canvas->Draw(&glyph, 1);
    return glyph.GetWidth();
}

namespace {

// DrawFadingText's walk; put(glyph, colour, x, y) is given each scaled glyph and its shadow
// in drawing order.
template <typename Put>
TextPen WalkFadingText(int x, int y, WFont* glyphFont, WFont* scratchFont, const char* text, uint32_t colour,
                       int width, int alpha, Put put) {
    TextPen pen{x, y};
    char copy[1024] = {};
    // At most 1023 bytes are copied into a cleared buffer, so the text stays terminated and
    // anything longer is cut.
    std::strncpy(copy, text, sizeof copy - 1);
    const size_t n = std::strlen(copy);
    const uint32_t caller = colour & 0xFFFFFF;
    uint32_t current = caller;
    pen.x = CentredStart(x, width, ColorTextVisibleLength(copy), 10);
    WChar glyph, shadow;
    size_t i = 0;
    while (i < n) {
        if (SkipCode(copy, n, i, current, caller)) continue;
        uint32_t code = 0;
        i += static_cast<size_t>(NextTextCode(copy, n, i, &code));
        const WGlyph* src = glyphFont->GetChar(code);
        WGlyph* dst = scratchFont->GetChar(code);
        // A missing glyph ends the text here, unlike in the stamp walks, which go on with the next
        // character.
        if (src == nullptr || dst == nullptr) break;
        if (src != dst) CopyScaled(*src, *dst, alpha);
        glyph.Create(scratchFont, code, Rgb888To565(current));
        shadow.Create(scratchFont, code, 0);
        // put has to draw or copy the glyph at once: the scratch image is rewritten when the same
        // character comes again, perhaps with another alpha.
        put(glyph, pen.x, pen.y);
        put(shadow, pen.x + 1, pen.y + 1);
        pen.x += glyph.GetWidth();
        // There is no margin, so the last character of a line may reach beyond the width. The test
        // i < n keeps the returned pen on the last line when the text ends right at the edge.
        if (pen.x >= x + width && i < n) {
            pen.x = CentredStart(x, width, ColorTextVisibleLength(copy + i), 10);
            pen.y += glyphFont->GetHeight() + 2;
        }
    }
    return pen;
}

}  // namespace

TextPen DrawFadingText(WCanvas* canvas, int x, int y, WFont* glyphFont, WFont* scratchFont, const char* text,
                       uint32_t colour, int width, int alpha) {
    if (canvas == nullptr || glyphFont == nullptr || scratchFont == nullptr || text == nullptr) return TextPen{x, y};
    return WalkFadingText(x, y, glyphFont, scratchFont, text, colour, width, alpha,
                          [&](WChar& c, int px, int py) { Draw(canvas, &c, px, py, 0); });
}

// text must not be null. The fonts are dereferenced only once they equal the kept ones, which are
// not null while made_ is set.
bool FadingTextPicture::MadeFrom(const char* text, WFont* glyphFont, WFont* scratchFont, uint32_t colour, int width,
                                 int alpha) const {
    return made_ && glyphFont == glyphFont_ && scratchFont == scratchFont_ && colour == colour_ && width == width_ &&
           alpha == alpha_ && glyphFont->ImagesVersion() == glyphVersion_ &&
           scratchFont->ImagesVersion() == scratchVersion_ && text_ == text;
}

void FadingTextPicture::Make(const char* text, WFont* glyphFont, WFont* scratchFont, uint32_t colour, int width,
                             int alpha) {
    pieces_.clear();
    coverage_.clear();
    // Null input leaves an empty picture that MadeFrom never accepts, so the next request builds
    // it again.
    made_ = glyphFont != nullptr && scratchFont != nullptr && text != nullptr;
    if (!made_) return;
    text_ = text;
    glyphFont_ = glyphFont;
    scratchFont_ = scratchFont;
    glyphVersion_ = glyphFont->ImagesVersion();
    scratchVersion_ = scratchFont->ImagesVersion();
    colour_ = colour;
    width_ = width;
    alpha_ = alpha;
    WalkFadingText(0, 0, glyphFont, scratchFont, text, colour, width, alpha, [&](WChar& c, int px, int py) {
        // What WChar::DrawFunc draws of the glyph as it is now: its rows of coverage.
        const WGlyph* g = c.Glyph();
        // Every kept piece has exactly width times height bytes of coverage; DrawFunc relies on
        // this when it computes where a row starts.
        if (g == nullptr || g->width <= 0 || g->coverage.size() != static_cast<size_t>(g->width) * g->height) return;
        // coverage_.size() is read before the bytes are appended and so is the offset of this
        // glyph's first byte: two glyphs of 10 x 12 start at 0 and 120.
        pieces_.push_back({px + g->left, py + g->top, g->width, g->height, c.GetColour(), coverage_.size()});
        // The bytes are copied because the scratch glyph they come from is overwritten by later
        // fading text.
        coverage_.insert(coverage_.end(), g->coverage.begin(), g->coverage.end());
    });
}

void FadingTextPicture::DrawFunc(WDrawTarget& target, int x, int y, int /*style*/) const {
    for (const Piece& p : pieces_) {
        const int ox = x + p.x, oy = y + p.y;
        // Keeps to the rows inside the clip: a piece 20 high at 95 with a clip from 100 to 110
        // gives rows 5 to 14. A piece wholly outside gives r0 >= r1 and draws nothing.
        const int r0 = std::max(0, target.ClipY0() - oy), r1 = std::min(p.h, target.ClipY1() - oy);
        for (int row = r0; row < r1; ++row)
            target.FillMasked(ox, oy + row, coverage_.data() + p.at + static_cast<size_t>(row) * p.w, p.w, p.colour);
    }
}

void DrawKeptFadingText(WCanvas* canvas, int x, int y, WFont* glyphFont, WFont* scratchFont, const char* text,
                        uint32_t colour, int width, int alpha, FadingTextPicture& kept) {
    if (canvas == nullptr || glyphFont == nullptr || scratchFont == nullptr || text == nullptr) return;
    // The picture is built from the origin, so moving the text costs nothing, while a running fade
    // makes it anew at each change of alpha.
    if (!kept.MadeFrom(text, glyphFont, scratchFont, colour, width, alpha))
        kept.Make(text, glyphFont, scratchFont, colour, width, alpha);
    if (kept.IsValid()) canvas->SetPos(x, y)->Draw(&kept, 0);
}

namespace {

// Draws one line without reading colour codes or newlines and without wrapping; at most 1023 bytes
// are used. As in the fading walk, a missing glyph ends the text.
TextPen DrawFadedLine(WCanvas* canvas, WFont* font, WFont* scratch, int x, int y, const char* text, uint32_t colour,
                      int alpha) {
    TextPen pen{x, y};
    if (canvas == nullptr || text == nullptr || !font->IsCreated() || !scratch->IsCreated()) return pen;
    const size_t n = strnlen(text, 1023);
    WChar glyph;
    size_t i = 0;
    while (i < n) {
        uint32_t code = 0;
        i += static_cast<size_t>(NextTextCode(text, n, i, &code));
        const WGlyph* src = font->GetChar(code);
        WGlyph* dst = scratch->GetChar(code);
        if (src == nullptr || dst == nullptr) break;
        if (src != dst) CopyScaled(*src, *dst, alpha);
        glyph.Create(scratch, code, Rgb888To565(colour & 0xFFFFFF));
        Draw(canvas, &glyph, pen.x, pen.y, 0);
        pen.x += glyph.GetWidth();
    }
    return pen;
}

}  // namespace

TextPen DrawFadedText18(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour, int alpha) {
    // This size and the 14 one use different scratch fonts, so they do not overwrite each other's
    // scaled images.
    return DrawFadedLine(canvas, fonts.Get(kAppFont18Bold), fonts.Get(kAppFontFadeScratch2), x, y, text, colour, alpha);
}

TextPen DrawFadedText14(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour, int alpha) {
    return DrawFadedLine(canvas, fonts.Get(kAppFont14), fonts.Get(kAppFontFadeScratch1), x, y, text, colour, alpha);
}

namespace {

TextPen DrawPlainLine(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour,
                      bool convert) {
    TextPen pen{x, y};
    WFont* font = fonts.Get(kAppFontDefault);
    if (canvas == nullptr || text == nullptr || !font->IsCreated()) return pen;
    char copy[100] = {};
    // The conversion works in place, so it needs a copy of the caller's text. The copy holds 99
    // bytes and the zero the initialiser left behind them; longer text is cut.
    std::strncpy(copy, text, 99);
    if (convert && TraditionalDisplay()) ToBig5InPlace(copy);
    canvas->SetPos(x, y);
    pen.x += font->Draw(canvas, copy, Rgb888To565(colour), 1);
    return pen;
}

}  // namespace

TextPen DrawPlainText(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour) {
    return DrawPlainLine(canvas, fonts, x, y, text, colour, true);
}

// Hands the bytes on unconverted, so in the traditional mode the text must already be in Big5.
TextPen DrawShownPlainText(WCanvas* canvas, AppFonts& fonts, int x, int y, const char* text, uint32_t colour) {
    return DrawPlainLine(canvas, fonts, x, y, text, colour, false);
}

namespace {

// The outline image of a character, made in the outline font's cache the first time.
const WGlyph* OutlineOf(WFont* glyphFont, WFont* outlineFont, uint32_t code) {
    WGlyph* outline = outlineFont->IsCached(code) ? outlineFont->GetChar(code) : nullptr;
    // Being cached is not enough, since the image may still be an ordinary glyph; only the tag
    // shows that it holds an outline.
    if (outline != nullptr && outline->tag == kTagOutline) return outline;
    const WGlyph* src = glyphFont->GetChar(code);
    outline = outlineFont->GetWiderChar(code);
    if (src == nullptr || outline == nullptr) return nullptr;
    const int w = src->width, h = src->height;
    outline->left = src->left;
    outline->top = src->top;
    // One pixel is added on each side, so a 6 x 12 glyph gets an 8 x 14 outline. left and top stay
    // those of the source, which is why the drawers place the outline at x - 1 and y - 1.
    outline->width = w + 2;
    outline->height = h + 2;
    outline->coverage.assign(static_cast<size_t>(w + 2) * (h + 2), 0);
    // A level of 0 would make the marks count as uncovered, so 16 takes its place.
    const auto level = static_cast<uint8_t>(outlineFont->GetLevel() ? outlineFont->GetLevel() : 16);
    auto covered = [&](int sx, int sy) { return sx >= 0 && sy >= 0 && sx < w && sy < h && src->Row(sy)[sx] != 0; };
    // Source pixel (sx, sy) is (sx + 1, sy + 1) of the outline image.
    auto mark = [&](int sx, int sy) { outline->Row(sy + 1)[sx + 1] = level; };
    // Each covered pixel marks its uncovered neighbours on the four sides, not the diagonal ones.
    // A lone pixel at (0, 0) marks (0, 1), (2, 1), (1, 0) and (1, 2) of the outline image. The
    // glyph's own pixels stay 0, so only the ring is drawn.
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            if (!covered(sx, sy)) continue;
            if (!covered(sx - 1, sy)) mark(sx - 1, sy);
            if (!covered(sx + 1, sy)) mark(sx + 1, sy);
            if (!covered(sx, sy - 1)) mark(sx, sy - 1);
            if (!covered(sx, sy + 1)) mark(sx, sy + 1);
        }
    outline->tag = kTagOutline;
    outline->Touch();
    return outline;
}

// The walk of outlined text: glyph(code, x) draws or keeps the character and its outline
// with the pen at (x, y) and returns the glyph's advance.
template <typename Glyph>
int WalkOutlinedText(const char* text, int x, Glyph glyph) {
    const size_t n = std::strlen(text);
    // SkipCode needs a colour to update, but outlined text has a single colour, so codes are
    // stepped over without effect.
    uint32_t ignored = 0;
    size_t i = 0;
    while (i < n) {
        if (SkipCode(text, n, i, ignored, 0)) continue;
        uint32_t code = 0;
        i += static_cast<size_t>(NextTextCode(text, n, i, &code));
        // The 2 extra pixels hold the outlines of both neighbours: glyphs 6 wide stand at 0 and 8,
        // and their outlines cover -1 to 6 and 7 to 14 without touching.
        x += glyph(code, x) + 2;
    }
    return x;
}

}  // namespace

// Draws only the outline, in colour value 0, at the canvas's current position; the caller draws
// the glyph itself. A WChar passed in is left holding the outline character.
void DrawOutlinedGlyph(WCanvas* canvas, WChar* glyph, WFont* glyphFont, WFont* outlineFont, uint32_t code,
                       uint16_t pixel) {
    if (canvas == nullptr || glyphFont == nullptr || outlineFont == nullptr) return;
    if (OutlineOf(glyphFont, outlineFont, code) == nullptr) return;
    WChar own;
    WChar* g = glyph != nullptr ? glyph : &own;
    g->Create(outlineFont, code, 0);
    canvas->Draw(g, 0);
    (void)pixel;
}

TextPen DrawOutlinedTextByGlyph(WCanvas* canvas, AppFonts& fonts, const char* text, int x, int y, uint16_t pixel) {
    WFont* font = fonts.Get(kAppFontOutlineGlyph);
    WFont* outlineFont = fonts.Get(kAppFontOutline);
    if (canvas == nullptr || text == nullptr || !font->IsCreated()) return TextPen{x, y};
    WChar glyph;
    const int end = WalkOutlinedText(text, x, [&](uint32_t code, int px) {
        glyph.Create(font, code, pixel);
        Draw(canvas, &glyph, px, y, 1);
        // Moves the pen one pixel up and left, so the border of the outline image surrounds the
        // glyph just drawn.
        canvas->SetPos(px - 1, y - 1);
        DrawOutlinedGlyph(canvas, nullptr, font, outlineFont, code, pixel);
        return glyph.GetWidth();
    });
    return TextPen{end, y};
}

namespace {
// An outlined text's glyphs, each with its outline behind it, into a stamp; returns its end.
int AddOutlinedText(TextStamp::Builder& builder, WFont* font, WFont* outlineFont, const char* text, uint16_t pixel) {
    return WalkOutlinedText(text, 0, [&](uint32_t code, int px) {
        const std::shared_ptr<WGlyph> g = font->SharedChar(code);
        if (g == nullptr) return 0;
        builder.Add(*g, px, 0, pixel);
        // Without the outline font the text is still stamped, just with no outlines.
        if (outlineFont->IsCreated()) {
            if (const WGlyph* outline = OutlineOf(font, outlineFont, code)) builder.Add(*outline, px - 1, -1, 0);
        }
        return g->advance;
    });
}
}  // namespace

TextPen DrawOutlinedText(WCanvas* canvas, AppFonts& fonts, const char* text, int x, int y, uint16_t pixel,
                         TextStampMemo* memo) {
    WFont* font = fonts.Get(kAppFontOutlineGlyph);
    WFont* outlineFont = fonts.Get(kAppFontOutline);
    if (canvas == nullptr || text == nullptr || !font->IsCreated()) return TextPen{x, y};
    if (!g_textStamps.load(std::memory_order_relaxed)) return DrawOutlinedTextByGlyph(canvas, fonts, text, x, y, pixel);
    // Both fonts are in the key because the stamp holds images from both. The 16-bit pixel takes
    // the place of the colour.
    const TextStamp* stamp = Stamps().Get(StampKey('o', font, outlineFont, pixel, text), [&] {
        TextStamp::Builder builder;
        const int end = AddOutlinedText(builder, font, outlineFont, text, pixel);
        return builder.Finish(end, 0);
    }, false, memo);
    if (stamp == nullptr) return DrawOutlinedTextByGlyph(canvas, fonts, text, x, y, pixel);
    DrawStamp(canvas, *stamp, x, y);
    return TextPen{x + stamp->PenX(), y};
}

namespace {
// Bytes of all stamps held by OwnedStamp objects. Reset is where they are added and taken off, so
// stamp_ must not be replaced with another stamp in any way that leaves the old one counted.
std::atomic<size_t> g_keptTextBytes{0};
}  // namespace

size_t KeptTextBytes() { return g_keptTextBytes.load(std::memory_order_relaxed); }

OwnedStamp& OwnedStamp::operator=(OwnedStamp&& other) noexcept {
    if (this != &other) {
        // Gives back the bytes of the stamp held so far. Those of the stamp taken over stay
        // counted, since only its owner changes.
        Reset(nullptr);
        stamp_ = std::move(other.stamp_);
    }
    return *this;
}

// Takes over the stamp and frees the one held before. The new one is dropped when it would exceed
// the budget, so callers must test for null afterwards and draw in another way.
void OwnedStamp::Reset(std::unique_ptr<TextStamp> stamp) {
    if (stamp_ != nullptr) g_keptTextBytes.fetch_sub(stamp_->Bytes(), std::memory_order_relaxed);
    stamp_.reset();
    if (stamp == nullptr) return;
    const size_t bytes = stamp->Bytes();
    // Adding first and testing the sum keeps two threads from both claiming the same remaining
    // room; a refused claim is taken back at once.
    if (g_keptTextBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes > kKeptTextBudget) {
        g_keptTextBytes.fetch_sub(bytes, std::memory_order_relaxed);
        return;
    }
    stamp_ = std::move(stamp);
}

namespace {
std::atomic<uint64_t> g_platesMade{0};
}  // namespace

uint64_t NamePlate::Made() { return g_platesMade.load(std::memory_order_relaxed); }

bool NamePlate::MadeFrom(const char* name, uint16_t pixel, const char* title, int titleDx, uint32_t titleColour,
                         const WFont* const (&fonts)[3]) const {
    // The position is left out because the picture is relative to it. titleDx is compared since it
    // moves the title within the picture.
    if (!made_ || pixel != pixel_ || titleColour != titleColour_ || titleDx != titleDx_) return false;
    for (int i = 0; i < 3; ++i)
        if (fonts[i] != fonts_[i] || fonts[i]->ImagesVersion() != versions_[i]) return false;
    return name_ == name && title_ == title;
}

void NamePlate::Draw(WCanvas* canvas, AppFonts& fonts, const char* name, int x, int y, uint16_t pixel,
                     const char* title, int titleDx, uint32_t titleColour) {
    // Cleared first, so that NoteSource cannot tie its bytes to a plate this call did not draw
    // from the stamp.
    stamped_ = false;
    if (canvas == nullptr || name == nullptr || title == nullptr) return;
    WFont* font = fonts.Get(kAppFontOutlineGlyph);
    WFont* outlineFont = fonts.Get(kAppFontOutline);
    WFont* titleFont = fonts.Get(kAppFont14);
    const WFont* const used[3] = {font, outlineFont, titleFont};
    const bool stamps = g_textStamps.load(std::memory_order_relaxed) && font->IsCreated() && titleFont->IsCreated();
    if (stamps && !MadeFrom(name, pixel, title, titleDx, titleColour, used)) {
        // The inputs are recorded even if no stamp comes out of it, so a plate that cannot be
        // stamped is not tried again until something changes.
        made_ = true;
        name_ = name;
        title_ = title;
        pixel_ = pixel;
        titleColour_ = titleColour;
        titleDx_ = titleDx;
        for (int i = 0; i < 3; ++i) {
            fonts_[i] = used[i];
            versions_[i] = used[i]->ImagesVersion();
        }
        // The noted source belongs to the previous picture; if it were kept, DrawSame would draw
        // the new plate for the old data.
        sourceBytes_ = 0;
        // The name's glyphs and outlines first, as DrawOutlinedText's stamp, then the title's
        // as DrawColorLine14's: the builder keeps an earlier pixel in front.
        TextStamp::Builder builder;
        AddOutlinedText(builder, font, outlineFont, name, pixel);
        if (title[0] != 0) {
            // The title starts at (titleDx, 14), the same place the fallback below gives it, so
            // both ways of drawing line up.
            WalkColorText(titleDx, 14, title, titleColour, 0, 16, 16, false, [&](uint32_t code, int px, int py, uint16_t p) {
                const std::shared_ptr<WGlyph> g = titleFont->SharedChar(code);
                if (g == nullptr) return 0;
                builder.Add(*g, px, py, p);
                return g->advance;
            });
        }
        // Nobody reads the end of the pen from a plate, so it is given as 0, 0. Reset may refuse
        // the stamp, which the next test catches.
        stamp_.Reset(builder.Finish(0, 0));
        g_platesMade.fetch_add(1, std::memory_order_relaxed);
    }
    // stamps is asked again because MadeFrom was skipped when it is false, and the stamp held may
    // then belong to other input.
    if (stamps && stamp_ != nullptr) {
        DrawStamp(canvas, *stamp_, x, y);
        stamped_ = true;
        return;
    }
    DrawOutlinedText(canvas, fonts, name, x, y, pixel, &nameMemo);
    if (title[0] != 0) DrawColorLine14(canvas, fonts, x + titleDx, y + 14, title, titleColour, &titleMemo);
}

// Call it after Draw with the raw data the plate came from. If Draw used no stamp or the data is
// larger than kSourceBytes, nothing is noted, and DrawSame returns false for any size above 0.
void NamePlate::NoteSource(const void* source, size_t bytes, int dx) {
    sourceBytes_ = 0;
    if (!stamped_ || bytes == 0 || bytes > kSourceBytes) return;
    std::memcpy(source_, source, bytes);
    sourceBytes_ = bytes;
    sourceDx_ = dx;
}

// Repeats the last stamped plate without building its name and title again. On false nothing was
// drawn, and the caller has to go through Draw.
bool NamePlate::DrawSame(WCanvas* canvas, AppFonts& fonts, const void* source, size_t bytes, int x, int y) {
    // The sizes are compared before memcmp, so it never reads past the noted bytes. The comparison
    // covers every byte, so padding in the source counts as well.
    if (canvas == nullptr || bytes != sourceBytes_ || stamp_ == nullptr || std::memcmp(source, source_, bytes) != 0 ||
        !g_textStamps.load(std::memory_order_relaxed))
        return false;
    const int used[3] = {kAppFontOutlineGlyph, kAppFontOutline, kAppFont14};
    for (int i = 0; i < 3; ++i) {
        const WFont* font = fonts.Get(used[i]);
        // The same data gives another picture once a font's images have changed, so the versions
        // are checked here too.
        if (font != fonts_[i] || font->ImagesVersion() != versions_[i]) return false;
    }
    // Draw stamps only with these two created.
    if (!fonts_[0]->IsCreated() || !fonts_[2]->IsCreated()) return false;
    // Adds the offset given to NoteSource, so x here is the source's position, not that of the
    // plate.
    DrawStamp(canvas, *stamp_, x + sourceDx_, y);
    return true;
}

namespace {
std::atomic<uint64_t> g_keptTextsMade{0};
}  // namespace

uint64_t KeptText::Made() { return g_keptTextsMade.load(std::memory_order_relaxed); }

void KeptShadowedText::Draw(WCanvas* canvas, WFont* font, int x, int y, const char* s, uint32_t colour,
                            uint32_t shadowColour, int lineStep, int margin) {
    // The text goes before its shadow, in the same front-first order as DrawShadowedText14. Each
    // has its own kept stamp, so a new shadow colour leaves the text's stamp alone.
    text.Draw(canvas, font, x, y, s, colour, 0, lineStep, margin);
    shadow.Draw(canvas, font, x + 1, y + 1, s, shadowColour, 0, lineStep, margin);
}

// to_chars writes no terminator, so the last byte is held back for the zero. The longest value,
// -2147483648, takes 11 characters, so there is always room.
const char* DecimalText(char (&out)[16], int32_t value) {
    *std::to_chars(out, out + sizeof out - 1, value).ptr = 0;
    return out;
}

TextPen KeptText::Draw(WCanvas* canvas, WFont* font, int x, int y, const char* text, uint32_t colour, int wrapWidth,
                       int lineStep, int margin) {
    if (canvas == nullptr || font == nullptr || text == nullptr) return TextPen{x, y};
    if (!g_textStamps.load(std::memory_order_relaxed) || !font->IsCreated())
        return DrawColorTextWith(canvas, font, x, y, text, colour, wrapWidth, lineStep, margin);
    // x and y are not compared, so a moving text keeps its stamp. The text is compared last, after
    // the cheaper tests.
    if (!made_ || font != font_ || colour != colour_ || wrapWidth != wrapWidth_ || lineStep != lineStep_ ||
        margin != margin_ || font->ImagesVersion() != version_ || text_ != text) {
        // Set whether or not a stamp results. A text that gets none is drawn by the fallback
        // below, without building again until an input changes.
        made_ = true;
        text_ = text;
        font_ = font;
        version_ = font->ImagesVersion();
        colour_ = colour;
        wrapWidth_ = wrapWidth, lineStep_ = lineStep, margin_ = margin;
        stamp_.Reset(MakeColorTextStamp(font, text, colour, wrapWidth, lineStep, margin, false));
        g_keptTextsMade.fetch_add(1, std::memory_order_relaxed);
    }
    if (stamp_ == nullptr) return DrawColorTextWith(canvas, font, x, y, text, colour, wrapWidth, lineStep, margin);
    DrawStamp(canvas, *stamp_, x, y);
    // The stamp's pen is relative to the origin it was built from, so the position is added to
    // give the same end as the walk.
    return TextPen{x + stamp_->PenX(), y + stamp_->PenY()};
}
