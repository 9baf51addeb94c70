// A composed sprite must put exactly the pixels of drawing its sprites one by one on a
// front-first canvas, whatever the canvas already holds at those pixels (untouched,
// partly covered by translucent draws, covered) and wherever the clip cuts it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wcomposed.h"
#include "engine/wprim.h"
#include "engine/wsprite.h"

namespace {

// Checks recorded pictures against a plain reference: random run-coded sprites are generated as
// bytes, recorded into a WComposedSprite, and drawn once beside a second target that receives the
// same sprites separately. A recording is made by Begin, then the adds from front to back, then
// Finish, and only after that is it measured and drawn. Targets under comparison must hold the
// same pixels beforehand, so their earlier contents come from generators started with one shared
// seed. The pictures are then compared pixel by pixel, and a failure names the first differing
// position.
constexpr int kComposedW = 160, kComposedH = 120;

// Appends the lowest byte first whatever the host's byte order: 0x1234 becomes 34 12 00 00.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A random sprite using every operation: literal, solid and transparent runs, single
// pixels at an alpha level and translucent runs (alpha 0 and 255 among them), and runs
// of no pixels. Opaque only: literal, solid and transparent runs. Palette indices 1..colours.
std::string ComposedRandomSprite(std::mt19937& rng, int w, int h, bool opaqueOnly = false, int colours = 255) {
    // Gives 0..n-1, so n must be at least 1. Every choice takes from the caller's generator, so
    // adding or reordering a call changes all the sprites that follow it for the same seed.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        int px = 0;
        // A row stops when it is full or, before any operation, with a chance of one in eight.
        // Rows may therefore end short of w or hold nothing but their terminator.
        while (px < w && pick(8) != 0) {
            const int left = w - px;
            // The first three cases are the ones without alpha, so narrowing the range to 3 is all
            // that opaqueOnly needs.
            switch (pick(opaqueOnly ? 3 : 6)) {
                case 0: {
                    // The count shares its byte with the 0x40 tag and has the low six bits, hence
                    // the limit of 63. The loop guarantees left >= 1, so pick never gets 0. A run
                    // of 5 is 0x45 followed by five palette indices.
                    const int n = 1 + pick(std::min(left, 63));
                    r += static_cast<char>(0x40 | n);
                    for (int k = 0; k < n; ++k) r += static_cast<char>(1 + pick(colours));
                    px += n;
                    break;
                }
                case 1: {
                    // The same six-bit count as a literal run, but a single index follows for the
                    // whole run: 3 pixels are 0x83 and one byte.
                    const int n = 1 + pick(std::min(left, 63));
                    r += static_cast<char>(0x80 | n);
                    r += static_cast<char>(1 + pick(colours));
                    px += n;
                    break;
                }
                case 2: {
                    // Unlike the runs above, this count may be 0, which writes a bare 0xC0 and
                    // leaves px where it was.
                    const int n = pick(std::min(left, 63) + 1);
                    r += static_cast<char>(0xC0 | n);
                    px += n;
                    break;
                }
                case 3:
                    // Bit 0x20 marks a single pixel and the low five bits hold its level, 0..31;
                    // px moves by one whatever the level.
                    r += static_cast<char>(0x20 | pick(32));
                    r += static_cast<char>(1 + pick(colours));
                    px += 1;
                    break;
                case 4: {
                    // Only five bits are left for the count here: 32 would set bit 0x20 and read
                    // as a single pixel. It must not be 0 either, because a zero byte in this
                    // place ends the row.
                    const int n = 1 + pick(std::min(left, 31));
                    static const int kAlphas[] = {0, 1, 77, 128, 200, 254, 255};
                    r += static_cast<char>(n);
                    r += static_cast<char>(1 + pick(colours));
                    // One run in three takes its alpha from the list, so that the ends of the
                    // range and their neighbours come up often; the others take any value 0..255.
                    r += static_cast<char>(pick(3) == 0 ? kAlphas[pick(7)] : pick(256));
                    px += n;
                    break;
                }
                default:
                    r += static_cast<char>(0x40);  // no pixels
                    break;
            }
        }
        r += '\0';
        rows.push_back(r);
    }
    std::string s;
    PutU32(s, 0);
    PutU32(s, 0);
    PutU32(s, static_cast<uint32_t>(w));
    PutU32(s, static_cast<uint32_t>(h));
    // Row offsets count from the start of the data, past four header words and one offset per row.
    // With h = 3 the first row is at 28, and if it takes 5 bytes the second is at 33.
    uint32_t at = 16 + 4 * static_cast<uint32_t>(h);
    for (const auto& r : rows) {
        PutU32(s, at);
        at += static_cast<uint32_t>(r.size());
    }
    for (const auto& r : rows) s += r;
    return s;
}

// The sprite is created from a pointer into data, so data is declared first and is destroyed after
// it. The tests hold layers by unique_ptr, which keeps both at one address while the vector grows.
struct Layer {
    std::string data;
    WSprite sprite;
    int x, y;
    int bank = 0;  // which of the test's palettes the sprite is over
};

// What the canvas holds before the figure: translucent and opaque boxes drawn first.
void DrawPrestate(WCanvas& c, std::mt19937& rng) {
    // Drawing is front first, so the plain background has to be closed off with EndFrame;
    // otherwise it would already cover the boxes. No EndFrame follows the boxes, which leaves them
    // in front of whatever the caller draws next.
    c.Clear(0x1234);
    c.EndFrame();
    for (int i = 0; i < 6; ++i) {
        WBox box(10 + static_cast<int>(rng() % 50), 5 + static_cast<int>(rng() % 40), static_cast<uint16_t>(rng()));
        // A quarter of the boxes are forced to full alpha, so that fully covered pixels are common
        // beside the partly covered ones.
        const int alpha = static_cast<int>(rng() % 4 == 0 ? 255 : rng() % 256);
        box.SetUserData(static_cast<uint32_t>(alpha));
        c.SetPos(static_cast<int>(rng() % kComposedW) - 20, static_cast<int>(rng() % kComposedH) - 10)->Draw(&box, kDrawAlpha);
    }
}

// The same recorded by palette banks (AddCoded) and drawn over the palettes (DrawOver).
TEST(ComposedSprite, DrawsTheSamePixelsAsItsSpritesOneByOne) {
    // A fixed seed makes a failing round come up again at the same number.
    std::mt19937 rng(40);
    uint16_t palettes[4][256];
    for (auto& pal : palettes)
        for (uint16_t& c : pal) c = static_cast<uint16_t>(rng());
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int count = 1 + static_cast<int>(rng() % 10);
        std::vector<std::unique_ptr<Layer>> layers;
        for (int i = 0; i < count; ++i) {
            auto l = std::make_unique<Layer>();
            l->data = ComposedRandomSprite(rng, 1 + static_cast<int>(rng() % 70), 1 + static_cast<int>(rng() % 60));
            l->bank = static_cast<int>(rng() % 4);
            ASSERT_TRUE(l->sprite.Create(palettes[l->bank], reinterpret_cast<const uint8_t*>(l->data.data()),
                                         l->data.size()))
                << l->sprite.LastError();
            l->x = static_cast<int>(rng() % 40) - 20;
            l->y = static_cast<int>(rng() % 40) - 20;
            layers.push_back(std::move(l));
        }
        static const int kAlphas[] = {255, 255, 150, 1, 128, 254, 0};
        const int alpha = kAlphas[rng() % 7];
        // The origin ranges over -20..179 by -20..139 on a canvas of 160 by 120, so figures are
        // cut by every edge and some miss the canvas.
        const int fx = static_cast<int>(rng() % (kComposedW + 40)) - 20, fy = static_cast<int>(rng() % (kComposedH + 40)) - 20;
        const bool clipped = rng() % 3 == 0;
        // Drawn once here and used to start a new generator for each canvas, which gives all three
        // the same boxes.
        const uint32_t seed = static_cast<uint32_t>(rng());

        WComposedSprite composed;
        composed.Begin();
        // Adding order is front to back, the order in which the reference loop draws the same
        // layers.
        for (const auto& l : layers) composed.Add(l->sprite, l->x, l->y, alpha);
        composed.Finish();
        ASSERT_TRUE(composed.IsValid());
        WComposedSprite coded;
        coded.Begin();
        // The bank must be the one whose palette the sprite was created over, or the coded picture
        // would look up other colours than the reference.
        for (const auto& l : layers) coded.AddCoded(l->sprite, l->x, l->y, alpha, l->bank);
        coded.Finish();
        ASSERT_TRUE(coded.IsValid());
        // The four palettes lie end to end in the array, so one pointer reaches them all: bank 2
        // starts 512 colours in.
        const WComposedOver over(coded, &palettes[0][0]);

        WCanvas one(kComposedW, kComposedH), each(kComposedW, kComposedH), byBanks(kComposedW, kComposedH);
        for (WCanvas* c : {&one, &each, &byBanks}) {
            std::mt19937 same(seed);
            DrawPrestate(*c, same);
            // Set after the boxes are drawn, so the clip cuts the figure and not what lies in
            // front of it.
            if (clipped) c->SetClip(30, 20, 70, 50);
        }
        // Left and Top place the recording's corner relative to the origin the layers were added
        // from. Adding them lines the picture up with layers drawn at fx + x, fy + y.
        one.SetPos(fx + composed.Left(), fy + composed.Top())->Draw(&composed, kDrawNormal);
        byBanks.SetPos(fx + coded.Left(), fy + coded.Top())->Draw(&over, kDrawNormal);
        for (const auto& l : layers) {
            // The alpha travels in the sprite's user data and counts for kDrawAlpha; full alpha is
            // drawn with kDrawNormal instead.
            l->sprite.SetUserData(static_cast<uint32_t>(alpha));
            each.SetPos(fx + l->x, fy + l->y)->Draw(&l->sprite, alpha >= 255 ? kDrawNormal : kDrawAlpha);
        }
        // Something behind the figure, then the frame ends.
        for (WCanvas* c : {&one, &each, &byBanks}) {
            // The clip goes first so that the box reaches the whole canvas. Being translucent and
            // behind, it also exposes a pixel whose colour matches but whose remaining coverage
            // does not.
            c->ResetClip();
            WBox back(kComposedW, kComposedH, 0x07E0);
            back.SetUserData(200);
            c->SetPos(0, 0)->Draw(&back, kDrawAlpha);
        }
        const uint16_t* a = one.Pixels();
        const uint16_t* b = each.Pixels();
        int differ = 0, first = -1;
        for (int i = 0; i < kComposedW * kComposedH; ++i)
            if (a[i] != b[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0) << "first at (" << first % kComposedW << ", " << first / kComposedW << ")";
        const uint16_t* c = byBanks.Pixels();
        int differBanks = 0;
        for (int i = 0; i < kComposedW * kComposedH; ++i)
            if (c[i] != b[i] && differBanks++ == 0) first = i;
        EXPECT_EQ(differBanks, 0) << "by banks, first at (" << first % kComposedW << ", " << first / kComposedW << ")";
        // EXPECT_EQ lets the test go on, so this stops after the first bad round instead of
        // reporting hundreds.
        if (differ != 0 || differBanks != 0) break;
    }
}

// Pictures of few colours (their codes numbered for the canvas's registers: up to 64, up
// to 256) and of many drawn over one set of palettes and then over another: each draw
// gives the pixels of the sprites over the palettes of that draw, with the lane loops,
// without masked stores and one by one.
TEST(ComposedSprite, OverChangedPalettesDrawsTheirColoursWithEveryFastPath) {
    std::mt19937 rng(42);
    // With four banks these give at most 12, 60, 240 and 1020 pairs of bank and index: two cases
    // within 64, one within 256 and one beyond both.
    const int kColours[] = {3, 15, 60, 255};  // a sprite's palette indices 1..n; four banks
    for (const int colours : kColours) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message() << colours << " colours, round " << round);
            std::vector<std::unique_ptr<Layer>> layers;
            // The bound is drawn again on each pass, which gives 2 to 9 layers and takes a value
            // from the generator every time.
            for (int i = 0; i < 2 + static_cast<int>(rng() % 8); ++i) {
                auto l = std::make_unique<Layer>();
                l->data = ComposedRandomSprite(rng, 1 + static_cast<int>(rng() % 90), 1 + static_cast<int>(rng() % 60),
                                               false, colours);
                l->bank = i % 4;
                l->x = static_cast<int>(rng() % 40) - 20;
                l->y = static_cast<int>(rng() % 40) - 20;
                layers.push_back(std::move(l));
            }
            const int alpha = round % 3 == 0 ? 150 : 255;
            WComposedSprite coded;
            coded.Begin();
            uint16_t palettes[2][4][256];
            for (auto& set : palettes)
                for (auto& pal : set)
                    for (uint16_t& c : pal) c = static_cast<uint16_t>(rng());
            for (const auto& l : layers) {
                // Recording uses the first palette set only; the second set is met for the first
                // time when the finished picture is drawn.
                ASSERT_TRUE(l->sprite.Create(palettes[0][l->bank], reinterpret_cast<const uint8_t*>(l->data.data()),
                                             l->data.size()));
                coded.AddCoded(l->sprite, l->x, l->y, alpha, l->bank);
            }
            coded.Finish();
            ASSERT_TRUE(coded.IsValid());
            const int fx = static_cast<int>(rng() % (kComposedW + 40)) - 20,
                      fy = static_cast<int>(rng() % (kComposedH + 40)) - 20;
            const uint32_t seed = static_cast<uint32_t>(rng());
            for (int set = 0; set < 2; ++set) {
                // The sprites over this draw's palettes, drawn one by one.
                std::vector<std::unique_ptr<Layer>> over;
                for (const auto& l : layers) {
                    auto o = std::make_unique<Layer>();
                    // The reference sprites get their own copy of the bytes, leaving the recorded
                    // layers as they were.
                    o->data = l->data;
                    ASSERT_TRUE(o->sprite.Create(palettes[set][l->bank], reinterpret_cast<const uint8_t*>(o->data.data()),
                                                 o->data.size()));
                    over.push_back(std::move(o));
                }
                // Only this pairing is made anew for each set; the recording itself is reused
                // unchanged.
                const WComposedOver picture(coded, &palettes[set][0][0]);
                for (int mode = 0; mode < 3; ++mode) {
                    SCOPED_TRACE(testing::Message() << "palettes " << set << ", mode " << mode);
                    // Mode 0 has both switches on, mode 1 turns off masked stores alone, and mode
                    // 2 turns off the wide loops.
                    SetSpanSimd(mode != 2);
                    SetSpanMaskedStores(mode != 1);
                    WCanvas one(kComposedW, kComposedH), each(kComposedW, kComposedH);
                    for (WCanvas* c : {&one, &each}) {
                        std::mt19937 same(seed);
                        DrawPrestate(*c, same);
                    }
                    one.SetPos(fx + coded.Left(), fy + coded.Top())->Draw(&picture, kDrawNormal);
                    for (size_t i = 0; i < layers.size(); ++i) {
                        over[i]->sprite.SetUserData(static_cast<uint32_t>(alpha));
                        each.SetPos(fx + layers[i]->x, fy + layers[i]->y)
                            ->Draw(&over[i]->sprite, alpha >= 255 ? kDrawNormal : kDrawAlpha);
                    }
                    // Clear comes last because it fills behind what has been drawn, so a
                    // difference in leftover coverage shows up as a difference in colour.
                    for (WCanvas* c : {&one, &each}) c->Clear(0x07E0);
                    int differ = 0, first = -1;
                    for (int i = 0; i < kComposedW * kComposedH; ++i)
                        if (one.Pixels()[i] != each.Pixels()[i] && differ++ == 0) first = i;
                    ASSERT_EQ(differ, 0) << "first at (" << first % kComposedW << ", " << first / kComposedW << ")";
                }
            }
        }
    }
    // Mode 2 ran last and left the wide loops off; the switches are global, so they are turned on
    // again for the code that runs next.
    SetSpanSimd(true);
    SetSpanMaskedStores(true);
}

// A bitmap paints in draw order and keeps no coverage: opaque layers drawn back to front
// there give the composed picture, wherever the bitmap's edges cut it.
TEST(ComposedSprite, OnABitmapIsItsOpaqueSpritesDrawnBackToFront) {
    std::mt19937 rng(41);
    uint16_t palette[256];
    for (uint16_t& c : palette) c = static_cast<uint16_t>(rng());
    constexpr int kBitmapW = 100, kBitmapH = 70;
    std::vector<std::unique_ptr<Layer>> layers;
    WComposedSprite composed;
    composed.Begin();
    for (int i = 0; i < 6; ++i) {
        auto l = std::make_unique<Layer>();
        // Opaque operations only: without coverage to consult, a bitmap matches the front-first
        // result just where the last paint replaces what was there.
        l->data = ComposedRandomSprite(rng, 20 + static_cast<int>(rng() % 100), 10 + static_cast<int>(rng() % 40), true);
        ASSERT_TRUE(l->sprite.Create(palette, reinterpret_cast<const uint8_t*>(l->data.data()), l->data.size()));
        l->x = static_cast<int>(rng() % 30);
        l->y = static_cast<int>(rng() % 30);
        composed.Add(l->sprite, l->x, l->y, 255);
        layers.push_back(std::move(l));
    }
    composed.Finish();
    ASSERT_TRUE(composed.IsValid());
    const int w = composed.GetW(), h = composed.GetH();
    // Inside, over each edge and corner, and a word's worth off the left.
    const struct {
        int x, y;
    } kAt[] = {{3, 2}, {-w / 2, 5}, {kBitmapW - w / 2, 5}, {5, -h / 2}, {5, kBitmapH - h / 2},
               {-13, -7}, {kBitmapW - w + 9, kBitmapH - h + 3}, {-70, 1}};
    for (const auto& at : kAt) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.y);
        WBitmap one, each;
        for (WBitmap* b : {&one, &each}) {
            ASSERT_TRUE(b->Create(kBitmapW, kBitmapH));
            b->Clear(0x1234);
        }
        // Twice: a sprite keeps its decoded form from its second draw.
        for (int pass = 0; pass < 2; ++pass) {
            one.DrawObject(&composed, at.x + composed.Left(), at.y + composed.Top(), kDrawNormal);
            // Layer 0 was added first and is frontmost, so the list is walked backwards to paint
            // it last. The second pass repaints the same opaque pixels and leaves the picture
            // unchanged.
            for (auto l = layers.rbegin(); l != layers.rend(); ++l)
                each.DrawObject(&(*l)->sprite, at.x + (*l)->x, at.y + (*l)->y, kDrawNormal);
        }
        int differ = 0, first = -1;
        for (int i = 0; i < kBitmapW * kBitmapH; ++i)
            if (one.Pixels()[i] != each.Pixels()[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0) << "first at (" << first % kBitmapW << ", " << first / kBitmapW << ")";
    }
}

// Begin and Finish with no add between them must still give a usable object of width 0, so a
// caller need not treat a figure without sprites as a special case.
TEST(ComposedSprite, AnEmptyRecordingIsValidAndDrawsNothing) {
    WComposedSprite composed;
    composed.Begin();
    composed.Finish();
    EXPECT_TRUE(composed.IsValid());
    EXPECT_EQ(composed.GetW(), 0);
    WCanvas c(8, 8);
    c.Clear(0x1111);
    c.SetPos(0, 0)->Draw(&composed, kDrawNormal);
    EXPECT_EQ(c.GetPixel(3, 3), 0x1111);
}

}  // namespace
