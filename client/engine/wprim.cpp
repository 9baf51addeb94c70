/*
 * Draws lines, boxes and diamonds as horizontal runs of pixels. Create stores the shape; DrawFunc
 * later turns the style and the user value into an alpha, returns early when that is zero, and
 * hands runs to the target. One-colour runs go through Span, except that a box outside the
 * additive style is a single BlendRect call. A diamond cut from a bitmap passes the picture's own
 * pixels to the target instead.
 */
#include "engine/wprim.h"

#include <algorithm>
#include <cstdlib>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"

namespace {
int PrimStyleAlpha(const WObject& o, int style) {
    // The minimum is taken unsigned, before the cast, so a user value such as 0xFFFFFFFF gives 255
    // rather than -1.
    return style == kDrawAlpha || style == kDrawAdditive ? static_cast<int>(std::min<uint32_t>(o.GetUserData(), 255))
                                                         : 255;
}
void Span(WDrawTarget& t, int x, int y, int n, uint16_t c, int style, int alpha) {
    if (style == kDrawAdditive) {
        // AddSpan reads one colour per pixel from an array, so a single colour is added a pixel at
        // a time.
        for (int k = 0; k < n; ++k) t.AddSpan(x + k, y, &c, 1, alpha);
    } else {
        t.BlendSpan(x, y, n, c, alpha);
    }
}
}  // namespace

void WLine::Create(int dx, int dy, uint16_t colour) {
    dx_ = dx;
    dy_ = dy;
    colour_ = colour;
}
int WLine::GetW() const { return std::abs(dx_) + 1; }
int WLine::GetH() const { return std::abs(dy_) + 1; }

void WLine::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    int alpha = PrimStyleAlpha(*this, style);
    if (alpha <= 0) return;
    if (dy_ == 0) {
        // A leftward line starts one pixel right of its end point: x = 10 and dx = -3 fill 8, 9
        // and 10, leaving out 7.
        int x0 = dx_ >= 0 ? x : x + dx_ + 1;
        Span(t, x0, y, std::abs(dx_), colour_, style, alpha);
        return;
    }
    // Bresenham from (x, y) towards (x + dx, y + dy), the end point left out.
    int x1 = x + dx_, y1 = y + dy_;
    int adx = std::abs(dx_), ady = -std::abs(dy_);
    int sx = dx_ > 0 ? 1 : -1, sy = dy_ > 0 ? 1 : -1;
    int err = adx + ady;
    int cx = x, cy = y;
    while (!(cx == x1 && cy == y1)) {
        Span(t, cx, cy, 1, colour_, style, alpha);
        // Both tests use the error from before either update, so one pass can step diagonally: (2,
        // 1) draws (0, 0) and (1, 1), then stops.
        int e2 = 2 * err;
        if (e2 >= ady) {
            err += ady;
            cx += sx;
        }
        if (e2 <= adx) {
            err += adx;
            cy += sy;
        }
    }
}

void WBox::Create(int width, int height, uint16_t colour) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    colour_ = colour;
}

void WBox::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    int alpha = PrimStyleAlpha(*this, style);
    if (alpha <= 0) return;
    if (style != kDrawAdditive) return t.BlendRect(x, y, width_, height_, colour_, alpha);
    int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(height_, t.ClipY1() - y);
    for (int r = r0; r < r1; ++r) Span(t, x, y + r, width_, colour_, style, alpha);
}

void WLozenge::Create(uint16_t colour, int size) {
    bitmap_ = nullptr;
    colour_ = colour;
    size_ = std::clamp(size, 0, 4096);
}

bool WLozenge::Create(const WBitmap* bitmap, int x, int y, int size) {
    if (bitmap == nullptr || !bitmap->IsValid() || size <= 0) {
        bitmap_ = nullptr;
        // Size 0 is what makes IsValid false and DrawFunc return at once.
        size_ = 0;
        return false;
    }
    bitmap_ = bitmap;
    bx_ = x;
    by_ = y;
    size_ = std::min(size, 4096);
    return true;
}

void WLozenge::RowSpan(int r, int* left, int* width) const {
    // For size 16, row 0 is 4 pixels wide at 30, row 15 is 64 at 0, and row 16 is 60 at 2.
    int half = r < size_ ? r + 1 : 2 * size_ - 1 - r;  // 1 .. size
    *width = 4 * half;
    *left = 2 * (size_ - half);
}

void WLozenge::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    if (size_ <= 0) return;
    int alpha = PrimStyleAlpha(*this, style);
    if (alpha <= 0) return;
    int h = 2 * size_ - 1;
    int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(h, t.ClipY1() - y);
    for (int r = r0; r < r1; ++r) {
        int left, w;
        RowSpan(r, &left, &w);
        if (bitmap_ == nullptr) {
            Span(t, x + left, y + r, w, colour_, style, alpha);
            continue;
        }
        // Cut from the bitmap; parts outside the picture are left out.
        int sy = by_ + r;
        if (sy < 0 || sy >= bitmap_->GetH()) continue;
        int sx0 = std::max(bx_ + left, 0), sx1 = std::min(bx_ + left + w, bitmap_->GetW());
        if (sx1 <= sx0) continue;
        const uint16_t* src = bitmap_->Pixels() + static_cast<size_t>(sy) * bitmap_->GetW() + sx0;
        // Columns cut off at the picture's left edge shift the start right by as much, keeping the
        // remaining pixels in place.
        int dx = x + (sx0 - bx_);
        if (style == kDrawAdditive)
            t.AddSpan(dx, y + r, src, sx1 - sx0, alpha);
        else
            t.BlendColours(dx, y + r, src, sx1 - sx0, alpha);
    }
}
