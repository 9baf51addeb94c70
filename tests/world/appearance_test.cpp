// Player figures of the start screens: layers loaded from the character packs through the
// animation cache, tinted palettes, directions (mirrored ones included) drawn with the
// feet at the point, missing and corrupt packs.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "support/storedzip.h"
#include "support/tempdir.h"
#include "world/appearance.h"
#include "world/previewfigure.h"

namespace {

void PutU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Sprite data of a picture given as palette indices (0 transparent), reference (rx, ry).
std::string Sprite(const std::vector<std::vector<uint8_t>>& rows, int rx, int ry) {
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    std::vector<std::string> encoded;
    for (const auto& row : rows) {
        std::string e;
        for (uint8_t i : row) {
            if (i == 0) {
                e += static_cast<char>(0xC1);
            } else {
                e += static_cast<char>(0x41);
                e += static_cast<char>(i);
            }
        }
        e += '\0';
        encoded.push_back(e);
    }
    std::string s;
    PutU32(s, static_cast<uint32_t>(rx));
    PutU32(s, static_cast<uint32_t>(ry));
    PutU32(s, static_cast<uint32_t>(w));
    PutU32(s, static_cast<uint32_t>(h));
    uint32_t at = 16 + 4 * h;
    for (const auto& e : encoded) {
        PutU32(s, at);
        at += static_cast<uint32_t>(e.size());
    }
    for (const auto& e : encoded) s += e;
    return s;
}

// A "TCP " member: frames[d][f] sprite data, palette entries 1.. given.
std::string Tcp(const std::vector<std::vector<std::string>>& frames, const std::vector<uint16_t>& colours, int w,
                int h) {
    std::string s = "TCP ";
    const int d = static_cast<int>(frames.size());
    const int f = static_cast<int>(frames[0].size());
    PutU16(s, static_cast<uint16_t>(d));
    PutU16(s, static_cast<uint16_t>(f));
    PutU16(s, static_cast<uint16_t>(w));
    PutU16(s, static_cast<uint16_t>(h));
    for (int i = 0; i < 256; ++i) PutU16(s, i >= 1 && i <= static_cast<int>(colours.size()) ? colours[i - 1] : 0);
    uint32_t at = 512 + 4 * d * f;
    std::string blobs;
    for (const auto& dir : frames)
        for (const auto& fr : dir) {
            PutU32(s, at);
            at += static_cast<uint32_t>(fr.size());
            blobs += fr;
        }
    return s + blobs;
}

// A 4 x 3 picture whose left half is index `index` (the right half empty), feet at (2, 2):
// drawn at (x, y) it covers x - 2 .. x - 1; mirrored it covers x .. x + 1.
std::string LeftHalf(uint8_t index) {
    std::vector<uint8_t> row = {index, index, 0, 0};
    return Sprite({row, row, row}, 2, 2);
}

// Five stored directions of `frames` frames; stored direction 0 has its left half in
// index 1, the others (1, 2, 3, 7) in index 2.
std::string FiveDirections(const std::vector<uint16_t>& colours, int frames = 2) {
    std::vector<std::vector<std::string>> dirs(5);
    for (int d = 0; d < 5; ++d)
        for (int f = 0; f < frames; ++f) dirs[d].push_back(LeftHalf(d == 0 ? 1 : 2));
    return Tcp(dirs, colours, 4, 3);
}

constexpr uint16_t kRed = 0x7800;  // half red
constexpr uint16_t kGreyish = (8 << 11) | (16 << 5) | 8;  // channels at a quarter
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kGreen = 0x07E0;

class PlayerFigureTest : public ::testing::Test {
protected:
    void SetUp() override { ReleaseAnimationCache(); }
    void TearDown() override { ReleaseAnimationCache(); }

    // The three packs of model 10002 (weapon set 10000, hair 2) in a scratch folder.
    void WriteSamplePacks(const TempDir& dir) {
        dir.Write("char/c10002.dat", StoredZip({{"char/c10002/99/01.tcp", FiveDirections({kRed, kRed})}}));
        dir.Write("char/w10000.dat", StoredZip({{"char/w10000/01/01.tcp", FiveDirections({kBlue, kBlue})}}));
        dir.Write("char/h0002.dat", StoredZip({{"char/h0002/99/01.tcp", FiveDirections({kGreyish, kGreyish})}}));
    }

    static void Setup(PreviewFigure& p) {
        p.Reset();
        p.serverId = 7;
        p.model = 10002;
        p.kind = 2;
        p.actionBase = 60;
    }
};

}  // namespace

TEST(TintPalette565, ChannelsScaleBySixtyFourthsAndClamp) {
    struct Case {
        uint16_t colour;
        uint32_t tint;
        uint16_t expected;
    } cases[] = {
        {0x1234, 0x404040, 0x1234},                                // 64 leaves every channel
        {(10 << 11) | (20 << 5) | 5, 0x808080, (20 << 11) | (40 << 5) | 10},  // doubles
        {0xFFFF, 0x808080, 0xFFFF},                                // clamped at full
        {(31 << 11) | (63 << 5) | 31, 0x004000, 63 << 5},          // zero channels go dark
        {(16 << 11), 0x200000, (8 << 11)},                         // halves red
    };
    for (const Case& c : cases) {
        uint16_t palette[256];
        for (uint16_t& e : palette) e = c.colour;
        TintPalette565(palette, c.tint);
        EXPECT_EQ(palette[0], c.expected) << std::hex << c.colour << " " << c.tint;
        EXPECT_EQ(palette[255], c.expected);
    }
}

TEST_F(PlayerFigureTest, LoadsBodyWeaponAndHairLayersFromTheModelsPacks) {
    TempDir dir;
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    EXPECT_EQ(p.serverId, 7);
    EXPECT_TRUE(p.layers.Has(0));
    EXPECT_TRUE(p.layers.Has(1));
    EXPECT_TRUE(p.layers.Has(5));
    EXPECT_FALSE(p.layers.Has(2));
    EXPECT_EQ(p.layers.maxDir, 8);
    EXPECT_EQ(p.layers.maxFrame, 2);
    EXPECT_TRUE(IsAnimationCached("char/c10002/99/01"));
    EXPECT_FALSE(IsAnimationCached("char/c10002/00/01"));
    // A second figure of the same model shares the cached animations.
    PreviewFigure q;
    Setup(q);
    q.LoadAppearance();
    for (int layer : {0, 1, 5}) EXPECT_EQ(q.layers.slot[layer], p.layers.slot[layer]);
    // The standing animation runs through its frames, 16 clock units (10 a draw) each.
    WCanvas canvas(64, 64);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        seen.push_back(q.CurrentFrame());
        q.DrawAt(&canvas, 32, 40);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 0, 1, 1, 0}));
}

TEST_F(PlayerFigureTest, CommonClothesFirstThenTheExactMember) {
    TempDir dir;
    dir.Write("char/c10002.dat", StoredZip({{"char/c10002/00/01.tcp", FiveDirections({kGreen, kGreen})}}));
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    ASSERT_TRUE(p.layers.Has(0));  // no "99" member: the exact one
    EXPECT_TRUE(IsAnimationCached("char/c10002/00/01"));
    EXPECT_FALSE(p.layers.Has(1));  // no weapon pack: the layer stays empty
}

TEST_F(PlayerFigureTest, ExactClothesOnceKnownWinOverTheCommonOnes) {
    TempDir dir;
    dir.Write("char/c10002.dat", StoredZip({{"char/c10002/99/01.tcp", FiveDirections({kRed, kRed})},
                                            {"char/c10002/00/01.tcp", FiveDirections({kGreen, kGreen})}}));
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    EXPECT_EQ(p.layers.palette[0][1], kRed);  // never loaded: the common clothes
    ASSERT_EQ(WFile::OpenDataFile("char/c10002.dat"), 0);
    ASSERT_GE(AcquireTcpAnimation("char/c10002/00/01", FigureTick()), 0);
    WFile::CloseDataFile("char/c10002.dat");
    p.LoadAppearance();
    EXPECT_EQ(p.layers.palette[0][1], kGreen);
}

TEST_F(PlayerFigureTest, DirectionsMirrorAndLayersTintThroughDrawAt) {
    TempDir dir;
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    // Only the body, so the mirrored picture is the body's.
    for (int layer = 1; layer < FigureLayers::kLayers; ++layer) p.layers.slot[layer] = -1;
    p.direction = 0;
    WCanvas canvas(64, 32);
    p.DrawAt(&canvas, 20, 10);
    EXPECT_EQ(canvas.GetPixel(18, 10), kRed);
    EXPECT_EQ(canvas.GetPixel(19, 8), kRed);
    EXPECT_EQ(canvas.GetPixel(20, 10), 0);  // the empty half
    p.direction = 6;  // the mirror of stored direction 0
    WCanvas mirrored(64, 32);
    p.DrawAt(&mirrored, 20, 10);
    EXPECT_EQ(mirrored.GetPixel(18, 10), 0);
    EXPECT_EQ(mirrored.GetPixel(20, 10), kRed);
    EXPECT_EQ(mirrored.GetPixel(21, 8), kRed);

    // The hair (layer 5) lies over the body and weapon and takes its tint.
    PreviewFigure t;
    Setup(t);
    t.tint[5] = 0x808080;
    t.direction = 7;
    t.LoadAppearance();
    WCanvas tinted(64, 32);
    t.DrawAt(&tinted, 40, 20);
    const uint16_t doubled = (16 << 11) | (32 << 5) | 16;
    EXPECT_EQ(tinted.GetPixel(38, 20), doubled);
    // The shared animation keeps its colours: an untinted figure shows the plain grey.
    PreviewFigure u;
    Setup(u);
    u.direction = 7;
    u.LoadAppearance();
    WCanvas plain(64, 32);
    u.DrawAt(&plain, 40, 20);
    EXPECT_EQ(plain.GetPixel(38, 20), kGreyish);
    // Without the hair the weapon (layer 1) lies over the body.
    u.layers.slot[5] = -1;
    WCanvas noHair(64, 32);
    u.DrawAt(&noHair, 40, 20);
    EXPECT_EQ(noHair.GetPixel(38, 20), kBlue);
}

TEST_F(PlayerFigureTest, MissingPackLeavesServerIdMinusOneAndDrawsNothing) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    WCanvas canvas(32, 32);
    for (int32_t model : {10002, 11006, 99, 0, 2000000000}) {
        PreviewFigure p;
        Setup(p);
        p.model = model;
        p.LoadAppearance();
        EXPECT_EQ(p.serverId, -1) << model;
        EXPECT_TRUE(p.layers.Empty());
        p.DrawAt(&canvas, 16, 16);
        p.DrawAt(nullptr, 16, 16);
    }
    canvas.Clear(0x1234);  // behind whatever the frame drew
    EXPECT_EQ(canvas.GetPixel(15, 15), 0x1234);
}

TEST_F(PlayerFigureTest, KindsAboveTwoDrawNothing) {
    TempDir dir;
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.kind = 3;
    p.LoadAppearance();
    WCanvas canvas(32, 32);
    p.DrawAt(&canvas, 16, 16);
    canvas.Clear(0x1234);
    EXPECT_EQ(canvas.GetPixel(15, 16), 0x1234);
    p.kind = 2;
    WCanvas shown(32, 32);
    p.DrawAt(&shown, 16, 16);
    shown.Clear(0x1234);
    EXPECT_NE(shown.GetPixel(15, 16), 0x1234);
}

TEST_F(PlayerFigureTest, EvictedAnimationReloadsOnTheNextDraw) {
    TempDir dir;
    ZipMembers members;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        members.push_back({"fill/" + std::to_string(i) + ".tcp", FiveDirections({kGreen, kGreen}, 1)});
    dir.Write("fill.dat", StoredZip(members));
    WriteSamplePacks(dir);
    ScopedCwd cwd(dir.path());
    PreviewFigure p;
    Setup(p);
    p.LoadAppearance();
    ASSERT_FALSE(p.layers.Stale());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    // A few ticks later every slot is taken by other animations.
    AdvanceFigureTick(5);
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        ASSERT_GE(AcquireTcpAnimation(("fill/" + std::to_string(i)).c_str(), FigureTick()), 0) << i;
    WFile::CloseDataFile("fill.dat");
    EXPECT_TRUE(p.layers.Stale());
    AdvanceFigureTick(5);
    WCanvas canvas(64, 32);
    p.direction = 7;
    p.DrawAt(&canvas, 40, 20);
    EXPECT_FALSE(p.layers.Stale());
    EXPECT_EQ(canvas.GetPixel(38, 20), kGreyish);
}

TEST_F(PlayerFigureTest, FullCacheRefusesWithinTwoTicksUnlessTickIsZero) {
    TempDir dir;
    ZipMembers members;
    for (int i = 0; i <= kAnimationCacheSlots; ++i)
        members.push_back({"fill/" + std::to_string(i) + ".tcp", FiveDirections({kGreen}, 1)});
    members.push_back({"fill/" + std::string(40, 'x') + ".tcp", FiveDirections({kGreen}, 1)});
    dir.Write("fill.dat", StoredZip(members));
    ScopedCwd cwd(dir.path());
    ASSERT_EQ(WFile::OpenDataFile("fill.dat"), 0);
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        ASSERT_GE(AcquireTcpAnimation(("fill/" + std::to_string(i)).c_str(), 5), 0) << i;
    EXPECT_EQ(AcquireTcpAnimation("fill/400", 6), -1);
    EXPECT_TRUE(AnimationCacheWasFull());
    // A hit needs no slot.
    EXPECT_GE(AcquireTcpAnimation("fill/3", 6), 0);
    EXPECT_GE(AcquireTcpAnimation("fill/400", 0), 0);
    EXPECT_FALSE(AnimationCacheWasFull());
    // A long path is found again by its whole name: the second request is a hit.
    const std::string longPath = "fill/" + std::string(40, 'x');
    const int first = AcquireTcpAnimation(longPath.c_str(), 0);
    ASSERT_GE(first, 0);
    const int32_t serial = AnimationSlotSerial(first);
    EXPECT_TRUE(IsAnimationCached(longPath.c_str()));
    EXPECT_EQ(AcquireTcpAnimation(longPath.c_str(), 7), first);
    EXPECT_EQ(AnimationSlotSerial(first), serial);
    WFile::CloseDataFile("fill.dat");
}

TEST_F(PlayerFigureTest, CorruptPacksNeverCrash) {
    const std::string good = FiveDirections({kRed, kBlue}, 3);
    std::mt19937 rng(1717);
    WCanvas canvas(64, 64);
    for (int round = 0; round < 300; ++round) {
        std::string bad = good;
        switch (round % 3) {
            case 0:  // a few bytes changed
                for (int k = 0; k < 1 + static_cast<int>(rng() % 6); ++k)
                    bad[rng() % bad.size()] = static_cast<char>(rng());
                break;
            case 1:  // cut short
                bad.resize(rng() % bad.size());
                break;
            default:  // a header word changed
                bad[4 + rng() % 8] = static_cast<char>(rng());
                break;
        }
        ReleaseAnimationCache();
        TempDir dir;
        dir.Write("char/c10002.dat", StoredZip({{"char/c10002/99/01.tcp", bad}}));
        dir.Write("char/h0002.dat", StoredZip({{"char/h0002/99/01.tcp", bad}}));
        ScopedCwd cwd(dir.path());
        PreviewFigure p;
        Setup(p);
        p.direction = static_cast<int32_t>(rng() % 8);
        p.pose = -1;
        p.LoadAppearance();
        for (int d = 0; d < 4; ++d) p.DrawAt(&canvas, 32, 60);
        if (p.layers.Empty()) {
            EXPECT_EQ(p.serverId, -1);
        }
    }
}
