// A picture taken from an alpha bitmap draws the bitmap's very pixels in every style, with
// the span loops and masked stores on and off, over pixels untouched, covered, partly
// covered and under translucent boxes, across the clip and on a bitmap.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/walphapicture.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"

namespace {

// Runs of opaque, translucent and clear pixels of every length, rows of each kind whole.
void RandomAlphaBitmap(std::mt19937& rng, WAlphaBitmap& b, int w, int h) {
    b.Create(w, h);
    for (int r = 0; r < h; ++r) {
        const int rowKind = static_cast<int>(rng() % 6);  // 0..2: the row all of one kind
        for (int k = 0; k < w;) {
            const int run = 1 + static_cast<int>(rng() % 90);
            const int kind = rowKind < 3 ? rowKind : static_cast<int>(rng() % 3);
            for (int j = k; j < std::min(w, k + run); ++j) {
                const size_t i = static_cast<size_t>(r) * w + j;
                b.Pixels()[i] = static_cast<uint16_t>(rng());
                b.Alpha()[i] = kind == 0 ? 255 : kind == 1 ? static_cast<uint8_t>(1 + rng() % 254) : 0;
            }
            k += run;
        }
    }
}

struct Style {
    int style;
    uint32_t alpha;
};

// The scene drawn with `top` in front of layers of each state, as a frame of a canvas or
// onto a bitmap.
std::vector<uint16_t> Scene(const WObject& top, int x, int y, int style, bool onBitmap) {
    constexpr int w = 260, h = 40;
    WBox opaque(50, 12, Rgb565(200, 20, 20)), box(120, 30, Rgb565(20, 30, 220));
    box.SetUserData(110);
    WAlphaBitmap soft;
    soft.Create(90, 20);
    for (int i = 0; i < 90 * 20; ++i) soft.Pixels()[i] = static_cast<uint16_t>(i * 37), soft.Alpha()[i] = static_cast<uint8_t>(i * 13);
    if (onBitmap) {
        WBitmap b;
        b.Create(w, h);
        b.Clear(Rgb565(60, 90, 60));
        b.DrawObject(&soft, 100, 15, kDrawNormal);
        b.DrawObject(&box, 120, 4, kDrawAlpha);
        b.DrawObject(&opaque, 30, 2, kDrawNormal);
        b.DrawObject(&top, x, y, style);
        return {b.Pixels(), b.Pixels() + static_cast<size_t>(w) * h};
    }
    WCanvas c(w, h);
    c.Clear(Rgb565(60, 90, 60));
    c.EndFrame();
    c.SetClip(3, 1, w - 9, h - 4);
    c.SetPos(30, 2)->Draw(&opaque, kDrawNormal);
    c.SetPos(120, 4)->Draw(&box, kDrawAlpha);
    c.SetPos(100, 15)->Draw(&soft, kDrawNormal);
    c.SetPos(x, y)->Draw(&top, style);
    c.Clear(Rgb565(10, 10, 10));
    c.ResetClip();
    return {c.Pixels(), c.Pixels() + static_cast<size_t>(w) * h};
}

}  // namespace

TEST(AlphaPicture, DrawsTheBitmapsPixelsInEveryStyleAndEveryWay) {
    std::mt19937 rng(5);
    const Style styles[] = {{kDrawNormal, 255}, {kDrawAlpha, 255}, {kDrawAlpha, 150}, {kDrawAlpha, 0}, {kDrawAdditive, 200}};
    for (int scene = 0; scene < 24; ++scene) {
        const int w = 1 + static_cast<int>(rng() % 200), h = 1 + static_cast<int>(rng() % 30);
        const int x = static_cast<int>(rng() % 120) - 30, y = static_cast<int>(rng() % 30) - 8;
        WAlphaBitmap bitmap;
        RandomAlphaBitmap(rng, bitmap, w, h);
        WAlphaPicture picture;
        picture.Take(bitmap);
        ASSERT_EQ(picture.GetW(), w);
        ASSERT_EQ(picture.GetH(), h);
        for (const Style& s : styles) {
            for (int mode = 0; mode < 4; ++mode) {  // all on, loops off, masked stores off, on a bitmap
                SCOPED_TRACE(testing::Message() << "scene " << scene << " style " << s.style << " alpha " << s.alpha
                                                << " mode " << mode);
                SetSpanSimd(mode != 1);
                SetSpanMaskedStores(mode != 2);
                bitmap.SetUserData(s.alpha);
                picture.SetUserData(s.alpha);
                const std::vector<uint16_t> want = Scene(bitmap, x, y, s.style, mode == 3);
                const std::vector<uint16_t> got = Scene(picture, x, y, s.style, mode == 3);
                SetSpanSimd(true);
                SetSpanMaskedStores(true);
                ASSERT_EQ(got, want);
            }
        }
    }
}

TEST(AlphaPicture, ShowsThePictureOfItsLastTakeAndNothingWhenEmpty) {
    WAlphaBitmap bitmap;
    bitmap.Create(70, 3);
    bitmap.Clear(Rgb565(255, 0, 0));
    bitmap.ClearAlpha(255);
    WAlphaPicture picture;
    picture.Take(bitmap);
    bitmap.Pixels()[5] = Rgb565(0, 0, 255);  // changed after the take: not shown
    WCanvas c(80, 4);
    c.Clear(0);
    c.EndFrame();
    c.SetPos(0, 0)->Draw(&picture, kDrawNormal);
    EXPECT_EQ(c.GetPixel(5, 0), Rgb565(255, 0, 0));
    picture.Take(bitmap);
    c.SetPos(0, 0)->Draw(&picture, kDrawNormal);
    EXPECT_EQ(c.GetPixel(5, 0), Rgb565(0, 0, 255));
    picture.Take(WAlphaBitmap());
    EXPECT_FALSE(picture.IsValid());
    c.Clear(Rgb565(0, 255, 0));
    c.SetPos(0, 0)->Draw(&picture, kDrawNormal);
    EXPECT_EQ(c.GetPixel(5, 0), Rgb565(0, 255, 0));
}

// A picture taken again and again from bitmaps of one size (new colours under the same
// alpha, a new alpha, a new size) draws each time what a picture taking that bitmap first
// draws.
TEST(AlphaPicture, EachTakeDrawsLikeAFreshTakeOfItsBitmap) {
    std::mt19937 rng(11);
    WAlphaBitmap bitmap;
    RandomAlphaBitmap(rng, bitmap, 150, 20);
    WAlphaPicture kept;
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        if (step == 3 || step == 6) {
            RandomAlphaBitmap(rng, bitmap, step == 3 ? 150 : 90, step == 3 ? 20 : 25);
        } else if (step > 0) {
            for (int i = 0; i < bitmap.GetW() * bitmap.GetH(); ++i) bitmap.Pixels()[i] = static_cast<uint16_t>(rng());
            if (step == 5) bitmap.Alpha()[7] = static_cast<uint8_t>(bitmap.Alpha()[7] == 255 ? 0 : 255);  // one pixel
        }
        kept.Take(bitmap);
        WAlphaPicture fresh;
        fresh.Take(bitmap);
        for (const Style& s : {Style{kDrawNormal, 255}, Style{kDrawAlpha, 150}}) {
            kept.SetUserData(s.alpha);
            fresh.SetUserData(s.alpha);
            bitmap.SetUserData(s.alpha);
            const std::vector<uint16_t> want = Scene(bitmap, 20, 5, s.style, false);
            EXPECT_EQ(Scene(fresh, 20, 5, s.style, false), want);
            EXPECT_EQ(Scene(kept, 20, 5, s.style, false), want);
        }
    }
}

// Rows taken again after their colours changed under the same alpha draw as a fresh take of
// the whole bitmap; a bitmap of another size is taken whole.
TEST(AlphaPicture, RowsTakenAgainDrawLikeAFreshTake) {
    std::mt19937 rng(23);
    WAlphaBitmap bitmap;
    RandomAlphaBitmap(rng, bitmap, 120, 16);
    WAlphaPicture kept;
    kept.Take(bitmap);
    struct Rows {
        int y0, y1, w, h;
    };
    for (const Rows& rows : {Rows{4, 10, 120, 16}, Rows{0, 1, 120, 16}, Rows{15, 16, 120, 16}, Rows{0, 16, 120, 16},
                             Rows{2, 3, 70, 9}}) {
        SCOPED_TRACE(testing::Message() << "rows " << rows.y0 << ".." << rows.y1 << " of " << rows.w << "x" << rows.h);
        if (rows.w != bitmap.GetW()) {
            RandomAlphaBitmap(rng, bitmap, rows.w, rows.h);
        } else {
            for (int y = rows.y0; y < rows.y1; ++y)
                for (int x = 0; x < rows.w; ++x) bitmap.Pixels()[y * rows.w + x] = static_cast<uint16_t>(rng());
        }
        kept.TakeRows(bitmap, rows.y0, rows.y1);
        for (const Style& s : {Style{kDrawNormal, 255}, Style{kDrawAlpha, 150}}) {
            kept.SetUserData(s.alpha);
            bitmap.SetUserData(s.alpha);
            EXPECT_EQ(Scene(kept, 20, 5, s.style, false), Scene(bitmap, 20, 5, s.style, false));
        }
    }
}
