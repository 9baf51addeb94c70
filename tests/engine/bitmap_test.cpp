/*
 * Checks loading of bitmaps from picture bytes held in memory, cutting of sub-pictures, and the
 * pixels that lines and lozenges cover. Two helpers build those bytes on the spot, so the loading
 * tests need no picture files. The drawing tests put shapes on a small canvas and read single
 * pixels back. A canvas is drawn front to back: what is drawn first stays in front, and the Clear
 * that comes last fills just the pixels still uncovered.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"

namespace {

// An SDL picture saved to memory by the given writer, as the bytes of a file.
std::vector<uint8_t> Encode(int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, as SDL may pad a row beyond w * 3 bytes.
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    // The memory stream can't grow, so the buffer is made far larger than these small pictures
    // need.
    std::vector<uint8_t> out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : SDL_SaveBMP_RW(s, rw, 0);
    // The position after saving is the file's length; it must be read before the close frees the
    // stream, which the 0 passed to the savers leaves open.
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    // A failed save gives an empty vector, which the callers assert against.
    out.resize(rc == 0 ? static_cast<size_t>(size) : 0);
    return out;
}

// An uncompressed TGA: 8-bit grey (mask) or 32-bit BGRA.
std::vector<uint8_t> Tga(int w, int h, bool grey, uint8_t value) {
    std::vector<uint8_t> t(18, 0);
    t[2] = grey ? 3 : 2;
    // Just the low size bytes are set, so w and h must stay below 256.
    t[12] = static_cast<uint8_t>(w);
    t[14] = static_cast<uint8_t>(h);
    t[16] = grey ? 8 : 32;
    t[17] = grey ? 0x20 : 0x28;  // top-left origin (8 alpha bits for BGRA)
    for (int i = 0; i < w * h; ++i) {
        if (grey) {
            t.push_back(static_cast<uint8_t>(value + i));
        } else {
            // Stored blue first: 0, 0, 255 is pure red, with value as its alpha.
            t.insert(t.end(), {0, 0, 255, value});
        }
    }
    return t;
}

}  // namespace

TEST(Bitmap, LoadsBmpAndJpegFromMemory) {
    WBitmap b;
    auto bmp = Encode(8, 4, false);
    ASSERT_FALSE(bmp.empty());
    ASSERT_TRUE(b.Load(bmp.data(), bmp.size()));
    EXPECT_EQ(b.GetW(), 8);
    EXPECT_EQ(b.GetH(), 4);
    EXPECT_EQ(b.GetPixel(0, 0), Rgb565(255, 0, 0));
    EXPECT_EQ(b.GetPixel(7, 3), Rgb565(0, 0, 255));
    auto jpg = Encode(16, 16, true);
    ASSERT_FALSE(jpg.empty());
    WBitmap j;
    ASSERT_TRUE(j.Load(jpg.data(), jpg.size()));
    EXPECT_EQ(j.GetW(), 16);
    // JPEG is lossy, so red is tested by a threshold, at x = 2, well away from the colour edge at
    // x = 8.
    uint32_t left = Rgb565To888(j.GetPixel(2, 8));
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    // Garbage is refused and the old picture stays.
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(b.Load(junk, sizeof junk));
    EXPECT_EQ(b.GetW(), 8);
}

TEST(Bitmap, SubBitmapCopiesAClippedRectangle) {
    WBitmap b;
    ASSERT_TRUE(b.Create(10, 10));
    b.SetPixel(8, 8, 0x1234);
    // Cut at 6 of 10, 4 pixels are left each way, and source pixel (8, 8) lands at (2, 2). The
    // caller owns the result.
    WBitmap* sub = b.SubBitmap(6, 6, 10, 10);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetW(), 4);
    EXPECT_EQ(sub->GetH(), 4);
    EXPECT_EQ(sub->GetPixel(2, 2), 0x1234);
    delete sub;
    EXPECT_EQ(b.SubBitmap(20, 20, 5, 5), nullptr);
    EXPECT_FALSE(b.Create(0, 5));
}

TEST(Bitmap, AlphaBitmapTakesItsMaskFromTga) {
    WAlphaBitmap a;
    ASSERT_TRUE(a.Create(4, 2));
    a.Clear(Rgb565(0, 255, 0));
    auto mask = Tga(4, 2, true, 10);
    ASSERT_TRUE(a.LoadTGA(mask.data(), mask.size()));
    EXPECT_EQ(a.Alpha()[0], 10);
    EXPECT_EQ(a.Alpha()[7], 17);
    EXPECT_EQ(a.GetPixel(0, 0), Rgb565(0, 255, 0));  // colours kept
    auto colour = Tga(2, 2, false, 0);
    WAlphaBitmap b;
    ASSERT_TRUE(b.LoadTGA(colour.data(), colour.size()));
    EXPECT_EQ(b.GetPixel(1, 1), Rgb565(255, 0, 0));
    EXPECT_EQ(b.Alpha()[3], 0);
    // Drawn: alpha 0 leaves the background.
    WCanvas c(4, 4);
    c.SetPos(0, 0)->Draw(&b, 0);
    c.Clear(0x001F);
    EXPECT_EQ(c.GetPixel(0, 0), 0x001F);
}

TEST(Primitives, LineBoxAndLozengeShapes) {
    WCanvas c(80, 40);
    WLine h(5, 0, 0xFFFF), v(0, -3, 0xF800);
    c.SetPos(2, 2)->Draw(&h, 0);
    c.SetPos(10, 10)->Draw(&v, 0);
    WLozenge loz(0x07E0, 16);
    // With 16, rows widen by 4 pixels from 4 to 64 over 16 rows, then narrow again over 15: 31 in
    // all.
    EXPECT_EQ(loz.GetW(), 64);
    EXPECT_EQ(loz.GetH(), 31);
    c.SetPos(10, 5)->Draw(&loz, 0);
    c.Clear(0);
    for (int x = 2; x < 7; ++x) EXPECT_EQ(c.GetPixel(x, 2), 0xFFFF);
    EXPECT_EQ(c.GetPixel(7, 2), 0);  // the end point is left out
    EXPECT_EQ(c.GetPixel(10, 10), 0xF800);
    EXPECT_EQ(c.GetPixel(10, 8), 0xF800);
    EXPECT_EQ(c.GetPixel(10, 7), 0);
    // Row 0: 4 pixels centred; the middle row: all 64.
    EXPECT_EQ(c.GetPixel(10 + 29, 5), 0);
    EXPECT_EQ(c.GetPixel(10 + 30, 5), 0x07E0);
    EXPECT_EQ(c.GetPixel(10 + 33, 5), 0x07E0);
    EXPECT_EQ(c.GetPixel(10 + 34, 5), 0);
    EXPECT_EQ(c.GetPixel(10, 5 + 15), 0x07E0);
    EXPECT_EQ(c.GetPixel(10 + 63, 5 + 15), 0x07E0);
    EXPECT_EQ(c.GetPixel(10 + 30, 5 + 30), 0x07E0);
    EXPECT_EQ(c.GetPixel(10 + 29, 5 + 30), 0);
}

TEST(Primitives, LozengeCutFromBitmap) {
    WBitmap pic;
    ASSERT_TRUE(pic.Create(192, 95));
    // x stays below 256, so each pixel has its own value and a wrong offset shows.
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 192; ++x) pic.SetPixel(x, y, static_cast<uint16_t>(x + 256 * y));
    WLozenge loz;
    ASSERT_TRUE(loz.Create(&pic, 64, 32, 16));
    WCanvas c(64, 31);
    c.SetPos(0, 0)->Draw(&loz, 0);
    c.Clear(1);
    // The middle row's left tip: 64 + 0, 32 + 15.
    EXPECT_EQ(c.GetPixel(0, 15), pic.GetPixel(64, 47));
    EXPECT_EQ(c.GetPixel(32, 0), pic.GetPixel(96, 32));
    EXPECT_EQ(c.GetPixel(0, 0), 1);
    EXPECT_FALSE(loz.Create(nullptr, 0, 0, 16));
}
