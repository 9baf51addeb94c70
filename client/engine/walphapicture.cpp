/*
 * Keeps an alpha bitmap prepared for repeated drawing. Take sorts each row's pixels by alpha into
 * opaque mask bits, translucent runs and the span between the outermost visible pixels, and
 * DrawFunc relies on all three agreeing with the stored alpha plane. TakeRows refreshes colours
 * alone, so a bitmap has to go through Take first, and again whenever its alpha changes.
 */
#include "engine/walphapicture.h"

#include <algorithm>
#include <cstring>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"

void WAlphaPicture::Take(const WAlphaBitmap& bitmap) {
    // The masks, runs and spans follow from the alpha plane alone: a take of the same size
    // and alpha (the minimap's round under its fixed mask) only replaces the colours.
    if (bitmap.IsValid() && bitmap.GetW() == width_ && bitmap.GetH() == height_) {
        const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        // The sizes are compared first so that memcmp stays inside both planes. Equal alpha means
        // the derived vectors still hold, and the colour buffer already has the right size.
        if (alpha_.size() == count && std::memcmp(alpha_.data(), bitmap.Alpha(), count) == 0) {
            std::memcpy(colours_.data() + kPad, bitmap.Pixels(), count * sizeof(uint16_t));
            return;
        }
    }
    width_ = height_ = words_ = 0;
    colours_.clear();
    alpha_.clear();
    opaque_.clear();
    translucent_.clear();
    left_.clear();
    right_.clear();
    if (!bitmap.IsValid()) return;
    width_ = bitmap.GetW();
    height_ = bitmap.GetH();
    // Rounded up to whole 64-bit words: a width of 100 gives 163 / 64 = 2 words a row.
    words_ = (width_ + 63) / 64;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    colours_.assign(count + 2 * kPad, 0);
    std::memcpy(colours_.data() + kPad, bitmap.Pixels(), count * sizeof(uint16_t));
    alpha_.assign(bitmap.Alpha(), bitmap.Alpha() + count);
    opaque_.assign(static_cast<size_t>(words_) * static_cast<size_t>(height_), 0);
    left_.assign(static_cast<size_t>(height_), 0);
    right_.assign(static_cast<size_t>(height_), 0);
    // For a row with alpha 0, 255, 255, 128, 0 this sets mask bits 1 and 2, adds the run [3, 4)
    // and leaves the span [1, 4).
    for (int r = 0; r < height_; ++r) {
        const uint8_t* a = alpha_.data() + static_cast<size_t>(r) * width_;
        uint64_t* words = opaque_.data() + static_cast<size_t>(r) * words_;
        int left = width_, right = 0;
        for (int k = 0; k < width_;) {
            if (a[k] == 0) {
                ++k;
                continue;
            }
            left = std::min(left, k);
            int e = k + 1;
            if (a[k] == 255) {
                words[k >> 6] |= 1ull << (k & 63);
                while (e < width_ && a[e] == 255) {
                    words[e >> 6] |= 1ull << (e & 63);
                    ++e;
                }
            } else {
                while (e < width_ && a[e] != 0 && a[e] != 255) ++e;
                translucent_.push_back({r, k, e});
            }
            right = e;
            k = e;
        }
        // A wholly transparent row leaves left at the width and right at 0; the minimum turns that
        // into the empty span [0, 0).
        left_[static_cast<size_t>(r)] = std::min(left, right);
        right_[static_cast<size_t>(r)] = right;
    }
}

void WAlphaPicture::TakeRows(const WAlphaBitmap& bitmap, int y0, int y1) {
    if (!bitmap.IsValid() || bitmap.GetW() != width_ || bitmap.GetH() != height_) {
        Take(bitmap);
        return;
    }
    // y1 is exclusive, and clamping it from y0 up keeps the row count from going negative;
    // reversed or outside ranges copy nothing.
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, y0, height_);
    const size_t at = static_cast<size_t>(y0) * static_cast<size_t>(width_);
    std::memcpy(colours_.data() + kPad + at, bitmap.Pixels() + at, static_cast<size_t>(y1 - y0) * width_ * sizeof(uint16_t));
}

void WAlphaPicture::DrawFunc(WDrawTarget& t, int x, int y, int style) const {
    if (!IsValid()) return;
    // User data acts as an overall strength for two styles, capped at 255; the others draw at full
    // strength, and 0 draws nothing.
    const int alpha = style == kDrawAlpha || style == kDrawAdditive ? static_cast<int>(std::min<uint32_t>(userData_, 255)) : 255;
    if (alpha <= 0) return;
    const int r0 = std::max(0, t.ClipY0() - y), r1 = std::min(height_, t.ClipY1() - y);
    if (r0 >= r1) return;
    const uint16_t* colours = colours_.data() + kPad;
    if (style != kDrawAdditive && alpha >= 255 && t.FrontFirst()) {
        // Each pixel is drawn once, so the opaque ones may go before the translucent runs.
        t.PutColoursMasked(x, y + r0, r1 - r0, colours + static_cast<size_t>(r0) * width_, static_cast<size_t>(width_),
                           opaque_.data() + static_cast<size_t>(r0) * words_, width_);
        for (const Run& run : translucent_) {
            if (run.row < r0 || run.row >= r1) continue;
            const size_t at = static_cast<size_t>(run.row) * width_ + static_cast<size_t>(run.x0);
            t.BlendColoursMasked(x + run.x0, y + run.row, colours + at, alpha_.data() + at, run.x1 - run.x0, 255);
        }
        return;
    }
    for (int r = r0; r < r1; ++r) {
        const int left = left_[static_cast<size_t>(r)], right = right_[static_cast<size_t>(r)];
        const size_t at = static_cast<size_t>(r) * width_;
        if (style == kDrawAdditive) {
            // Both strengths multiply: pixel alpha 200 at alpha 128 gives 200 * 128 / 255 = 100.
            for (int c = left; c < right; ++c) t.AddSpan(x + c, y + r, &colours[at + c], 1, alpha_[at + c] * alpha / 255);
        } else if (left < right) {
            t.BlendColoursMasked(x + left, y + r, colours + at + left, alpha_.data() + at + left, right - left, alpha);
        }
    }
}
