#include "engine/wcanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

inline int R8(uint16_t c) { int r = (c >> 11) & 0x1F; return (r << 3) | (r >> 2); }
inline int G8(uint16_t c) { int g = (c >> 5) & 0x3F; return (g << 2) | (g >> 4); }
inline int B8(uint16_t c) { int b = c & 0x1F; return (b << 3) | (b >> 2); }
inline uint16_t Pack(int r, int g, int b) {
    r = std::min(r, 255);
    g = std::min(g, 255);
    b = std::min(b, 255);
    return Rgb565(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}
// Alpha 0..255 as 0..256, so 255 is exactly opaque.
inline int A256(int alpha) {
    if (alpha <= 0) return 0;
    if (alpha >= 255) return 256;
    return alpha + (alpha >> 7);
}
// Final colour of a partly covered pixel with `behind` showing through.
inline uint16_t Resolve(const WDrawTarget::Accum& a, uint16_t behind) {
    return Pack((a.r + a.t * R8(behind) + 128) >> 8, (a.g + a.t * G8(behind) + 128) >> 8,
                (a.b + a.t * B8(behind) + 128) >> 8);
}
inline uint16_t Sat16(int v) { return static_cast<uint16_t>(std::min(v, 65535)); }


}  // namespace

// ---- WDrawTarget ----

WDrawTarget::Accum* WDrawTarget::AccumAt(int i) { return canvas_->AccumBuffer() + i; }

void WDrawTarget::CoverPartial(int i, uint16_t colour) {
    pixels_[i] = Resolve(*AccumAt(i), colour);
    cover_[i] = kCovered;
}

void WDrawTarget::BlendOne(int i, uint16_t colour, int a) {
    if (cover_ == nullptr) {
        uint16_t d = pixels_[i];
        int na = 256 - a;
        pixels_[i] = Pack((R8(colour) * a + R8(d) * na + 128) >> 8, (G8(colour) * a + G8(d) * na + 128) >> 8,
                          (B8(colour) * a + B8(d) * na + 128) >> 8);
        return;
    }
    uint8_t s = cover_[i];
    if (s == kCovered) return;
    if (a >= 256) {
        pixels_[i] = s == kUntouched ? colour : Resolve(*AccumAt(i), colour);
        cover_[i] = kCovered;
        return;
    }
    Accum* acc = AccumAt(i);
    if (s == kUntouched) {
        acc->r = static_cast<uint16_t>(R8(colour) * a);
        acc->g = static_cast<uint16_t>(G8(colour) * a);
        acc->b = static_cast<uint16_t>(B8(colour) * a);
        acc->t = static_cast<uint16_t>(256 - a);
        cover_[i] = kPartial;
        ++canvas_->partialCount_;
        return;
    }
    int t = acc->t;
    acc->r = Sat16(acc->r + ((t * a * R8(colour)) >> 8));
    acc->g = Sat16(acc->g + ((t * a * G8(colour)) >> 8));
    acc->b = Sat16(acc->b + ((t * a * B8(colour)) >> 8));
    t = (t * (256 - a)) >> 8;
    acc->t = static_cast<uint16_t>(t);
    if (t == 0) {
        pixels_[i] = Resolve(*acc, 0);
        cover_[i] = kCovered;
    }
}

void WDrawTarget::AddOne(int i, uint16_t colour, int a) {
    if (cover_ == nullptr) {
        uint16_t d = pixels_[i];
        pixels_[i] = Pack(R8(d) + ((R8(colour) * a) >> 8), G8(d) + ((G8(colour) * a) >> 8),
                          B8(d) + ((B8(colour) * a) >> 8));
        return;
    }
    uint8_t s = cover_[i];
    if (s == kCovered) return;
    Accum* acc = AccumAt(i);
    if (s == kUntouched) {
        acc->r = static_cast<uint16_t>(R8(colour) * a);
        acc->g = static_cast<uint16_t>(G8(colour) * a);
        acc->b = static_cast<uint16_t>(B8(colour) * a);
        acc->t = 256;
        cover_[i] = kPartial;
        ++canvas_->partialCount_;
        return;
    }
    int t = acc->t;
    acc->r = Sat16(acc->r + ((t * a * R8(colour)) >> 8));
    acc->g = Sat16(acc->g + ((t * a * G8(colour)) >> 8));
    acc->b = Sat16(acc->b + ((t * a * B8(colour)) >> 8));
}

void WDrawTarget::BlendSpan(int x, int y, int n, uint16_t colour, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    if (a >= 256) return Fill(x, y, n, colour);
    int skip;
    if (!Clip(x, y, n, skip)) return;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) BlendOne(base + k, colour, a);
}

void WDrawTarget::BlendIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    if (a >= 256) return PutIndexed(x, y, index, n, palette);
    int skip;
    if (!Clip(x, y, n, skip)) return;
    index += skip;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) BlendOne(base + k, palette[index[k]], a);
}

void WDrawTarget::BlendColours(int x, int y, const uint16_t* colours, int n, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    if (a >= 256) return PutColours(x, y, colours, n);
    int skip;
    if (!Clip(x, y, n, skip)) return;
    colours += skip;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) BlendOne(base + k, colours[k], a);
}

void WDrawTarget::BlendColoursMasked(int x, int y, const uint16_t* colours, const uint8_t* alphas, int n,
                                     int alpha) {
    int common = A256(alpha);
    if (common == 0) return;
    int skip;
    if (!Clip(x, y, n, skip)) return;
    colours += skip;
    alphas += skip;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) {
        int a = (A256(alphas[k]) * common) >> 8;
        if (a > 0) BlendOne(base + k, colours[k], a);
    }
}

void WDrawTarget::CoverageSpan(int x, int y, const uint8_t* coverage, int n, uint16_t colour, int alpha) {
    int common = A256(alpha);
    if (common == 0) return;
    int skip;
    if (!Clip(x, y, n, skip)) return;
    coverage += skip;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) {
        if (coverage[k] == 0) continue;
        int a = (A256(coverage[k]) * common) >> 8;
        if (a > 0) BlendOne(base + k, colour, a);
    }
}

void WDrawTarget::BlendPixel(int x, int y, uint16_t colour, int alpha) { BlendSpan(x, y, 1, colour, alpha); }

void WDrawTarget::AddSpan(int x, int y, const uint16_t* colours, int n, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    int skip;
    if (!Clip(x, y, n, skip)) return;
    colours += skip;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) AddOne(base + k, colours[k], a);
}

void WDrawTarget::AddIndexed(int x, int y, const uint8_t* index, int n, const uint16_t* palette, int alpha) {
    int a = A256(alpha);
    if (a == 0) return;
    int skip;
    if (!Clip(x, y, n, skip)) return;
    index += skip;
    int base = y * width_ + x;
    for (int k = 0; k < n; ++k) AddOne(base + k, palette[index[k]], a);
}

void WDrawTarget::MarkCovered(int x, int y, int w, int h) {
    if (cover_ == nullptr) return;
    for (int row = y; row < y + h; ++row) {
        int cx = x, n = w, skip;
        if (!Clip(cx, row, n, skip)) continue;
        int base = row * width_ + cx;
        for (int k = 0; k < n; ++k) {
            uint8_t s = cover_[base + k];
            if (s == kPartial) pixels_[base + k] = Resolve(*AccumAt(base + k), pixels_[base + k]);
            cover_[base + k] = kCovered;
        }
    }
}

// ---- WDC ----

WDC::WDC(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, 0) {}
WDC::~WDC() = default;
bool WDC::SaveBMP(const char* path) const { return SaveBmp565(path, pixels_.data(), width_, height_, width_); }

bool SaveBmp565(const char* path, const uint16_t* pixels, int width, int height, int stride) {
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image = rowBytes * static_cast<uint32_t>(height);
    uint8_t header[54] = {};
    auto put32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k) header[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, image + 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    header[26] = 1;
    header[28] = 24;
    put32(34, image);
    bool ok = std::fwrite(header, 1, 54, f) == 54;
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = height - 1; ok && y >= 0; --y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t c = Rgb565To888(src[x]);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
        ok = std::fwrite(row.data(), 1, rowBytes, f) == rowBytes;
    }
    return std::fclose(f) == 0 && ok;
}

// ---- WCanvas ----

WCanvas::WCanvas(int width, int height)
    : width_(std::clamp(width, 1, 16384)), height_(std::clamp(height, 1, 16384)),
      clipX0_(0), clipY0_(0), clipX1_(width_), clipY1_(height_),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      cover_(static_cast<size_t>(width_) * height_, WDrawTarget::kUntouched),
      blockWords_(((width_ + 15) / 16 + 63) / 64),
      blocks_(static_cast<size_t>(blockWords_) * height_, 0) {}

WCanvas::~WCanvas() = default;

bool WCanvas::IsValid() const { return true; }

WDrawTarget::Accum* WCanvas::AccumBuffer() {
    if (!accum_) accum_.reset(new WDrawTarget::Accum[static_cast<size_t>(width_) * height_]);
    return accum_.get();
}

void WCanvas::BeginFrameLocked() {
    if (frameOpen_) return;
    std::memset(cover_.data(), WDrawTarget::kUntouched, cover_.size());
    std::fill(blocks_.begin(), blocks_.end(), 0);
    partialCount_ = 0;
    frameOpen_ = true;
}

void WCanvas::EndFrameLocked() {
    if (!frameOpen_) return;
    if (partialCount_ > 0) {
        const size_t n = cover_.size();
        const uint8_t* c = cover_.data();
        for (size_t i = 0; i < n; ++i) {
            if (c[i] == WDrawTarget::kPartial) pixels_[i] = Resolve(accum_[i], pixels_[i]);
        }
    }
    partialCount_ = 0;
    frameOpen_ = false;
}

WDrawTarget WCanvas::TargetLocked() {
    BeginFrameLocked();
    WDrawTarget t;
    t.pixels_ = pixels_.data();
    t.cover_ = cover_.data();
    t.canvas_ = this;
    t.blocks_ = blocks_.data();
    t.blockWords_ = blockWords_;
    t.width_ = width_;
    t.height_ = height_;
    t.cx0_ = clipX0_;
    t.cy0_ = clipY0_;
    t.cx1_ = clipX1_;
    t.cy1_ = clipY1_;
    return t;
}

void WCanvas::DrawFunc(WDrawTarget& target, int x, int y, int style) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const_cast<WCanvas*>(this)->EndFrameLocked();
    int alpha = style == kDrawAlpha ? static_cast<int>(std::min<uint32_t>(userData_, 255)) : 255;
    for (int row = 0; row < height_; ++row) {
        int ty = y + row;
        if (ty < target.ClipY0() || ty >= target.ClipY1()) continue;
        const uint16_t* src = pixels_.data() + static_cast<size_t>(row) * width_;
        if (style == kDrawAdditive)
            target.AddSpan(x, ty, src, width_, static_cast<int>(std::min<uint32_t>(userData_, 255)));
        else if (alpha >= 255)
            target.PutColours(x, ty, src, width_);
        else
            target.BlendColours(x, ty, src, width_, alpha);
    }
}

WCanvas* WCanvas::SetPos(int x, int y) {
    posX_ = x;
    posY_ = y;
    return this;
}

void WCanvas::Draw(const WObject* object, int style) {
    if (object == nullptr || object == this || !object->IsValid()) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    WDrawTarget t = TargetLocked();
    object->DrawFunc(t, posX_, posY_, style);
}

void WCanvas::DrawEx(const WObject* object, int style) { Draw(object, style); }

void WCanvas::MoveTo(int x, int y) {
    viewX_ = x;
    viewY_ = y;
}

void WCanvas::Reset(int rectangles) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    rectangles_ = rectangles;
    changeFlag = 1;
    wholeRedraw = 1;
    pending = 0;
}

void WCanvas::Clear(uint16_t colour) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    BeginFrameLocked();
    const size_t n = pixels_.size();
    uint8_t* c = cover_.data();
    uint16_t* p = pixels_.data();
    auto one = [&](size_t j) {
        if (c[j] == WDrawTarget::kUntouched)
            p[j] = colour;
        else if (c[j] == WDrawTarget::kPartial)
            p[j] = Resolve(accum_[j], colour);
    };
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen states at a time: covered ones are skipped, untouched ones filled.
    const __m128i covered = _mm_set1_epi8(static_cast<char>(WDrawTarget::kCovered));
    const __m128i fill = _mm_set1_epi16(static_cast<short>(colour));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, covered)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), fill);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), fill);
            continue;
        }
        for (size_t j = i; j < i + 16; ++j) one(j);
    }
#endif
    for (; i < n; ++i) one(i);
    std::memset(c, WDrawTarget::kCovered, n);
    partialCount_ = 0;
}

void WCanvas::SetOvlRect(int width, int height) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    WDrawTarget t = TargetLocked();
    t.MarkCovered(posX_, posY_, width, height);
}

void WCanvas::SetClip(int x, int y, int w, int h) {
    clipX0_ = std::clamp(x, 0, width_);
    clipY0_ = std::clamp(y, 0, height_);
    clipX1_ = std::clamp(x + std::max(w, 0), clipX0_, width_);
    clipY1_ = std::clamp(y + std::max(h, 0), clipY0_, height_);
}

void WCanvas::ResetClip() { SetClip(0, 0, width_, height_); }

void WCanvas::CopyRect(int x, int y, int w, int h, uint16_t* out, int outStride) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    for (int row = 0; row < h; ++row) {
        uint16_t* dst = out + static_cast<size_t>(row) * outStride;
        int sy = y + row;
        for (int col = 0; col < w; ++col) {
            int sx = x + col;
            dst[col] = (sx >= 0 && sy >= 0 && sx < width_ && sy < height_)
                           ? pixels_[static_cast<size_t>(sy) * width_ + sx]
                           : 0;
        }
    }
}

void WCanvas::Blit2DC(WDC* dc, int x, int y) {
    if (dc == nullptr) return;
    int w = dc->Width() - x, h = dc->Height() - y;
    if (w > 0 && h > 0 && x >= 0 && y >= 0) {
        // The view starts at the view origin moved by the draw position.
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EndFrameLocked();
        int sx0 = viewX_ + posX_, sy0 = viewY_ + posY_;
        for (int row = 0; row < h; ++row) {
            uint16_t* dst = dc->Pixels() + static_cast<size_t>(y + row) * dc->Width() + x;
            int sy = sy0 + row;
            if (sy < 0 || sy >= height_) {
                std::fill(dst, dst + w, 0);
                continue;
            }
            const uint16_t* src = pixels_.data() + static_cast<size_t>(sy) * width_;
            int col = 0;
            for (; col < w && sx0 + col < 0; ++col) dst[col] = 0;
            int run = std::min(w, width_ - sx0) - col;
            if (run > 0) {
                std::memcpy(dst + col, src + sx0 + col, static_cast<size_t>(run) * 2);
                col += run;
            }
            for (; col < w; ++col) dst[col] = 0;
        }
    }
    dc->Present();
}

void WCanvas::EndFrame() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
}

const uint16_t* WCanvas::Pixels() {
    EndFrame();
    return pixels_.data();
}

uint16_t WCanvas::GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

bool WCanvas::SaveBMP(const char* path, bool viewOnly) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EndFrameLocked();
    if (!viewOnly) return SaveBmp565(path, pixels_.data(), width_, height_, width_);
    std::vector<uint16_t> view(static_cast<size_t>(kViewWidth) * kViewHeight);
    CopyRect(viewX_, viewY_, kViewWidth, kViewHeight, view.data(), kViewWidth);
    return SaveBmp565(path, view.data(), kViewWidth, kViewHeight, kViewWidth);
}
