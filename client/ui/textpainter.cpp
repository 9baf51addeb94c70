/*
 * Measures and draws strings whose characters take one or two bytes. The unclipped methods turn a
 * right or centre anchor into a left start and end in DrawLeft. The clipped ones choose how many
 * leading bytes to drop, then DrawLeftClipped finds the last character that fits and passes a byte
 * range to DrawRange. ShadowTextPainter has its own DrawRange, which adds offset copies in the
 * shadow colour. ColorPulse is separate: it makes a colour brighter and darker in small steps and
 * puts the saved one back when stopped.
 */
#include "ui/textpainter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/wcanvas.h"

namespace {

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

// Fills one entry per byte, not per character, so that callers can walk by byte index; both arrays
// need length entries. A two-byte character has its width on the first byte, and 0 with a trail
// mark on the second. An 8-wide single byte followed by a 16-wide pair gives widths 8, 16, 0,
// trail 0, 0, 1 and total 24.
int TextPainter::Measure(WFont* font, const char* text, int length, int* widths, uint8_t* trail, int* lastWidth) {
    int total = 0, i = 0;
    uint32_t code = 0;
    while (int len = NextTextCode(text, static_cast<size_t>(length), static_cast<size_t>(i), &code)) {
        int w = font->CharAdvance(code);
        widths[i] = w;
        trail[i] = 0;
        if (len == 2) {
            widths[i + 1] = 0;
            trail[i + 1] = 1;
        }
        total += w;
        // Overwritten for each character, so the last one remains; for an empty text it is not
        // touched and the caller must preset it.
        if (lastWidth) *lastWidth = w;
        i += len;
    }
    return total;
}

int TextPainter::DrawGlyph(WCanvas* canvas, WChar* glyph, int x, int y, int alpha, WFont* font, uint32_t code,
                           uint32_t colour) {
    // The glyph carries the alpha to the canvas as user data, so it has to be set before the draw.
    glyph->SetUserData(static_cast<uint32_t>(std::clamp(alpha, 0, 255)));
    canvas->SetPos(x, y)->Draw(glyph, alpha == 255 ? kDrawNormal : kDrawAlpha);
    return kPaintDone;
}

int TextPainter::DrawLeft(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int alpha,
                          uint32_t colour) {
    // Pick runs before the null test because callers such as FramedTextCtrl pass a null font.
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    if (text[0] == '\0') return kPaintDone;
    uint16_t pixel = PainterPixel(Resolve(colour));
    // Opaque text goes to the font in one call, the only place where mode is used. Blended text
    // takes the loop below, since the alpha travels with each glyph.
    if (alpha == 255) {
        canvas->SetPos(x, y);
        font->Draw(canvas, text, pixel, mode);
        return kPaintDone;
    }
    WChar glyph;
    uint32_t code = 0;
    size_t i = 0;
    // The length is not measured here, so the largest size is passed and a zero result ends the
    // loop.
    while (int len = NextTextCode(text, static_cast<size_t>(-1), i, &code)) {
        glyph.Create(font, code, pixel);
        DrawGlyph(canvas, &glyph, x, y, alpha, font, code, colour);
        x += glyph.GetWidth();
        i += static_cast<size_t>(len);
    }
    return kPaintDone;
}

int TextPainter::DrawRight(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int alpha,
                           uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    // A right anchor of 200 and a text 50 wide give a start at 150.
    return DrawLeft(canvas, font, text, x - font->TextWidth(text), y, mode, alpha, colour);
}

int TextPainter::DrawCentred(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int alpha,
                             uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    return DrawLeft(canvas, font, text, x - (font->TextWidth(text) >> 1), y, mode, alpha, colour);
}

// first and last are byte indexes, both included, and a last beyond the end is lowered. first must
// be the start of a character, or a pair would be read from its second byte.
int TextPainter::DrawRange(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int spare,
                           int first, int last, int alpha, uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    int n = Length(text);
    if (first < 0 || first >= n) return kPaintNoText;
    last = std::min(last, n - 1);
    uint16_t pixel = PainterPixel(Resolve(colour));
    WChar glyph;
    uint32_t code = 0;
    int i = first;
    while (i <= last) {
        int len = NextTextCode(text, static_cast<size_t>(n), static_cast<size_t>(i), &code);
        // Without this exit a zero length would leave i where it is and the loop would not end.
        if (len == 0) break;
        glyph.Create(font, code, pixel);
        DrawGlyph(canvas, &glyph, x, y, alpha, font, code, colour);
        x += glyph.GetWidth();
        i += len;
    }
    return kPaintDone;
}

int TextPainter::DrawLeftClipped(WCanvas* canvas, WFont* font, const char* text, int x, int y, int width, int mode,
                                 int alpha, int first, uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    int n = Length(text);
    // An empty text with first at 0 counts as drawn; any other start outside the text is refused.
    if (first < 0 || first > n - 1) return n == 0 && first == 0 ? kPaintDone : kPaintNoText;
    int sum = 0, end = -1, i = first;
    uint32_t code = 0;
    while (int len = NextTextCode(text, static_cast<size_t>(n), static_cast<size_t>(i), &code)) {
        int w = font->CharAdvance(code);
        // Keeps 3 pixels spare and the test is strict: with glyphs 10 wide, a width of 43 takes
        // three, since 30 + 10 + 3 is not below 43, and a width of 44 takes four.
        if (!(sum + w + 3 < width)) break;
        sum += w;
        // Points at the last byte of the character, so a pair stays whole.
        end = i + len - 1;
        i += len;
    }
    // No room for even one character is not an error.
    if (end < first) return kPaintDone;
    return DrawRange(canvas, font, text, x, y, mode, 0, first, end, alpha, colour);
}

int TextPainter::DrawRightClipped(WCanvas* canvas, WFont* font, const char* text, int x, int y, int width,
                                  int mode, int alpha, uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    int n = Length(text);
    if (n == 0) return kPaintDone;
    std::vector<int> widths(static_cast<size_t>(n), 0);
    std::vector<uint8_t> trailBytes(static_cast<size_t>(n), 0);
    uint8_t* trail = trailBytes.data();
    int total = Measure(font, text, n, widths.data(), trail, nullptr);
    // m is the gap left of the text, negative when the text is too long. Leading characters are
    // dropped until it is at least 1; the trail test drops both halves of a pair. With width 50
    // and eight glyphs 10 wide, m goes from -30 to 10 and k is 4, so the last four start at x - 40
    // and end at x. If all are dropped, k equals n and the call below returns kPaintNoText.
    int m = width - total;
    int k = 0;
    while (k < n && (m < 1 || trail[k])) {
        m += widths[static_cast<size_t>(k)];
        ++k;
    }
    return DrawLeftClipped(canvas, font, text, x + m - width, y, width, mode, alpha, k, colour);
}

int TextPainter::DrawCentredClipped(WCanvas* canvas, WFont* font, const char* text, int x, int y, int width,
                                    int mode, int alpha, uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    int n = Length(text);
    if (n == 0) return kPaintDone;
    std::vector<int> widths(static_cast<size_t>(n), 0);
    std::vector<uint8_t> trailBytes(static_cast<size_t>(n), 0);
    uint8_t* trail = trailBytes.data();
    int lastWidth = 0;
    int total = Measure(font, text, n, widths.data(), trail, &lastWidth);
    int half = lastWidth >> 1;
    int l = (width - total) >> 1;
    int k = 0;
    // Drops leading characters until the gap exceeds half the last character's width. With width
    // 50 and eight glyphs 10 wide, l goes -15, -5, 5, 15 and k is 3, because 5 is not above half =
    // 5.
    while (k < n && (l <= half || trail[k])) {
        l += widths[static_cast<size_t>(k)];
        ++k;
    }
    // Keeps the remaining glyphs where they would stand in the unclipped text: in that example x -
    // 40 + 15 + 15 = x - 10, the place of the fourth glyph. When nothing is dropped the last two
    // terms cancel out, apart from rounding.
    int start = (x - (total >> 1)) + ((total - width) >> 1) + l;
    return DrawLeftClipped(canvas, font, text, start, y, width, mode, alpha, k, colour);
}

// ---- ShadowTextPainter ----

int ShadowTextPainter::DrawRange(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int spare,
                                 int first, int last, int alpha, uint32_t colour) {
    font = Pick(font);
    if (text == nullptr || canvas == nullptr || font == nullptr) return kPaintNoText;
    int n = Length(text);
    if (n == 0) return kPaintDone;
    if (first < 0 || first >= n) return kPaintNoText;
    last = std::min(last, n - 1);
    WChar glyph;
    uint32_t code = 0;
    // Draws the whole range once in one font and colour. px and py are copies, so each pass starts
    // from its own origin.
    auto pass = [&](WFont* f, uint16_t pixel, int px, int py, bool front) {
        int i = first;
        while (i <= last) {
            int len = NextTextCode(text, static_cast<size_t>(n), static_cast<size_t>(i), &code);
            if (len == 0) break;
            glyph.Create(f, code, pixel);
            // The shadow branch names the base DrawGlyph, so an override of it can affect only the
            // front pass.
            if (front)
                DrawGlyph(canvas, &glyph, px, py, alpha, f, code, colour);
            else
                TextPainter::DrawGlyph(canvas, &glyph, px, py, alpha, f, code, shadowColour_);
            px += glyph.GetWidth();
            i += len;
        }
    };
    pass(font, PainterPixel(Resolve(colour)), x, y, true);
    if (stepX_ != 0) {
        // Offsets are in 1/256 pixel, so fractions add up across copies: a stepX_ of 384 gives
        // shifts of 1, 3 and 4 pixels.
        for (int ex = stepX_, ey = stepY_; MoreCopies(ex, ey); ex += stepX_, ey += stepY_)
            pass(shadowFont_, PainterPixel(shadowColour_), x + (ex >> 8), y + (ey >> 8), false);
    }
    return kPaintDone;
}

int ShadowTextPainter::DrawShadowGlyph(WCanvas* canvas, WChar* glyph, int x, int y, int alpha, WFont* font,
                                       uint32_t code, uint32_t colour) {
    if (font == nullptr || canvas == nullptr || glyph == nullptr) return kPaintNoText;
    WChar shadow;
    // Without a shadow font the glyph's own font is used, and ColorSentinel selects the stored
    // shadow colour.
    shadow.Create(shadowFont_ != nullptr ? shadowFont_ : font, code,
                  PainterPixel(colour == ColorSentinel ? shadowColour_ : colour));
    canvas->SetPos(x, y)->Draw(glyph, kDrawNormal);
    if (depthX_ > 0 || depthY_ > 0) {
        shadow.SetUserData(static_cast<uint32_t>(std::clamp(alpha, 0, 255)));
        int ex = stepX_, ey = stepY_;
        // The first copy is drawn without asking MoreCopies, which decides only on the later ones.
        do {
            canvas->SetPos(x + (ex >> 8), y + (ey >> 8))->Draw(&shadow, alpha == 255 ? kDrawNormal : kDrawAlpha);
            ex += stepX_;
            ey += stepY_;
        } while (MoreCopies(ex, ey));
    }
    // The copies may have covered the glyph, so it is drawn again on top; this has to stay after
    // the loop.
    canvas->SetPos(x, y)->Draw(glyph, kDrawNormal);
    return kPaintDone;
}

// ---- ColorPulse ----

void ColorPulse::Start() {
    // A second Start during a pulse must not replace saved_ with a half-changed colour.
    if (active_) return;
    saved_ = Get();
    counter_ = 0;
    brightening_ = true;
    active_ = true;
}

void ColorPulse::Stop() {
    // Without this test a Stop with no pulse running would bring back an old saved colour.
    if (!active_) return;
    Set(saved_);
    active_ = false;
}

void ColorPulse::Step() {
    uint32_t c = Get();
    // The direction turns before the colour changes: with period_ 3, steps 1 and 2 brighten, and
    // step 3 already darkens.
    if (++counter_ >= period_) {
        counter_ = 0;
        brightening_ = !brightening_;
    }
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int v = static_cast<int>((c >> shift) & 0xFF);
        // Each channel is limited on its own, so the way back may differ: 254 goes up to 255, then
        // down to 251. That is why Stop restores the saved colour and does not count back.
        v = brightening_ ? std::min(v + 4, 255) : std::max(v - 4, 0);
        out |= static_cast<uint32_t>(v) << shift;
    }
    // The top byte takes no part in the pulse and is carried over unchanged.
    Set(out | (c & 0xFF000000));
}
