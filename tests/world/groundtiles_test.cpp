// Ground tiles: the diamonds cut from plain, pair and transition textures (pinned on
// synthetic textures whose every pixel tells where it came from), the ground-code lookups,
// the fallbacks of missing textures, the bounded transition sets and the overlays.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "figurepacks.h"
#include "support/tempdir.h"
#include "world/groundtiles.h"

using figurepacks::PutU16;
using figurepacks::PutU32;
using figurepacks::Sprite;

namespace {

// A colour that survives the trip through a 24-bit file: x in red (low 5 bits) and blue
// (high 5 bits), y in green (6 bits).
uint16_t Where(int x, int y) { return static_cast<uint16_t>((x & 31) << 11 | (y & 63) << 5 | ((x >> 5) & 31)); }

void WriteTexture(const TempDir& dir, const std::string& name, int w, int h) {
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = Where(x, y);
    std::filesystem::create_directories(dir.path() / "surface/tile");
    ASSERT_TRUE(SaveBmp565((dir.path() / "surface/tile" / name).string().c_str(), px.data(), w, h, w));
}

void WriteSolid(const TempDir& dir, const std::string& name, int w, int h, uint16_t colour) {
    std::vector<uint16_t> px(static_cast<size_t>(w) * h, colour);
    std::filesystem::create_directories(dir.path() / "surface/tile");
    ASSERT_TRUE(SaveBmp565((dir.path() / "surface/tile" / name).string().c_str(), px.data(), w, h, w));
}

// A diamond drawn alone on a 64 x 31 picture of sentinel colour.
struct Drawn {
    explicit Drawn(const WLozenge& d) {
        bitmap.Create(64, 31);
        bitmap.Clear(kSentinel);
        bitmap.DrawObject(&d, 0, 0, 0);
    }
    static constexpr uint16_t kSentinel = 0x1234;
    WBitmap bitmap;
};

int32_t Code(int a, int b, int v) { return v << 10 | (b - 1) << 5 | (a - 1); }

std::string Tca(int frames, uint16_t colour) {
    std::vector<std::string> sprites;
    for (int f = 0; f < frames; ++f)
        sprites.push_back(Sprite(std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(4, 1)), 0, 0));
    std::string s = "TCA+";
    for (int v : {frames, 4, 4, 0, 0, 0}) PutU16(s, static_cast<uint16_t>(v));
    for (int i = 0; i < 256; ++i) PutU16(s, i == 1 ? colour : 0);
    uint32_t at = 512 + 4 * frames;
    for (const std::string& sp : sprites) {
        PutU32(s, at);
        at += static_cast<uint32_t>(sp.size());
    }
    for (const std::string& sp : sprites) s += sp;
    return s;
}

class GroundTilesTest : public ::testing::Test {
protected:
    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
};

}  // namespace

TEST_F(GroundTilesTest, DiamondsAreCutAtTheirCornersInAllThreeKinds) {
    WriteTexture(dir_, "03.bmp", 192, 95);
    WriteTexture(dir_, "0303.bmp", 384, 159);
    WriteTexture(dir_, "0304.bmp", 384, 191);
    GroundTiles tiles;
    struct Case {
        int32_t code;
        GroundTiles::Corner corner;
    };
    const Case cases[] = {
        {Code(3, 3, 0), {0, 0}},     {Code(3, 3, 4), {96, 16}},   {Code(3, 3, 12), {128, 64}},
        {Code(3, 3, 13), {0, 0}},    // above 12 and below 14: plain diamond 0
        {Code(3, 3, 14), {0, 0}},    {Code(3, 3, 20), {32, 16}},  // pair diamond 6
        {Code(3, 3, 25), {0, 32}},   {Code(3, 3, 63), {320, 128}},  // pair 11 and 49
        {Code(3, 4, 0), {0, 16}},    {Code(3, 4, 8), {288, 0}},   {Code(3, 4, 35), {320, 80}},
        {Code(3, 4, 59), {96, 160}}, {Code(3, 4, 60), {0, 16}},   // beyond 59: transition 0
    };
    for (const Case& c : cases) {
        const WLozenge d = tiles.GetLozenge(c.code);
        ASSERT_TRUE(d.IsValid()) << c.code;
        Drawn out(d);
        // The middle row is whole; the corners of the box stay untouched.
        EXPECT_EQ(out.bitmap.GetPixel(32, 15), Where(c.corner.x + 32, c.corner.y + 15)) << c.code;
        EXPECT_EQ(out.bitmap.GetPixel(0, 15), Where(c.corner.x, c.corner.y + 15)) << c.code;
        EXPECT_EQ(out.bitmap.GetPixel(31, 0), Where(c.corner.x + 31, c.corner.y)) << c.code;
        EXPECT_EQ(out.bitmap.GetPixel(0, 0), Drawn::kSentinel) << c.code;
        EXPECT_EQ(out.bitmap.GetPixel(63, 30), Drawn::kSentinel) << c.code;
    }
    // Every diamond of every kind lies inside its picture.
    for (int v = 0; v < GroundTiles::kPairDiamonds; ++v) {
        const GroundTiles::Corner c = GroundTiles::PairCorner(v);
        EXPECT_LE(c.x + 64, 384);
        EXPECT_LE(c.y + 31, 159);
    }
    for (int v = 0; v < GroundTiles::kTransitionDiamonds; ++v) {
        const GroundTiles::Corner c = GroundTiles::TransitionCorner(v);
        EXPECT_LE(c.x + 64, 384);
        EXPECT_LE(c.y + 31, 191);
    }
    EXPECT_EQ(tiles.TransitionSetOf(3, 4), 0);
}

TEST_F(GroundTilesTest, MissingTexturesFallBackToSetZeroOrGrey) {
    {
        GroundTiles tiles;
        // Nothing at all: grey diamonds of every kind.
        for (int32_t code : {Code(5, 5, 2), Code(5, 5, 30), Code(5, 6, 7)}) {
            const WLozenge d = tiles.GetLozenge(code);
            ASSERT_TRUE(d.IsValid());
            EXPECT_EQ(Drawn(d).bitmap.GetPixel(32, 15), 0x8410) << code;
        }
        // A later transition that exists gets a set of its own.
        WriteTexture(dir_, "0708.bmp", 384, 191);
        EXPECT_EQ(Drawn(tiles.GetLozenge(Code(7, 8, 1))).bitmap.GetPixel(32, 15), Where(64, 15));
        EXPECT_EQ(tiles.TransitionSetOf(5, 6), 0);
        EXPECT_EQ(tiles.TransitionSetOf(7, 8), 1);
        // A texture is tried once per run: one that appears later is not seen.
        WriteTexture(dir_, "05.bmp", 192, 95);
        EXPECT_EQ(Drawn(tiles.GetLozenge(Code(5, 5, 2))).bitmap.GetPixel(32, 15), 0x8410);
    }
    // With tile 0's picture, a missing tile uses it.
    WriteSolid(dir_, "00.bmp", 192, 95, 0xF800);
    GroundTiles tiles;
    EXPECT_EQ(Drawn(tiles.GetPlainLozenge(9, 0)).bitmap.GetPixel(32, 15), 0xF800);
    EXPECT_EQ(Drawn(tiles.GetPlainLozenge(6, 3)).bitmap.GetPixel(32, 15), 0xF800);
    EXPECT_EQ(Drawn(tiles.GetPlainLozenge(5, 3)).bitmap.GetPixel(32, 15), Where(32 + 32, 16 + 15));
}

TEST_F(GroundTilesTest, TransitionSetsStopAt201AndFurtherPairsShareSetZero) {
    // Small pictures: only their number matters here.
    int made = 0;
    for (int a = 1; a <= 32 && made < 230; ++a)
        for (int b = 1; b <= 32 && made < 230; ++b) {
            if (a == b) continue;
            char name[16];
            std::snprintf(name, sizeof name, "%02d%02d.bmp", a, b);
            WriteSolid(dir_, name, 8, 4, static_cast<uint16_t>(made + 1));
            ++made;
        }
    GroundTiles tiles;
    int asked = 0;
    for (int a = 1; a <= 32 && asked < 230; ++a)
        for (int b = 1; b <= 32 && asked < 230; ++b) {
            if (a == b) continue;
            tiles.GetTransitionLozenge(a, b, 0);
            const int set = tiles.TransitionSetOf(a, b);
            EXPECT_GE(set, 0);
            EXPECT_LT(set, GroundTiles::kTransitionSets);
            if (asked >= GroundTiles::kTransitionSets) { EXPECT_EQ(set, 0) << a << "," << b; }
            ++asked;
        }
    EXPECT_EQ(tiles.TransitionCount(), GroundTiles::kTransitionSets);
}

TEST_F(GroundTilesTest, OverlaysByCodeWithTheirFallbackAndNoFramesAtAll) {
    dir_.Write("surface/02/15.tca", Tca(3, 0x07E0));  // tile 2, variant 14
    dir_.Write("surface/33/13.tca", Tca(1, 0x001F));  // B = 1 below A, variant 12
    dir_.Write("surface/02/20.tca", "TCA+ damaged");  // variant 19: falls back
    {
        GroundTiles tiles;
        tiles.ScanOverlays();
        struct Case {
            int32_t code;
            int present;
        };
        const Case cases[] = {{Code(2, 2, 14), 1}, {Code(2, 2, 13), 0}, {Code(3, 1, 12), 1}, {Code(1, 3, 12), 0},
                              {Code(2, 2, 19), 1}, {Code(2, 2, 0), 0}};
        for (const Case& c : cases) EXPECT_EQ(tiles.HasOverlay(c.code), c.present) << c.code;
        // Every call shows the next frame.
        const FrameSprite* f1 = tiles.NextOverlayFrame(Code(2, 2, 14));
        const FrameSprite* f2 = tiles.NextOverlayFrame(Code(2, 2, 14));
        const FrameSprite* f3 = tiles.NextOverlayFrame(Code(2, 2, 14));
        const FrameSprite* f4 = tiles.NextOverlayFrame(Code(2, 2, 14));
        ASSERT_NE(f1, nullptr);
        EXPECT_NE(f1, f2);
        EXPECT_NE(f2, f3);
        EXPECT_EQ(f1, f4);
        // A damaged overlay without the fallback file has no frame (and no division by 0).
        EXPECT_EQ(tiles.NextOverlayFrame(Code(2, 2, 19)), nullptr);
        EXPECT_EQ(tiles.NextOverlayFrame(Code(2, 2, 19)), nullptr);
        // A > B with no file gives nothing either; A < B never has an overlay.
        EXPECT_EQ(tiles.NextOverlayFrame(Code(1, 3, 12)), nullptr);
    }
    dir_.Write("surface/00/00.tca", Tca(2, 0xFFFF));
    GroundTiles tiles;
    tiles.ScanOverlays();
    const FrameSprite* f = tiles.NextOverlayFrame(Code(2, 2, 19));
    ASSERT_NE(f, nullptr);
    WBitmap b;
    b.Create(4, 4);
    b.DrawObject(f, 0, 0, 0);
    EXPECT_EQ(b.GetPixel(1, 1), 0xFFFF);
}

TEST_F(GroundTilesTest, TheLoadLogStartsEmptyAndBmpLoadsAreNotLogged) {
    dir_.Write("tile.txt", "from an earlier run\n");
    WriteTexture(dir_, "04.bmp", 192, 95);
    const int saved = g_ClientConfig.WalkMessage;
    g_ClientConfig.WalkMessage = 1;
    {
        GroundTiles tiles;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "tile.txt"));
        tiles.GetPlainLozenge(4, 0);
    }
    g_ClientConfig.WalkMessage = saved;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "tile.txt"));
}
