#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/wobject.h"

class WCanvas;
class WBitmap;

// The span loops take eight pixels at a time with SSE2 where it is there, and opaque
// spans write their open runs as one copy or fill (on by default); off, every pixel goes
// one by one. The pictures are the same either way.
void SetSpanSimd(bool on);
bool SpanSimdOn();
// Masked rows of a picture go 32 pixels to a masked store where the processor has such
// stores (AVX-512 BW) and the span loops are on; off, eight at a time as the other spans.
// The same switch takes the present's passes (the box notes' blends at the frame's end,
// the copy of the changed pixels and their conversion) 32 pixels a step.
// The pictures are the same either way.
void SetSpanMaskedStores(bool on);
bool SpanMaskedStoresOn();  // on and there

// Kept draw groups (WCanvas::BeginKept) put back what they drew the frame before (on, the
// default); off, every group draws each frame, unclipped, as if it were not kept (the
// reference the pictures are compared with); checking, every group that would be put back
// draws instead, and what it leaves is compared with what the put back would have left:
// each group that differs (its key missed something its draws depend on) is counted.
enum class KeptGroups { kOff, kOn, kChecking };
void SetKeptGroups(KeptGroups mode);
KeptGroups KeptGroupsMode();
// Groups put back (while checking: those that would have been, drawn instead), those of them
// whose drawing was compared while checking (a drawing that leaves nothing to keep is not),
// and groups found to differ, since the start.
uint64_t KeptGroupsPutBack();
uint64_t KeptGroupsCompared();
uint64_t KeptGroupMismatches();

// A kept group's key made of the values its draws depend on, mixed in one after another.
class KeptKey {
public:
    KeptKey& Add(uint64_t v) {
        // splitmix64's finaliser over the running value and the next one.
        uint64_t z = (h_ ^ v) + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        h_ = z ^ (z >> 31);
        return *this;
    }
    KeptKey& Add(const void* p) { return Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    KeptKey& AddText(const char* text) {
        uint64_t word = 0;
        size_t n = 0;
        for (; text != nullptr && text[n] != 0; ++n) {
            word = word << 8 | static_cast<uint8_t>(text[n]);
            if (n % 8 == 7) Add(word), word = 0;
        }
        return Add(word).Add(n);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0x6A09E667F3BCC909ull;
};

// Where drawables put their pixels. A target is handed to WObject::DrawFunc by a canvas
// or a bitmap and clips every span to the clip rectangle.
//
// On a canvas the target is front-first: within one frame the first thing drawn at a
// pixel stays in front. Every pixel carries a state for the frame: untouched, covered
// (an opaque draw reached it; later draws are behind it and are dropped) or partly
// covered (only translucent draws reached it so far). A partly covered pixel keeps the
// colour gathered so far, already weighted, and the share of light still let through
// (T, starting at 1). A later draw of colour c and alpha a adds T*a*c and leaves
// T*(1-a); an opaque one adds T*c and closes the pixel. When the frame ends, what is
// still let through shows the picture behind (the previous frame's pixel, or the Clear
// colour when Clear was drawn last). This is the same picture as drawing the frame back
// to front with ordinary blending, without keeping any list of draws, so objects may be
// destroyed right after they were drawn.
//
// A translucent box or run of one colour (BlendRect, BlendSpan) is the common translucent
// draw (window backings, bubbles, shadows): where it reaches a pixel nothing has reached
// yet, it is not gathered but kept as a note of the box (colour, alpha and the pixels of
// one state word) and blended over the pixel when the frame ends, after everything behind
// it. The pixel stays untouched meanwhile, so what is drawn behind goes straight in.
//
// The states are two bit planes, one bit per pixel, 64 pixels a word, each row starting
// on a word: "covered" and "partly covered" (neither: untouched). A span is then handled
// a word at a time: a covered word is skipped, an untouched one written straight, and a
// frame start, Clear or frame end reads 1/8 byte per pixel instead of a byte.
//
// On a bitmap the target paints in the ordinary order: what is drawn later lies on top.
class WDrawTarget {
public:
    // Gathered colour of a partly covered pixel: channels scaled by 256, T in 0..256.
    struct Accum {
        uint16_t r, g, b, t;
    };

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool FrontFirst() const { return cov_ != nullptr; }
    // The clip rectangle, x0/y0 inclusive, x1/y1 exclusive.
    int ClipX0() const { return cx0_; }
    int ClipY0() const { return cy0_; }
    int ClipX1() const { return cx1_; }
    int ClipY1() const { return cy1_; }

    // Opaque spans: n pixels starting at (x, y).
    void PutIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette);
    void PutColours(int x, int y, const uint16_t* colours, int n);
    void Fill(int x, int y, int n, uint16_t colour);
    // Opaque where the mask is 255, nothing where it is 0, blended by the mask elsewhere
    // (a glyph row of one colour; n pixels of mask).
    void FillMasked(int x, int y, const uint8_t* mask, int n, uint16_t colour);
    // Translucent: alpha 0..255 (255 behaves as opaque, 0 draws nothing).
    void BlendSpan(int x, int y, int n, uint16_t colour, int alpha);
    // BlendSpan over the rows y..y+h-1 (a translucent box).
    void BlendRect(int x, int y, int w, int h, uint16_t colour, int alpha);
    void BlendIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha);
    void BlendColours(int x, int y, const uint16_t* colours, int n, int alpha);
    // Per-pixel alpha (0..255 each) scaled by a common alpha.
    void BlendColoursMasked(int x, int y, const uint16_t* colours, const uint8_t* alphas, int n,
                            int alpha);
    // A row's one-colour runs (a sprite row's solid and translucent runs): run k draws as
    // BlendSpan(x + at, y, n, colour, alpha * scale / 255), in order, with the row's clip
    // and state looked up once.
    struct BlendRun {
        uint16_t at, colour;
        uint8_t n, alpha;
    };
    void BlendRuns(int x, int y, const BlendRun* runs, int count, int scale);
    // BlendRuns for the rows y + r, 0 <= r < rows, of a picture: row r's runs are
    // runs[start[r]..start[r + 1]). The same notes and pixels as a BlendRuns a row, with
    // the clip and the scaled alpha found once for all of them.
    void BlendRunRows(int x, int y, int rows, const BlendRun* runs, const uint32_t* start, int scale);
    // The rows of a picture at one alpha: pixel (x + k, y + r), 0 <= k < n, is drawn as
    // BlendColours draws colours[r * stride + k] where bit k & 63 of masks[r * words + (k >> 6)]
    // is set (words = (n + 63) / 64; no bit at or past n). Up to 7 colours before and after
    // a row are read, as by PutColoursMasked. A kept sprite's pixels drawn translucent.
    void BlendColoursMaskedRows(int x, int y, int rows, const uint16_t* colours, size_t stride,
                                const uint64_t* masks, int n, int alpha);
    // A glyph row: coverage 0..255 per pixel of one colour, scaled by alpha.
    void CoverageSpan(int x, int y, const uint8_t* coverage, int n, uint16_t colour, int alpha);
    void BlendPixel(int x, int y, uint16_t colour, int alpha);
    // Additive light: colour scaled by alpha is added to what ends up behind.
    void AddSpan(int x, int y, const uint16_t* colours, int n, int alpha);
    void AddIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha);
    // Opaque pixels of a narrow row: pixel x + k (k < 64) is drawn when bit k of mask is
    // set, with palette index index[k]. One call per row of a small sprite (text).
    void PutIndexedMask(int x, int y, uint64_t mask, const uint8_t* index, const uint16_t* palette);
    // Opaque pixels of the rows of a wide picture: pixel (x + k, y + r), 0 <= k < n, is drawn
    // with colours[r * stride + k] where bit k & 63 of masks[r * words + (k >> 6)] is set
    // (words = (n + 63) / 64; no bit at or past n may be set). Whole groups of eight are
    // read, so up to 7 colours before a row and after it must be readable (they are not
    // drawn). A decoded sprite's opaque pixels in one call.
    void PutColoursMasked(int x, int y, int rows, const uint16_t* colours, size_t stride, const uint64_t* masks,
                          int n);
    // The same with codes in place of colours: the colour of code c is table[c]. Every code
    // of the rows must lie in the table (those between the pixels drawn are looked up too).
    // tableSize: the table's length when it is at most kRegisterTable, else 0; so short a
    // table is held in registers where the canvas has masked stores, 32 pixels looked up at
    // once.
    static constexpr int kRegisterTable = 256;
    void PutCodesMasked(int x, int y, int rows, const uint16_t* codes, size_t stride, const uint64_t* masks, int n,
                        const uint16_t* table, int tableSize);
    // The same with codes of one byte (a table of up to 256 colours).
    void PutCodesMasked(int x, int y, int rows, const uint8_t* codes, size_t stride, const uint64_t* masks, int n,
                        const uint16_t* table, int tableSize);
    // An opaque span of a picture drawn whole behind everything (a canvas drawn onto a
    // canvas). shown: the target's row of bits of pixels that still hold this very span's
    // colours from the frame before; those are closed without being written, and the row
    // is updated to the pixels this span now fills.
    void PutColoursOver(int x, int y, const uint16_t* colours, int n, uint64_t* shown);
    // True when every pixel of the span is known to be covered (front-first targets):
    // a draw there would change nothing. False means "maybe not".
    bool SpanCovered(int x, int y, int n) const {
        if (cov_ == nullptr) return false;
        if (y < cy0_ || y >= cy1_) return true;
        int x0 = x < cx0_ ? cx0_ : x, x1 = x + n > cx1_ ? cx1_ : x + n;
        if (x1 <= x0) return true;
        const uint64_t* row = cov_ + static_cast<size_t>(y) * words_;
        // The open pixels (the inverted word) under the span's end masks; the words
        // between them wholly.
        const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
        const uint64_t head = ~0ull << (x0 & 63), tail = ~0ull >> (63 - ((x1 - 1) & 63));
        if (w0 == w1) return (~row[w0] & head & tail) == 0;
        if ((~row[w0] & head) != 0 || (~row[w1] & tail) != 0) return false;
        for (int w = w0 + 1; w < w1; ++w)
            if (~row[w] != 0) return false;
        return true;
    }
    // Marks a rectangle as covered without drawing (front-first targets only).
    void MarkCovered(int x, int y, int w, int h);

private:
    friend class WCanvas;
    friend class WBitmap;
    WDrawTarget() = default;
    // Bits lo..hi-1 of a word (0 <= lo < hi <= 64).
    static uint64_t SpanMask(int lo, int hi) { return (~0ull >> (64 - hi)) & (~0ull << lo); }
    // Clips a span to the clip rectangle: false when nothing is left; otherwise x, n and
    // the skipped count (how many source pixels to step over) are updated.
    bool Clip(int& x, int y, int& n, int& skip) const {
        if (y < cy0_ || y >= cy1_ || n <= 0) return false;
        skip = 0;
        if (x < cx0_) {
            skip = cx0_ - x;
            x = cx0_;
            n -= skip;
        }
        if (x + n > cx1_) n = cx1_ - x;
        return n > 0;
    }
    Accum* AccumAt(size_t i);
    // Covers a partly covered pixel with an opaque colour.
    void CoverPartial(size_t i, uint16_t colour);
    // The same for the pixels of a state word: bit k closes pixel base + k with colours[k].
    void CoverPartials(size_t base, uint64_t bits, const uint16_t* colours);
    // run(p, k0, k1) writes pixels k0..k1-1 of the span to p[k0..k1-1] at once: a copy
    // or a fill instead of a pixel at a time.
    template <typename Src, typename Run>
    void PutOpaque(int x, int y, int n, Src src, Run run);
    // The shared walk of the translucent and additive spans: source(k) gives the colour
    // and the 0..256 alpha of pixel k of the span as it was asked for (before clipping).
    struct SpanPixel {
        uint16_t colour;
        int a256;
    };
    template <bool kAdditive, typename Source>
    void SpanOf(int x, int y, int n, Source source);
    // One state word of a clipped span on row y: pixels lo..hi-1 of word w, the span
    // starting at column x with source index skip.
    template <bool kAdditive, typename Source>
    void SpanWord(int y, size_t rowBase, uint64_t* cov, uint64_t* part, int w, int lo, int hi, int x, int skip,
                  Source source);
    // Eight pixels of a row from canvas column cx0 (inside the row), those of `open`,
    // `partial` of them partly covered; bit0 is cx0's bit in the state words cov and part.
    // source(cx) gives the colour and alpha at column cx.
    template <bool kAdditive, typename Source>
    void SpanGroup(size_t rowBase, int cx0, unsigned open, unsigned partial, uint64_t& cov, uint64_t& part, int bit0,
                   Source source);
    // SpanGroup with the eight colours and alphas (0..256) already in lanes (Lane: __m128i).
    template <bool kAdditive, typename Lane>
    void SpanLanes(size_t rowBase, int cx0, unsigned open, unsigned partial, uint64_t& cov, uint64_t& part, int bit0,
                   Lane c, Lane a);
    // The body of PutColoursMasked and PutCodesMasked; kStores: with 32-lane masked
    // stores; table: null for colours (cells of two bytes), else the colours of the codes.
    template <bool kStores, typename Cell>
    void PutColoursMaskedWith(int x, int y, int rows, const Cell* cells, size_t stride, const uint64_t* masks, int n,
                              const uint16_t* table, int tableSize);
    void PutColoursMaskedStores(int x, int y, int rows, const uint16_t* colours, size_t stride,
                                const uint64_t* masks, int n, const uint16_t* table, int tableSize);
    void PutCodesMaskedStores(int x, int y, int rows, const uint8_t* codes, size_t stride, const uint64_t* masks,
                              int n, const uint16_t* table, int tableSize);
    void BlendAt(int x, int y, uint16_t colour, int a256);
    // The partly covered pixels of a state word under a translucent box (BlendRect, a run
    // of BlendRunRows): they take it behind what they gathered. Out of line: few words
    // have such pixels, and the loops that note the others keep their registers.
    [[gnu::noinline]] void BoxOverPartials(int row, int wd, uint64_t partial, uint16_t colour, int a256);
    void AddAt(int x, int y, uint16_t colour, int a256);
    void PaintBlend(size_t i, uint16_t colour, int a256);
    void PaintAdd(size_t i, uint16_t colour, int a256);

    uint16_t* pixels_ = nullptr;
    uint64_t* cov_ = nullptr;   // covered bits; null: painter's order (bitmaps)
    uint64_t* part_ = nullptr;  // partly covered bits
    int words_ = 0;             // state words per row
    WCanvas* canvas_ = nullptr;
    int width_ = 0, height_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
    bool lanes_ = SpanSimdOn();  // read once per draw: the opaque spans test it per span
    bool maskedStores_ = lanes_ && SpanMaskedStoresOn();
};

// ---- the opaque spans, inline: they are the inner loop of every sprite and picture ----

// Opaque spans go a state word (64 pixels) at a time: a covered word is skipped, the
// untouched pixels are written as runs, partly covered ones are closed one by one.
// src(k) gives the colour of pixel k of the span.
template <typename Src, typename Run>
inline void WDrawTarget::PutOpaque(int x, int y, int n, Src src, Run run) {
    const size_t rowBase = static_cast<size_t>(y) * width_;
    uint16_t* p = pixels_ + rowBase + x;  // p[k]: pixel k of the span
    // With the wide loops off, pixel by pixel: the reference the runs are checked against.
    const bool runs = lanes_;
    const auto write = [&](int k0, int k1) {
        if (runs) {
            run(p, k0, k1);
            return;
        }
        for (int k = k0; k < k1; ++k) p[k] = src(k);
    };
    uint64_t* cov = cov_ + static_cast<size_t>(y) * words_;
    uint64_t* part = part_ + static_cast<size_t>(y) * words_;
    const int end = x + n;
    for (int at = x; at < end;) {
        const int w = at >> 6, wordStart = w << 6;
        const int lo = at - wordStart, hi = std::min(64, end - wordStart);
        at = wordStart + hi;
        const uint64_t m = SpanMask(lo, hi);
        const uint64_t c = cov[w];
        const uint64_t open = m & ~c;
        if (open == 0) continue;
        cov[w] = c | m;
        const int k0 = wordStart - x;  // span index of the word's bit 0
        if (open == m && (part[w] & m) == 0) {
            write(k0 + lo, k0 + hi);
            continue;
        }
        const uint64_t partial = part[w] & open;
        uint64_t fresh = open & ~partial;
        while (fresh != 0) {
            const int s = __builtin_ctzll(fresh);
            const uint64_t rest = ~(fresh >> s);
            const int e = rest == 0 ? 64 : s + __builtin_ctzll(rest);
            write(k0 + s, k0 + e);
            fresh &= ~SpanMask(s, e);
        }
        if (partial != 0) {
            part[w] &= ~partial;
            uint16_t colours[64];  // set for the partial bits; the others are read and dropped
            for (uint64_t b = partial; b != 0; b &= b - 1) {
                const int bit = __builtin_ctzll(b);
                colours[bit] = src(k0 + bit);
            }
            CoverPartials(rowBase + static_cast<size_t>(wordStart), partial, colours);
        }
    }
}

// A run of one colour (at most a coverage word) with 16- or 8-byte stores, the last one
// overlapping, as CopyPiece.
inline void FillPiece(uint16_t* to, int n, uint16_t colour) {
    const uint64_t four = 0x0001000100010001ull * colour;
    if (n >= 8) {
        const uint64_t eight[2] = {four, four};
        int k = 0;
        for (; k + 8 <= n; k += 8) std::memcpy(to + k, eight, 16);
        if (k < n) std::memcpy(to + n - 8, eight, 16);
    } else if (n >= 4) {
        std::memcpy(to, &four, 8);
        std::memcpy(to + n - 4, &four, 8);
    } else {
        for (int k = 0; k < n; ++k) to[k] = colour;
    }
}

inline void WDrawTarget::PutIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    index += skip;
    if (cov_ == nullptr) {
        uint16_t* p = pixels_ + static_cast<size_t>(y) * width_ + x;
        for (int k = 0; k < n; ++k) p[k] = palette[index[k]];
        return;
    }
    const auto src = [index, palette](int k) { return palette[index[k]]; };
    PutOpaque(x, y, n, src, [src](uint16_t* p, int k0, int k1) {
        for (int k = k0; k < k1; ++k) p[k] = src(k);
    });
}

// The pieces of an opaque span are at most a coverage word (64 pixels) long: copied in
// place with fixed-size moves (the last one overlapping), not through a library call each.
inline void CopyPiece(uint16_t* to, const uint16_t* from, int n) {
    if (n >= 8) {
        int k = 0;
        for (; k + 8 <= n; k += 8) std::memcpy(to + k, from + k, 16);
        if (k < n) std::memcpy(to + n - 8, from + n - 8, 16);
    } else if (n >= 4) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 4, from + n - 4, 8);
    } else if (n >= 2) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 2, from + n - 2, 4);
    } else if (n == 1) {
        to[0] = from[0];
    }
}

inline void WDrawTarget::PutColours(int x, int y, const uint16_t* colours, int n) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    colours += skip;
    if (cov_ == nullptr) {
        std::memcpy(pixels_ + static_cast<size_t>(y) * width_ + x, colours, static_cast<size_t>(n) * 2);
        return;
    }
    PutOpaque(x, y, n, [colours](int k) { return colours[k]; },
              [colours](uint16_t* p, int k0, int k1) { CopyPiece(p + k0, colours + k0, k1 - k0); });
}

inline void WDrawTarget::Fill(int x, int y, int n, uint16_t colour) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    if (cov_ == nullptr) {
        uint16_t* p = pixels_ + static_cast<size_t>(y) * width_ + x;
        std::fill(p, p + n, colour);
        return;
    }
    PutOpaque(x, y, n, [colour](int) { return colour; },
              [colour](uint16_t* p, int k0, int k1) { FillPiece(p + k0, k1 - k0, colour); });
}

inline void WDrawTarget::PutIndexedMask(int x, int y, uint64_t mask, const uint8_t* index,
                                        const uint16_t* palette) {
    if (y < cy0_ || y >= cy1_) return;
    const int lo = cx0_ - x, hi = cx1_ - x;  // visible bits lo..hi-1
    if (lo > 0) mask = lo >= 64 ? 0 : mask & (~0ull << lo);
    if (hi < 64) mask = hi <= 0 ? 0 : mask & (~0ull >> (64 - hi));
    if (mask == 0) return;
    const size_t rowBase = static_cast<size_t>(y) * width_;
    uint16_t* out = pixels_ + rowBase + x;  // out[k]: pixel k of the row
    // The bits are walked in the span's own numbering, so a pixel costs a look-up and a store.
    const auto put = [out, index, palette](uint64_t bits) {
        for (; bits != 0; bits &= bits - 1) {
            const unsigned k = static_cast<unsigned>(__builtin_ctzll(bits));
            out[k] = palette[index[k]];
        }
    };
    if (cov_ == nullptr) {
        put(mask);
        return;
    }
    uint64_t* cov = cov_ + static_cast<size_t>(y) * words_ + (x >> 6);
    uint64_t* part = part_ + static_cast<size_t>(y) * words_ + (x >> 6);
    const int s = x & 63;  // the set bits lie in canvas words cov[0] and cov[1]
    const uint64_t m0 = mask << s, m1 = s != 0 ? mask >> (64 - s) : 0;
    // A word is read only when bits reach it: left of the row's start or past its end
    // there is none.
    uint64_t open = 0, partial = 0;
    if (m0 != 0) {
        open = (m0 & ~cov[0]) >> s;
        partial = (m0 & part[0]) >> s;
    }
    if (m1 != 0) {
        open |= (m1 & ~cov[1]) << (64 - s);
        partial |= (m1 & part[1]) << (64 - s);
    }
    if (open == 0) return;
    if (m0 != 0) cov[0] |= m0;
    if (m1 != 0) cov[1] |= m1;
    partial &= open;
    if (partial == 0) {
        put(open);
        return;
    }
    if (m0 != 0) part[0] &= ~(partial << s);
    if (m1 != 0) part[1] &= ~(partial >> (64 - s));
    put(open & ~partial);
    for (uint64_t b = partial; b != 0; b &= b - 1) {
        const int k = __builtin_ctzll(b);
        CoverPartial(rowBase + static_cast<size_t>(x + k), palette[index[k]]);
    }
}

// A device context: an RGB565 picture the canvas can be copied into. The main window's
// context shows what it receives (WWindow::GetDC); a memory context just keeps it
// (screenshots).
class WDC {
public:
    WDC(int width, int height);
    virtual ~WDC();
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint16_t* Pixels() { return pixels_.data(); }
    const uint16_t* Pixels() const { return pixels_.data(); }
    // Called after a blit into the context; a window context shows its picture here.
    virtual void Present() {}
    // True for a context that shows its picture: a blit then names the changed columns.
    virtual bool ShowsPicture() const { return false; }
    // The rows the last blit may have changed, first to last (first > last: none); the
    // others hold what they held before it.
    int ChangedFirst() const { return changedFirst_; }
    int ChangedLast() const { return changedLast_; }
    void SetChangedRows(int first, int last) {
        changedFirst_ = first;
        changedLast_ = last;
        columnsKnown_ = false;
        mirrored_ = nullptr;
        ++rowsNamed_;
    }
    // Counts the SetChangedRows calls and the pixels written in by other means than a
    // blit: a canvas that finds the count as its last blit left it knows the context still
    // holds what that blit put there.
    uint64_t RowsNamed() const { return rowsNamed_; }
    void NoteWritten() { ++rowsNamed_; }
    // A 32-bit copy of the picture (as Rgb565ToXrgb8888 makes it, rows *pitch bytes
    // apart) that a blit into this context may keep in step, converting the pixels it
    // changes as it copies them; null: none now. Asked before each blit.
    virtual uint32_t* Mirror(int* pitch) {
        (void)pitch;
        return nullptr;
    }
    // The mirror the last blit kept in step (null: none; cleared by SetChangedRows).
    const uint32_t* Mirrored() const { return mirrored_; }
    void SetMirrored(uint32_t* mirror) { mirrored_ = mirror; }
    // A canvas's blit into a context that shows its picture (a derived one) compares as
    // it copies: of each row in ChangedFirst..ChangedLast it tells the columns that
    // changed, first to end (first == end: none). Unknown after SetChangedRows, for a
    // caller that writes the pixels itself, and after a blit into a memory context.
    bool ColumnsKnown() const { return columnsKnown_; }
    int ColumnFirst(int row) const { return columns_[static_cast<size_t>(row)].first; }
    int ColumnEnd(int row) const { return columns_[static_cast<size_t>(row)].end; }
    void SetChangedColumns(int row, int first, int end) {
        columns_[static_cast<size_t>(row)] = {first, end};
        columnsKnown_ = true;
    }
    // Tells this context from any other made before or after it.
    uint64_t Serial() const { return serial_; }
    // Writes the picture as a 24-bit BMP (bottom-up rows, 54-byte header). True on success.
    bool SaveBMP(const char* path) const;

private:
    int width_, height_;
    std::vector<uint16_t> pixels_;
    int changedFirst_ = 0, changedLast_ = 0;
    struct Columns {
        int first, end;
    };
    std::vector<Columns> columns_;
    bool columnsKnown_ = false;
    uint64_t serial_;
    uint64_t rowsNamed_ = 0;
    uint32_t* mirrored_ = nullptr;
};

// RGB565 to 32-bit 0xAARRGGBB (alpha 255), the same values as SDL's own conversion.
void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int count);

// Copies the pixels of a row of count that differ from the row at `to` there, in one pass
// that compares as it goes: a person or a number that changed leaves most of its row as
// it was. The changed pixels lie from first to end (first == end: none). Eight pixels a
// step under SetSpanSimd, else one by one; the result is the same.
void CopyChangedSpan(uint16_t* to, const uint16_t* from, int count, int* first, int* end);

// Writes RGB565 pixels as a 24-bit BMP file. True on success.
bool SaveBmp565(const char* path, const uint16_t* pixels, int width, int height, int stride);

// A canvas: an RGB565 picture drawn front-first frame by frame (see WDrawTarget), larger
// than the view where the program scrolls (992 x 728 for an 800 x 600 view).
//
// A frame begins with the first draw after the previous frame ended; it ends when the
// canvas is shown (Blit2DC, WSurface::Blit2Screen), drawn onto another canvas, read
// (Pixels, GetPixel, SaveBMP) or by EndFrame. Pixels that no draw of a frame reaches keep
// the previous frame's colour; Clear draws the colour behind everything drawn before it.
//
// A canvas may be drawn from one thread while another thread draws it onto its own
// canvas: every draw holds the canvas's lock (and the source canvas's).
class WCanvas : public WObject {
public:
    WCanvas(int width, int height);
    ~WCanvas() override;
    WCanvas(const WCanvas&) = delete;
    WCanvas& operator=(const WCanvas&) = delete;

    // WObject: a canvas drawn onto another draws its whole picture, opaque (style 3
    // blends it with the user value).
    bool IsValid() const override;
    // Memory the canvas holds: its pixels, the frame's state planes and the blend buffer.
    size_t Bytes() const;
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;

    // Position of the next draw, in canvas pixels.
    WCanvas* SetPos(int x, int y);
    int GetPosX() const { return posX_; }
    int GetPosY() const { return posY_; }
    // Holds the canvas's lock over many draws (a whole frame): the draws of the holding
    // thread inside it take no lock of their own.
    class Hold {
    public:
        explicit Hold(WCanvas& canvas);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        WCanvas& canvas_;
        const WCanvas* before_;  // the canvas this thread held before
    };
    // Draws an object at the position (top-left corner). A null or invalid object draws nothing.
    void Draw(const WObject* object, int style);
    // The same as Draw (the program calls both).
    void DrawEx(const WObject* object, int style);

    // View origin: the part shown by Blit2DC and Blit2Screen starts here.
    void MoveTo(int x, int y);
    int GetViewX() const { return viewX_; }
    int GetViewY() const { return viewY_; }

    // Change tracking. The program reads and writes these words as it always has; the
    // canvas draws everything each frame, so they do not decide what is painted.
    //  changeFlag: the change state of the element being drawn (0, 1 or 2);
    //  wholeRedraw: 1 while the whole frame counts as changed (set by AllChange and by
    //  the application at the start of each frame);
    //  pending: non-zero while a change is waiting for the next frame.
    int32_t changeFlag = 1;
    int32_t wholeRedraw = 1;
    uint8_t pending = 0;
    void Change() { changeFlag = 1; }
    void UnChange() { changeFlag = 0; }
    bool IsChanged() const { return changeFlag != 0; }
    void SetChange(int32_t value) { changeFlag = value; }
    void AllChange() { wholeRedraw = 1; changeFlag = 1; }
    bool IsAllChanged() const { return wholeRedraw != 0; }
    // Resets the change tracking (the program passes 30, the number of change
    // rectangles it once kept) and ends the open frame.
    void Reset(int rectangles);

    // Draws the colour behind everything drawn so far in this frame (0: black), inside the
    // clip rectangle: a frame drawn under a narrowed clip keeps the rest of the last picture.
    void Clear(uint16_t colour = 0);
    // Marks width x height pixels at the position as covered: nothing drawn later in the
    // frame shows there.
    void SetOvlRect(int width, int height);
    // True when nothing drawn into the rectangle now could show: it lies outside the clip,
    // or every pixel of it inside the clip is covered in the open frame.
    bool RectHidden(int x, int y, int w, int h);

    // Restricts drawing to a rectangle (canvas pixels); ResetClip restores the whole canvas.
    // Inside a kept group (BeginKept) both stay within the group's rectangle.
    void SetClip(int x, int y, int w, int h);
    void ResetClip();

    // Kept draw groups: a group of draws that makes the same picture frame after frame (a
    // window) is drawn once and its effect on its rectangle put back in the frames after,
    // pixel for pixel what drawing it again would give.
    //
    //   if (!canvas.BeginKept(kept, key, x, y, w, h)) {
    //       ... the group's draws ...
    //       canvas.EndKept(kept);
    //   }
    //
    // key names all the group's draws depend on. BeginKept begins the frame as a draw does
    // and puts back the group's effect when the key, the rectangle and the clip are those
    // of the frame before, the group was drawn or put back in the frame just before, and
    // what lies in front of it over its rectangle's state words is as it was then, box
    // notes too; true then, and the draws are not made. False: the caller
    // makes them, clipped to the rectangle, and ends them with EndKept. Nothing is put
    // back before a canvas was drawn whole onto this one (the ground): the words with
    // notes are known from then on. A group may hold kept groups of its own.
    class Kept;
    bool BeginKept(Kept& kept, uint64_t key, int x, int y, int w, int h);
    void EndKept(Kept& kept);

    // Copies the view (origin + position, the size of the context) into the context at
    // (x, y), then lets it show the picture.
    void Blit2DC(WDC* dc, int x, int y);

    // Ends the open frame: partly covered pixels get their final colour.
    void EndFrame();
    // The picture (the frame is ended first). Pixels() stays valid until the next draw.
    const uint16_t* Pixels();
    uint16_t GetPixel(int x, int y);
    // Writes the whole canvas (or the view when viewOnly, 800 x 600 at the view origin,
    // clipped to the canvas) as a 24-bit BMP. True on success.
    bool SaveBMP(const char* path, bool viewOnly = false);
    // Copies a rectangle of the picture into memory (frame ended first); out of range
    // pixels are 0.
    void CopyRect(int x, int y, int w, int h, uint16_t* out, int outStride);

    // The view size (what is shown of the canvas).
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

private:
    friend class WDrawTarget;
    void BeginFrameLocked();
    void EndFrameLocked();
    WDrawTarget TargetLocked();
    WDrawTarget::Accum* AccumBuffer();

    int width_, height_;
    int posX_ = 0, posY_ = 0;
    int viewX_ = 0, viewY_ = 0;
    int clipX0_, clipY0_, clipX1_, clipY1_;
    // What SetClip may open: the whole canvas, or the rectangle of the open kept group.
    int boundX0_, boundY0_, boundX1_, boundY1_;
    // Tells this canvas from any other made before or after it (a Kept names its canvas).
    const uint64_t id_;
    uint64_t frameCount_ = 0;  // frames begun
    // Counts the covers inside a frame that keep a colour the frame did not draw: marked
    // covered over partly covered pixels or where box notes lie. A group with such a
    // cover is not kept (its colour there is not its own).
    uint64_t unwrittenCovers_ = 0;
    // The state words of a kept group's rectangle, row by row: f(word in the planes, its
    // number among the rectangle's words, the pixel of its bit 0, its bits inside the
    // rectangle); f returns false to stop, and so does this then. A group is kept by the
    // state of its rectangle's pixels alone: what lies beside it in its words may change.
    template <typename F>
    bool ForKeptWords(const Kept& kept, F f) const;
    bool KeptEntrySame(const Kept& kept);
    // The notes drawn so far over the open pixels of a kept group's rectangle (those in
    // front of it), named by their words, pixels and colours in draw order; into under,
    // each noted word's number among the rectangle's words and its open pixels under notes.
    uint64_t KeptFrontNotes(const Kept& kept, std::vector<std::pair<uint32_t, uint64_t>>* under) const;
    void PutKeptBack(Kept& kept);
    void TouchRowsLocked(int y0, int y1) {
        if (y0 >= y1) return;
        if (touchedY0_ >= touchedY1_) {
            touchedY0_ = y0;
            touchedY1_ = y1;
        } else {
            touchedY0_ = std::min(touchedY0_, y0);
            touchedY1_ = std::max(touchedY1_, y1);
        }
    }
    bool frameOpen_ = false;
    int rectangles_ = 30;
    std::vector<uint16_t> pixels_;
    int words_;                   // state words per row
    std::vector<uint64_t> cov_;   // covered bits of the open frame
    std::vector<uint64_t> part_;  // partly covered bits of the open frame
    std::unique_ptr<WDrawTarget::Accum[]> accum_;
    size_t partialCount_ = 0;  // pixels left partly covered in the open frame (upper bound)
    // Translucent boxes of one colour over pixels nothing had reached when they were drawn,
    // in draw order: blended over the finished picture when the frame ends. bits: the
    // pixels base..base+63 (a row's state word) the box lies over.
    struct BoxOver {
        uint64_t bits;
        uint32_t base;  // the pixel of bit 0 (a canvas has fewer than 2^32 pixels)
        uint32_t word;  // the state word, as in cov_
        uint32_t key;   // colour | a << 16, a: 1..255 of 256
    };
    static uint32_t NoteKey(uint16_t colour, uint16_t a) { return colour | static_cast<uint32_t>(a) << 16; }
    static constexpr uint32_t kNoNote = UINT32_MAX;
    // The notes of a frame in one block that is kept from frame to frame (grown by doubling,
    // out of line), with the word's next note of each (links) in a block of the same size:
    // a note is pushed without any size bookkeeping but its count.
    struct NoteBlock {
        std::unique_ptr<BoxOver[]> boxes;
        std::unique_ptr<uint32_t[]> links;
        uint32_t count = 0, capacity = 0;
    };
    NoteBlock now_, before_;
    [[gnu::noinline]] void GrowNotes();
    void BlendBoxesOverLocked();
    // Its loop; kWide: 32 pixels a step with masked loads and stores (BlendBoxesOverWide).
    template <bool kWide>
    void BlendBoxesOverWith();
    void BlendBoxesOverWide();
    // Names this canvas's picture: a new value each time a frame begins (whatever changes
    // the picture begins one), unique among all canvases.
    uint64_t frameSerial_ = 0;
    // The canvas drawn whole and opaque onto this one last frame (the ground behind the
    // world), where, under which clip, and which of its pixels still show it unchanged
    // (backdropShown_, a bit per pixel as the state planes): drawn again the same way,
    // those are not written again.
    struct Backdrop {
        const WCanvas* source = nullptr;
        uint64_t serial = 0;
        int x = 0, y = 0, cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        bool operator==(const Backdrop&) const = default;
    };
    Backdrop backdrop_;
    int backdropDraws_ = 0;  // in the open frame
    std::vector<uint64_t> backdropShown_;
    // The one-colour boxes over the backdrop, chained per state word in draw order (the
    // notes of the frame before are kept beside them). A word whose notes are those of the
    // frame before, box for box, blends its pixels that still hold the backdrop the same
    // way: they are neither written by the backdrop nor blended again (backdropBoxed_: the
    // pixels that hold the backdrop blended with the notes of their word; boxKept_: those
    // left so in this frame).
    // Each word tells whether its notes are the frame before's as they are pushed: its
    // k-th note is compared with the k-th of the frame before, found by following the
    // forward links of that frame from the note matched last (cursor). The bits of the
    // note matched last may still grow (JoinLastBoxNote): same tells whether they are
    // those of its match, and a mismatch found is kept as cursor kDiffers. A word's record
    // pairs this frame's notes with the first of the frame before (firstBefore, for
    // SameNotePixels) in half a cache line: the word's first note of a frame takes the
    // record over from the frame before.
    struct alignas(32) WordNotesPair {
        uint64_t all;
        uint32_t first, last;  // in now_
        uint32_t frame;
        uint32_t cursor;       // the frame before's note the next one must match (kNoNote: none left)
        uint32_t firstBefore;  // the word's first note of the frame before (kNoNote: none)
        uint32_t same;         // the note matched last has the bits of its match
    };
    static_assert(sizeof(WordNotesPair) == 32);
    static constexpr uint32_t kDiffers = UINT32_MAX - 1;
    std::vector<WordNotesPair> notes_;
    // The bits of the note matched last xor those of its match (for JoinLastBoxNote, which
    // only ever grows the note chained last).
    uint64_t lastDiff_ = 0;
    // The word's note drawn after each note (kNoNote: none) is the note block's links: kept
    // apart from the notes, as a note pushed writes the link of its word's note before it,
    // mostly drawn long before, and four bytes a note keep that write in the cache.
    std::vector<uint64_t> backdropBoxed_, boxKept_;
    // A bit per state word with notes in the open frame (as notes_' frame is the open
    // one): the ground's words without notes are told from one bit in a row's few words,
    // not from a cache line of notes_ each.
    std::vector<uint64_t> notedWords_;
    bool WordNoted(size_t word) const { return (notedWords_[word >> 6] >> (word & 63)) & 1; }
    // The open frame's number in notes_; the cleared notes (frame 0) are neither this
    // frame's nor the one before's.
    static constexpr uint32_t kFirstNoteFrame = 2;
    uint32_t noteFrame_ = kFirstNoteFrame;
    // A one-colour box's fresh pixels of a state word (base: the pixel of its bit 0): they
    // join the last note when it is the same box on the same word (the runs of one row of a
    // sprite), else they are pushed as a note of their own and chained to their word.
    [[gnu::always_inline]] void NoteBox(uint32_t word, uint32_t base, uint64_t bits, uint16_t colour, uint16_t a) {
        const uint32_t key = NoteKey(colour, a);
        uint32_t at = now_.count;
        if (at != 0) {
            BoxOver& last = now_.boxes[at - 1];
            if (last.base == base && last.key == key && (last.bits & bits) == 0) {
                last.bits |= bits;
                JoinLastBoxNote(word, at - 1, bits);
                return;
            }
        }
        if (at == now_.capacity) [[unlikely]]
            GrowNotes();
        now_.boxes[at] = {bits, base, word, key};
        now_.count = at + 1;
        ChainBoxNote(word, at, bits, key);
    }
    // A frame is mostly drawn as the one before, and a word's first note of a frame would
    // wait on its record coming from memory: the word of the frame before's note
    // kNotesAhead on from the one pushed is fetched meanwhile, and that frame's notes and
    // links, read in their order, from kStreamAhead on.
    static constexpr uint32_t kNotesAhead = 12, kStreamAhead = 48;
    // Chains note `at` (just pushed) to its word; the note's fields are passed, not read
    // back from the store just made.
    [[gnu::always_inline]] void ChainBoxNote(uint32_t word, uint32_t at, uint64_t bits, uint32_t key) {
        if (notes_.empty()) return;
        const BoxOver* before = before_.boxes.get();
        const uint32_t* beforeLinks = before_.links.get();
        const uint32_t beforeCount = before_.count;
        WordNotesPair* records = notes_.data();
        if (at + kStreamAhead < beforeCount) {
            __builtin_prefetch(&before[at + kStreamAhead]);
            __builtin_prefetch(&beforeLinks[at + kStreamAhead]);
        }
        if (at + kNotesAhead < beforeCount) __builtin_prefetch(&records[before[at + kNotesAhead].word], 1);
        const uint32_t frame = noteFrame_;
        WordNotesPair& n = records[word];
        uint32_t* links = now_.links.get();
        links[at] = kNoNote;
        uint32_t cursor;
        if (n.frame != frame) {
            const uint32_t firstBefore = n.frame == frame - 1 ? n.first : kNoNote;
            cursor = firstBefore == kNoNote ? kDiffers : firstBefore;
            // The same word a row below mostly comes soon after (the rows of a sprite or box).
            if (word + words_ < notes_.size()) __builtin_prefetch(&records[word + words_], 1);
            n.all = bits;
            n.first = at;
            n.frame = frame;
            n.firstBefore = firstBefore;
            boxKept_[word] = 0;
            notedWords_[word >> 6] |= 1ull << (word & 63);
        } else {
            cursor = n.same != 0 ? n.cursor : kDiffers;
            links[n.last] = at;
            n.all |= bits;
        }
        n.last = at;
        if (cursor < kDiffers && before[cursor].key == key) {
            lastDiff_ = before[cursor].bits ^ bits;
            n.same = lastDiff_ == 0;
            n.cursor = beforeLinks[cursor];
            return;
        }
        n.cursor = kDiffers;
        n.same = 0;
    }
    // The last note (at) took more pixels of its word.
    void JoinLastBoxNote(uint32_t word, uint32_t at, uint64_t bits) {
        if (notes_.empty()) return;
        WordNotesPair& n = notes_[word];
        if (n.frame == noteFrame_ && n.last == at) {
            n.all |= bits;
            lastDiff_ ^= bits;
            n.same = lastDiff_ == 0;
        }
    }
    // The pixels of the word's notes in this frame (all) and, when they are the notes of
    // the frame before box for box, the same pixels as the result; 0 otherwise.
    uint64_t SameNotesBits(size_t word, uint64_t* all) const {
        const WordNotesPair& now = notes_[word];
        *all = now.all;
        return now.cursor == kNoNote && now.same != 0 ? now.all : 0;
    }
    // Of a word whose notes are not the frame before's box for box (a shadow moved, a box
    // came or went): the pixels under one note in both frames, of the same colour and
    // alpha. Blended alike, they show what they showed. 0 when the word had no notes the
    // frame before or more than kNotesCompared in a frame.
    static constexpr int kNotesCompared = 16;
    uint64_t SameNotePixels(size_t word) const;
    // Rows a draw may have reached since the last Blit2DC (y0 >= y1: none), and where that
    // blit went: a blit of the same view to the same context, which nothing else wrote
    // into meanwhile (its RowsNamed as the blit left it), copies only those rows.
    int touchedY0_ = 0, touchedY1_ = 0;
    std::vector<uint16_t> blitRow_;  // a view row that reaches past the canvas's edge
    uint64_t lastDcSerial_ = 0, lastDcRows_ = 0;
    int lastBlitX_ = 0, lastBlitY_ = 0, lastSourceX_ = 0, lastSourceY_ = 0;
    void TouchClipRowsLocked() { TouchRowsLocked(clipY0_, clipY1_); }
    mutable std::recursive_mutex mutex_;
    // The lock of a draw: none when this thread holds the canvas (Hold).
    class DrawLock {
    public:
        explicit DrawLock(const WCanvas& canvas);
        ~DrawLock() {
            if (mutex_ != nullptr) mutex_->unlock();
        }
        DrawLock(const DrawLock&) = delete;
        DrawLock& operator=(const DrawLock&) = delete;

    private:
        std::recursive_mutex* mutex_;
    };
};

// The effect of a kept group on its rectangle, from the last frame that drew it or put it
// back: the state bits it met and left over the rectangle's pixels (by state word), the
// gathered colours of the partly covered pixels it met and left, its box notes, and the
// colours of the pixels it covered under its own notes (blended at the frame's end, they
// no longer hold what it drew).
class WCanvas::Kept {
public:
    // The next BeginKept draws the group again.
    void Forget() { valid_ = false; }

private:
    friend class WCanvas;
    const WCanvas* canvas_ = nullptr;
    uint64_t canvasId_ = 0;
    int canvasW_ = 0, canvasH_ = 0;
    bool valid_ = false;
    bool open_ = false;      // its draws are being made
    bool checking_ = false;  // they are made to be compared with what a put back would leave
    bool keepable_ = false;  // its entry had no notes in its words
    uint64_t key_ = 0;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // the canvas's clip
    int ax0_ = 0, ay0_ = 0, ax1_ = 0, ay1_ = 0;  // the rectangle inside the clip
    uint64_t frame_ = 0;  // of its canvas, the last it was drawn or put back in
    std::vector<uint64_t> entryCov_, entryPart_, exitCov_, exitPart_;  // the rows' words in turn
    std::vector<WDrawTarget::Accum> entryAccum_, exitAccum_;           // of the partial bits in turn
    std::vector<BoxOver> boxes_;
    // The notes in front of it over its words when it was drawn, and the pixels under them
    // by word; the bits of the note pushed just before it.
    uint64_t frontNotes_ = 0;
    std::vector<std::pair<uint32_t, uint64_t>> frontUnder_;
    uint64_t noteBeforeBits_ = 0;
    std::vector<uint32_t> restoreAt_;
    std::vector<uint16_t> restoreColour_;
    size_t newPartials_ = 0;
    // While checking: the effect a put back would have given, and the colours its covered
    // pixels held.
    struct Effect {
        std::vector<uint64_t> cov, part;
        std::vector<WDrawTarget::Accum> accum;
        std::vector<BoxOver> boxes;
        std::vector<uint32_t> restoreAt;
        std::vector<uint16_t> restoreColour, covered;
    };
    std::unique_ptr<Effect> expected_;
    // While its draws are made.
    uint32_t notesAtBegin_ = 0;
    uint64_t coversAtBegin_ = 0;
    int savedClip_[4] = {}, savedBound_[4] = {};
};
