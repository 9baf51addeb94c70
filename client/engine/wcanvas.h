#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <memory>
#include <mutex>
#include <vector>

#include "engine/wobject.h"

class WCanvas;
class WBitmap;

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
// On a bitmap the target paints in the ordinary order: what is drawn later lies on top.
class WDrawTarget {
public:
    // Per-pixel state of a canvas frame.
    enum : uint8_t { kUntouched = 0, kPartial = 1, kCovered = 255 };
    // Gathered colour of a partly covered pixel: channels scaled by 256, T in 0..256.
    struct Accum {
        uint16_t r, g, b, t;
    };

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool FrontFirst() const { return cover_ != nullptr; }
    // The clip rectangle, x0/y0 inclusive, x1/y1 exclusive.
    int ClipX0() const { return cx0_; }
    int ClipY0() const { return cy0_; }
    int ClipX1() const { return cx1_; }
    int ClipY1() const { return cy1_; }

    // Opaque spans: n pixels starting at (x, y).
    void PutIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette);
    void PutColours(int x, int y, const uint16_t* colours, int n);
    void Fill(int x, int y, int n, uint16_t colour);
    // Translucent: alpha 0..255 (255 behaves as opaque, 0 draws nothing).
    void BlendSpan(int x, int y, int n, uint16_t colour, int alpha);
    void BlendIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha);
    void BlendColours(int x, int y, const uint16_t* colours, int n, int alpha);
    // Per-pixel alpha (0..255 each) scaled by a common alpha.
    void BlendColoursMasked(int x, int y, const uint16_t* colours, const uint8_t* alphas, int n,
                            int alpha);
    // A glyph row: coverage 0..255 per pixel of one colour, scaled by alpha.
    void CoverageSpan(int x, int y, const uint8_t* coverage, int n, uint16_t colour, int alpha);
    void BlendPixel(int x, int y, uint16_t colour, int alpha);
    // Additive light: colour scaled by alpha is added to what ends up behind.
    void AddSpan(int x, int y, const uint16_t* colours, int n, int alpha);
    void AddIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha);
    // True when every pixel of the span is known to be covered (front-first targets):
    // a draw there would change nothing. False means "maybe not".
    bool SpanCovered(int x, int y, int n) const {
        if (blocks_ == nullptr || y < cy0_ || y >= cy1_) return blocks_ != nullptr;
        int x0 = x < cx0_ ? cx0_ : x, x1 = x + n > cx1_ ? cx1_ : x + n;
        if (x1 <= x0) return true;
        int b0 = x0 >> 4, b1 = (x1 - 1) >> 4;
        const uint64_t* row = blocks_ + static_cast<size_t>(y) * blockWords_;
        for (int w = b0 >> 6; w <= (b1 >> 6); ++w) {
            int lo = w == (b0 >> 6) ? (b0 & 63) : 0, hi = w == (b1 >> 6) ? (b1 & 63) : 63;
            uint64_t mask = (hi == 63 ? ~0ull : ((1ull << (hi + 1)) - 1)) & (~0ull << lo);
            if ((row[w] & mask) != mask) return false;
        }
        return true;
    }
    // Marks a rectangle as covered without drawing (front-first targets only).
    void MarkCovered(int x, int y, int w, int h);

private:
    friend class WCanvas;
    friend class WBitmap;
    WDrawTarget() = default;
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
    Accum* AccumAt(int i);
    // Covers a partly covered pixel with an opaque colour.
    void CoverPartial(int i, uint16_t colour);
    // 16 bytes of 0xFF then 16 of 0: loading at 16 - e gives e leading 0xFF bytes.
    alignas(16) static constexpr uint8_t kMaskTable[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    template <typename Src>
    void PutOpaque(int x, int y, int n, Src src);
    void BlendOne(int i, uint16_t colour, int a256);
    void AddOne(int i, uint16_t colour, int a256);

    uint16_t* pixels_ = nullptr;
    uint8_t* cover_ = nullptr;  // null: painter's order (bitmaps)
    // One bit per 16-pixel block of a row: set once the whole block is covered, so a
    // draw behind it skips the block without reading its states.
    uint64_t* blocks_ = nullptr;
    int blockWords_ = 0;
    WCanvas* canvas_ = nullptr;
    int width_ = 0, height_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
};

// ---- the opaque spans, inline: they are the inner loop of every sprite and picture ----

// Opaque spans walk the cover states eight at a time: a word of all "covered" is
// skipped at once (the usual case deep in a frame), a word of all "untouched" is
// written at once (the usual case early in a frame).
template <typename Src>
inline void WDrawTarget::PutOpaque(int x, int y, int n, Src src) {
    const int base = y * width_ + x;
    uint16_t* p = pixels_ + base;
    uint8_t* c = cover_ + base;
    const uint8_t* rowCover = cover_ + static_cast<size_t>(y) * width_;
    uint64_t* bits = blocks_ + static_cast<size_t>(y) * blockWords_;
    auto one = [&](int j) {
        uint8_t s = c[j];
        if (s == kUntouched) {
            p[j] = src(j);
            c[j] = kCovered;
        } else if (s == kPartial) {
            CoverPartial(base + j, src(j));
        }
    };
    int k = 0;
    while (k < n) {
        const int block = (x + k) >> 4;
        const int end = std::min(n, ((block + 1) << 4) - x);
        uint64_t& word = bits[block >> 6];
        const uint64_t bit = 1ull << (block & 63);
        if (word & bit) {  // the whole block is covered already
            k = end;
            continue;
        }
        const int start = block << 4;
#ifdef __SSE2__
        if (start + 16 <= width_) {
            // The block's 16 states at once: which pixels of this part are untouched or
            // partly covered, and whether the block is whole afterwards.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowCover + start));
            const int off = x + k - start, len = end - k;
            const unsigned part = ((1u << len) - 1) << off;
            unsigned fresh = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & part;
            unsigned partial =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(kPartial)))) & part;
            const unsigned covered =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kCovered)))));
            if (fresh == part) {
                for (int j = k; j < end; ++j) p[j] = src(j);
            } else {
                while (fresh != 0) {
                    int j = k + __builtin_ctz(fresh) - off;
                    p[j] = src(j);
                    fresh &= fresh - 1;
                }
                while (partial != 0) {
                    int j = k + __builtin_ctz(partial) - off;
                    CoverPartial(base + j, src(j));
                    partial &= partial - 1;
                }
            }
            // Mark the part covered: the block's states OR 0xFF over the part.
            const __m128i seg = _mm_andnot_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMaskTable + 16 - off)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMaskTable + 16 - off - len)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(const_cast<uint8_t*>(rowCover) + start), _mm_or_si128(v, seg));
            if ((covered | part) == 0xFFFFu) word |= bit;
            k = end;
            continue;
        }
#endif
        for (int j = k; j < end; ++j) one(j);
        if (end - k == 16) word |= bit;
        k = end;
    }
}

inline void WDrawTarget::PutIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    index += skip;
    int base = y * width_ + x;
    if (cover_ == nullptr) {
        uint16_t* p = pixels_ + base;
        for (int k = 0; k < n; ++k) p[k] = palette[index[k]];
        return;
    }
    PutOpaque(x, y, n, [index, palette](int k) { return palette[index[k]]; });
}

inline void WDrawTarget::PutColours(int x, int y, const uint16_t* colours, int n) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    colours += skip;
    int base = y * width_ + x;
    if (cover_ == nullptr) {
        std::memcpy(pixels_ + base, colours, static_cast<size_t>(n) * 2);
        return;
    }
    PutOpaque(x, y, n, [colours](int k) { return colours[k]; });
}

inline void WDrawTarget::Fill(int x, int y, int n, uint16_t colour) {
    int skip;
    if (!Clip(x, y, n, skip)) return;
    int base = y * width_ + x;
    if (cover_ == nullptr) {
        std::fill(pixels_ + base, pixels_ + base + n, colour);
        return;
    }
    PutOpaque(x, y, n, [colour](int) { return colour; });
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
    // Writes the picture as a 24-bit BMP (bottom-up rows, 54-byte header). True on success.
    bool SaveBMP(const char* path) const;

private:
    int width_, height_;
    std::vector<uint16_t> pixels_;
};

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
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;

    // Position of the next draw, in canvas pixels.
    WCanvas* SetPos(int x, int y);
    int GetPosX() const { return posX_; }
    int GetPosY() const { return posY_; }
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

    // Draws the colour behind everything drawn so far in this frame (0: black).
    void Clear(uint16_t colour = 0);
    // Marks width x height pixels at the position as covered: nothing drawn later in the
    // frame shows there.
    void SetOvlRect(int width, int height);

    // Restricts drawing to a rectangle (canvas pixels); ResetClip restores the whole canvas.
    void SetClip(int x, int y, int w, int h);
    void ResetClip();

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
    bool frameOpen_ = false;
    int rectangles_ = 30;
    std::vector<uint16_t> pixels_;
    std::vector<uint8_t> cover_;
    int blockWords_;
    std::vector<uint64_t> blocks_;
    std::unique_ptr<WDrawTarget::Accum[]> accum_;
    size_t partialCount_ = 0;  // pixels left partly covered in the open frame (upper bound)
    mutable std::recursive_mutex mutex_;
};
