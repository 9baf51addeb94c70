// Ground tiles: the diamonds cut from plain, pair and transition textures (pinned on
// synthetic textures whose every pixel tells where it came from), the ground-code lookups,
// the fallbacks of missing textures, the bounded transition sets, the overlays, and the
// bytes the sample game's pictures hold with the overlays' budget.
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
#include "engine/wfile.h"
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

// The sample game's ground: its tile pack registered here, its overlay packs by ScanOverlays.
class SampleGroundTiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tilePack_ = WFile::OpenDataFile("surface/tile.dat") == 0); }
    void TearDown() override {
        if (tilePack_) WFile::CloseDataFile("surface/tile.dat");
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
    bool tilePack_ = false;
};

// A frame as drawn, for comparing pictures.
std::vector<uint16_t> Shown(const FrameSprite* f) {
    WBitmap b;
    b.Create(128, 64);
    b.Clear(0x1234);
    if (f != nullptr) b.DrawObject(f, 32, 16, 0);
    return {b.Pixels(), b.Pixels() + 128 * 64};
}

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

TEST_F(SampleGroundTiles, EveryTexturePictureCountsOnceFallbacksIncluded) {
    constexpr size_t kPlain = 2 * 192 * 95, kPair = 2 * 384 * 159, kTransition = 2 * 384 * 191;
    GroundTiles tiles;
    EXPECT_EQ(tiles.TextureBytes(), 0u);
    struct Case {
        int32_t code;
        size_t added;
    };
    const Case cases[] = {
        {Code(1, 1, 0), kPlain},       // grass
        {Code(1, 1, 7), 0},            // the same texture
        {Code(1, 1, 20), kPair},       // grass with flowers
        {Code(1, 3, 5), kTransition},  // grass into water
        {Code(1, 3, 40), 0},
        {Code(3, 1, 5), 0},       // no such transition: set 0's picture
        {Code(9, 9, 0), kPlain},  // no tile 9 and no tile 0: the grey fallback is made
        {Code(10, 10, 3), 0},     // and shared
        {Code(9, 9, 30), kPair},  // the grey pair fallback
    };
    size_t want = 0;
    for (const Case& c : cases) {
        tiles.GetLozenge(c.code);
        want += c.added;
        EXPECT_EQ(tiles.TextureBytes(), want) << c.code;
    }
    EXPECT_LE(tiles.TextureBytes(), GroundTiles::kTextureBudget);
    EXPECT_EQ(tiles.OverlayBytes(), 0u);
}

TEST_F(GroundTilesTest, PastTheBudgetTheOverlaysIdleLongestGoAndThoseDrawnInThePassStay) {
    // Overlays of 1, 2, 4 and 8 frames: what stays shows in the bytes.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};
    size_t size[4];
    for (int i = 0; i < 4; ++i) {
        char path[40];
        std::snprintf(path, sizeof path, "surface/02/%02d.tca", 21 + i);  // variants 20..23
        dir_.Write(path, Tca(1 << i, colours[i]));
        TcaAnimation a;
        ASSERT_EQ(a.Load(path), 0);
        size[i] = a.Bytes();
    }
    GroundTiles tiles;
    tiles.ScanOverlays();
    EXPECT_EQ(tiles.OverlayBytes(), 0u);
    tiles.SetOverlayBudget(size[1] + size[2] + size[3]);
    // Passes of the ground, each drawing some overlays (by index), and the overlays held
    // after each draw.
    struct Draw {
        int overlay;
        std::vector<int> held;
    };
    const std::vector<std::vector<Draw>> passes = {
        {{0, {0}}, {1, {0, 1}}, {2, {0, 1, 2}}},
        {{1, {0, 1, 2}}, {2, {0, 1, 2}}},  // 0 idles
        {{2, {0, 1, 2}}},                  // 0 and 1 idle
        {{3, {1, 2, 3}},                   // past the budget: 0, idle longest, goes
         {0, {0, 2, 3}},                   // back again, in place of 1, idle longer than 2
         {2, {0, 2, 3}},
         {1, {0, 1, 2, 3}}}};  // all four drawn in this pass: none goes, past the budget
    std::vector<std::pair<int, const FrameSprite*>> lastPass;
    for (size_t p = 0; p < passes.size(); ++p) {
        tiles.AgeOverlays();
        lastPass.clear();
        for (const Draw& d : passes[p]) {
            lastPass.push_back({d.overlay, tiles.NextOverlayFrame(Code(2, 2, 20 + d.overlay))});
            ASSERT_NE(lastPass.back().second, nullptr);
            size_t want = 0;
            for (int i : d.held) want += size[i];
            EXPECT_EQ(tiles.OverlayBytes(), want) << "pass " << p << ", overlay " << d.overlay;
        }
    }
    // The frames handed out in the last pass still draw.
    for (const auto& [overlay, frame] : lastPass) {
        WBitmap b;
        b.Create(4, 4);
        b.DrawObject(frame, 0, 0, 0);
        EXPECT_EQ(b.GetPixel(1, 1), colours[overlay]) << overlay;
    }
}

TEST_F(SampleGroundTiles, AFreedOverlayLoadsAgainAndGoesOnWithItsAnimation) {
    GroundTiles tight, plenty;
    tight.ScanOverlays();
    plenty.ScanOverlays();
    TcaAnimation waves, fallback;
    ASSERT_EQ(waves.Load("surface/03/13.tca"), 0);
    ASSERT_EQ(fallback.Load("surface/00/00.tca"), 0);
    // The waves move: a reload that started again at the first frame would show.
    ASSERT_GE(waves.frameCount, 3);
    ASSERT_FALSE(Shown(waves.Frame(0)) == Shown(waves.Frame(1)));
    ASSERT_FALSE(Shown(waves.Frame(1)) == Shown(waves.Frame(2)));
    tight.SetOverlayBudget(1);  // room for none: every overlay idle for a pass goes
    const int32_t a = Code(3, 3, 12), b = Code(3, 3, 13), grey = Code(4, 4, 20);  // grey: no file
    const std::vector<std::vector<int32_t>> passes = {{a}, {b}, {a, grey}, {b}, {a}, {a, b}, {grey}, {b}, {a}};
    for (size_t p = 0; p < passes.size(); ++p) {
        tight.AgeOverlays();
        plenty.AgeOverlays();
        size_t drawnBytes = 0;
        for (int32_t code : passes[p]) {
            const FrameSprite* got = tight.NextOverlayFrame(code);
            ASSERT_NE(got, nullptr);
            EXPECT_TRUE(Shown(got) == Shown(plenty.NextOverlayFrame(code))) << "pass " << p << ", code " << code;
            drawnBytes += code == grey ? fallback.Bytes() : waves.Bytes();
        }
        // Only what this pass drew is held.
        EXPECT_EQ(tight.OverlayBytes(), drawnBytes) << "pass " << p;
    }
}
