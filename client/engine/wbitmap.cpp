/*
 * Decodes pictures from memory into RGB565 pixels and draws them into clipped targets, with or
 * without an alpha value per pixel. Loading has two steps: SDL_image's result becomes plain RGBA
 * bytes, then TakeRGBA packs them, so a failed decode leaves the old picture untouched. Drawing
 * goes through DrawFunc, which clips rows, picks a blend from the style and hands spans to the
 * target; DrawObject makes a bitmap itself the target. The alpha bitmap keeps one alpha byte
 * beside each pixel, so whatever resizes one plane must resize the other.
 */
#include "engine/wbitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMaxSide = 16384;

// The object's user data is its opacity in these two styles; other styles ignore it and draw at
// 255. The clamp comes before the cast, so a huge unsigned value gives 255 and not a negative
// number.
int BitmapStyleAlpha(const WObject& o, int style) {
    return style == kDrawAlpha || style == kDrawAdditive ? static_cast<int>(std::min<uint32_t>(o.GetUserData(), 255))
                                                         : 255;
}
}  // namespace

WBitmap::~WBitmap() = default;

// A refused size also drops the picture held before. On success every pixel is 0, even when the
// size is unchanged.
bool WBitmap::Create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Destroy();
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

void WBitmap::Clear(uint16_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void WBitmap::Destroy() {
    width_ = height_ = 0;
    pixels_.clear();
}

// Outside the picture the result is 0, the same as a black pixel.
uint16_t WBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void WBitmap::SetPixel(int x, int y, uint16_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

bool WBitmap::DecodeRGBA(const void* data, size_t size, bool tga, int* w, int* h, std::vector<uint8_t>* rgba,
                         bool* hasAlpha) {
    // The stream takes its length as an int, hence the upper bound.
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return false;
    // TGA files have no signature to detect, so the caller must name that format. Neither loader
    // closes the stream here.
    SDL_Surface* s = tga ? IMG_LoadTGA_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (s == nullptr) return false;
    bool ok = false;
    // Alpha is judged from the source format, because the converted surface has an alpha channel
    // in any case.
    if (s->w > 0 && s->h > 0 && s->w <= kMaxSide && s->h <= kMaxSide) {
        *hasAlpha = s->format->Amask != 0 || SDL_ISPIXELFORMAT_ALPHA(s->format->format);
        // A grey picture without alpha: treated as a mask by the alpha bitmaps.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        if (c != nullptr) {
            *w = c->w;
            *h = c->h;
            rgba->resize(static_cast<size_t>(c->w) * c->h * 4);
            SDL_LockSurface(c);
            // Copied row by row, since a surface's pitch can be wider than its pixels.
            for (int y = 0; y < c->h; ++y)
                std::memcpy(rgba->data() + static_cast<size_t>(y) * c->w * 4,
                            static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch,
                            static_cast<size_t>(c->w) * 4);
            SDL_UnlockSurface(c);
            SDL_FreeSurface(c);
            ok = true;
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

void WBitmap::TakeRGBA(int w, int h, const std::vector<uint8_t>& rgba, bool) {
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = Rgb565(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
}

bool WBitmap::Load(const void* data, size_t size) {
    int w, h;
    bool alpha = false;
    std::vector<uint8_t> rgba;
    if (!DecodeRGBA(data, size, false, &w, &h, &rgba, &alpha)) return false;
    TakeRGBA(w, h, rgba, alpha);
    return true;
}

bool WBitmap::LoadTGA(const void* data, size_t size) {
    int w, h;
    bool alpha = false;
    std::vector<uint8_t> rgba;
    if (!DecodeRGBA(data, size, true, &w, &h, &rgba, &alpha)) return false;
    TakeRGBA(w, h, rgba, alpha);
    return true;
}

// The cut is clipped to the picture: x = -5 with width 20 gives columns 0 to 14, so the result is
// 15 wide. Null when nothing remains; otherwise the caller owns the new bitmap.
WBitmap* WBitmap::SubBitmap(int x, int y, int width, int height) const {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    WBitmap* b = new WBitmap;
    b->Create(x1 - x0, y1 - y0);
    for (int r = y0; r < y1; ++r)
        std::memcpy(b->pixels_.data() + static_cast<size_t>(r - y0) * b->width_,
                    pixels_.data() + static_cast<size_t>(r) * width_ + x0, static_cast<size_t>(x1 - x0) * 2);
    return b;
}

void WBitmap::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    int alpha = BitmapStyleAlpha(*this, style);
    if (alpha <= 0) return;
    // Only rows are clipped here: y = -10 with the clip starting at 0 begins at row 10. Columns go
    // out at full width, and the target has to cut them.
    int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(height_, t.ClipY1() - y);
    for (int r = r0; r < r1; ++r) {
        const uint16_t* src = pixels_.data() + static_cast<size_t>(r) * width_;
        if (style == kDrawAdditive)
            t.AddSpan(x, y + r, src, width_, alpha);
        else if (alpha >= 255)
            t.PutColours(x, y + r, src, width_);
        else
            t.BlendColours(x, y + r, src, width_, alpha);
    }
}

// The target borrows this bitmap's pixels for the one call. Drawing a bitmap into itself is
// refused, as source and destination would be the same memory.
void WBitmap::DrawObject(const WObject* object, int x, int y, int style) {
    if (object == nullptr || object == this || !object->IsValid() || !IsValid()) return;
    WDrawTarget t;
    t.pixels_ = pixels_.data();
    t.width_ = width_;
    t.height_ = height_;
    t.cx1_ = width_;
    t.cy1_ = height_;
    object->DrawFunc(t, x, y, style);
}

bool WBitmap::SaveBMP(const char* path) const {
    return IsValid() && SaveBmp565(path, pixels_.data(), width_, height_, width_);
}

// ---- WAlphaBitmap ----

bool WAlphaBitmap::Create(int width, int height) {
    if (!WBitmap::Create(width, height)) {
        alpha_.clear();
        return false;
    }
    // A new bitmap starts opaque, whereas Clear leaves it fully transparent.
    alpha_.assign(pixels_.size(), 255);
    return true;
}

void WAlphaBitmap::Clear(uint16_t colour) {
    WBitmap::Clear(colour);
    std::fill(alpha_.begin(), alpha_.end(), 0);
}

void WAlphaBitmap::ClearAlpha(uint8_t alpha) { std::fill(alpha_.begin(), alpha_.end(), alpha); }

void WAlphaBitmap::TakeRGBA(int w, int h, const std::vector<uint8_t>& rgba, bool hasAlpha) {
    // The base call goes first because the alpha plane takes its size from the pixels.
    WBitmap::TakeRGBA(w, h, rgba, hasAlpha);
    alpha_.resize(pixels_.size());
    for (size_t i = 0; i < alpha_.size(); ++i) alpha_[i] = hasAlpha ? rgba[i * 4 + 3] : 255;
}

// A TGA without alpha whose pixels are all grey is taken as a mask, any other as a picture. Load
// the picture before its mask: a colour picture loaded later overwrites the alpha plane.
bool WAlphaBitmap::LoadTGA(const void* data, size_t size) {
    int w, h;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
    if (!DecodeRGBA(data, size, true, &w, &h, &rgba, &hasAlpha)) return false;
    bool grey = !hasAlpha;
    // Stops at the first coloured pixel: 90, 90, 90 goes on, 90, 90, 91 makes it a picture.
    for (size_t i = 0; grey && i < static_cast<size_t>(w) * h; ++i)
        grey = rgba[i * 4] == rgba[i * 4 + 1] && rgba[i * 4 + 1] == rgba[i * 4 + 2];
    if (grey) {
        // A mask: only the alpha plane changes; the picture keeps its size when it has one.
        if (!IsValid() || width_ != w || height_ != h) Create(w, h);
        for (size_t i = 0; i < alpha_.size(); ++i) alpha_[i] = rgba[i * 4];
        return true;
    }
    TakeRGBA(w, h, rgba, hasAlpha);
    return true;
}

WBitmap* WAlphaBitmap::SubAlphaBitmap(int x, int y, int width, int height) const {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    WAlphaBitmap* b = new WAlphaBitmap;
    b->Create(x1 - x0, y1 - y0);
    for (int r = y0; r < y1; ++r) {
        // Colours take two bytes a pixel and alpha one, hence the different lengths.
        std::memcpy(b->pixels_.data() + static_cast<size_t>(r - y0) * b->width_,
                    pixels_.data() + static_cast<size_t>(r) * width_ + x0, static_cast<size_t>(x1 - x0) * 2);
        std::memcpy(b->alpha_.data() + static_cast<size_t>(r - y0) * b->width_,
                    alpha_.data() + static_cast<size_t>(r) * width_ + x0, static_cast<size_t>(x1 - x0));
    }
    return b;
}

void WAlphaBitmap::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    int alpha = BitmapStyleAlpha(*this, style);
    if (alpha <= 0) return;
    int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(height_, t.ClipY1() - y);
    for (int r = r0; r < r1; ++r) {
        const size_t at = static_cast<size_t>(r) * width_;
        if (style == kDrawAdditive) {
            // AddSpan takes one strength per run, so each pixel is its own run. Its strength is
            // the product of both alphas: 128 and 128 give 16384 / 255 = 64.
            for (int c = 0; c < width_; ++c)
                t.AddSpan(x + c, y + r, &pixels_[at + c], 1, alpha_[at + c] * alpha / 255);
        } else {
            t.BlendColoursMasked(x, y + r, pixels_.data() + at, alpha_.data() + at, width_, alpha);
        }
    }
}
