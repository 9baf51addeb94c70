// The HUD's drawing helpers: rising numbers, the grey sweep, the attack permission, the
// portrait caches and the hit tests of the party rows and the pet icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/wbitmap.h"
#include "core/textconv.h"
#include "engine/wfile.h"
#include "game/hudhelpers.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "support/tempdir.h"
#include "world/person.h"
#include "world/personaction.h"

namespace {

TEST(FloatingNumber, FrameAndAlphaFollowTheAge) {
    struct Case {
        int age, frames, frame, alpha;
    } cases[] = {
        {14, 4, 2, 255},  // 4 frames: fading in below 14, whole until 28
        {0, 4, 0, 100},   {13, 4, 1, 113}, {27, 4, 3, 255}, {34, 4, 3, 255}, {35, 4, 3, 185}, {200, 4, 3, 0},
        {5, 0, 0, 245},   // no frames: no divisor of 0
        {-3, 4, 0, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " frames " << c.frames);
        EXPECT_EQ(FloatingNumberFrame(c.age, c.frames), c.frame);
        EXPECT_EQ(FloatingNumberAlpha(c.age, c.frames), c.alpha);
    }
}

TEST(FloatingDigits, SetAndAlphaFollowTheAge) {
    struct Case {
        int age, set, alpha;
    } cases[] = {{0, 0, 100}, {13, 1, 113}, {14, 2, 255}, {27, 3, 255}, {28, 3, 199}, {127, 3, 1}, {128, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(FloatingDigitsSet(c.age), c.set);
        EXPECT_EQ(FloatingDigitsAlpha(c.age), c.alpha);
    }
    // Missing sets and canvases draw nothing and do not stop.
    const TcaAnimation* none[4] = {};
    DrawFloatingDigits(nullptr, 0, 0, 3, -35, none, nullptr);
}

// The sweep over an 8 x 8 picture: '#' greyed, '.' kept.
std::vector<std::string> SweepMask(int angle, const std::vector<int>& transparentRows = {}) {
    WBitmap source;
    source.Create(8, 8);
    source.Clear(static_cast<uint16_t>((31 << 11) | (63 << 5) | 10));
    WAlphaBitmap target;
    target.Create(8, 8);
    for (int y : transparentRows)
        for (int x = 0; x < 8; ++x) target.Alpha()[y * 8 + x] = 0;
    GreySweepBitmap(&target, &source, angle);
    const uint16_t grey = static_cast<uint16_t>((10 << 11) | (20 << 5) | 10);
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += target.GetPixel(x, y) == grey ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

const std::vector<std::string> kQuarter = {"....####", "....####", "....####", "....####",
                                           "........", "........", "........", "........"};
const std::vector<std::string> kThreeQuarters = {"....####", "....####", "....####", "....####",
                                                 "########", "########", "########", "########"};

TEST(GreySweep, WholeQuartersAndWedgesMatchTheReference) {
    struct Case {
        int angle;
        std::vector<std::string> mask;
    } cases[] = {
        {0, std::vector<std::string>(8, "........")},
        {90, kQuarter},
        {-90, kThreeQuarters},  // 270
        {270, kThreeQuarters},
        {360, std::vector<std::string>(8, "########")},
        {450, kQuarter},  // above 360: modulo
        {45, {"....####", "....###.", "....##..", "....#...", "........", "........", "........", "........"}},
        {135, {"....####", "....####", "....####", "....####", "....####", ".....###", "......##", ".......#"}},
        {225, {"....####", "....####", "....####", "....####", "...#####", "..######", ".#######", "########"}},
        {315, {"#...####", "##..####", "###.####", "########", "########", "########", "########", "########"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SweepMask(c.angle), c.mask);
    }
}

TEST(GreySweep, TransparentPixelsKeepTheirColourAndMissingBitmapsDoNothing) {
    const std::vector<std::string> mask = SweepMask(360, {0, 7});
    EXPECT_EQ(mask[0], "........");
    EXPECT_EQ(mask[1], "########");
    EXPECT_EQ(mask[7], "........");
    WAlphaBitmap empty;
    WBitmap source;
    GreySweepBitmap(&empty, &source, 90);
    GreySweepBitmap(nullptr, nullptr, 90);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(NormaliseSweepAngle(-1), 359);
    EXPECT_EQ(NormaliseSweepAngle(-360), 0);
    EXPECT_EQ(NormaliseSweepAngle(-361), 359);
}

// The sweep as first written: each quadrant before the angle's tested in turn, then the
// wedge of the next one, over every pixel.
void ReferenceSweep(WAlphaBitmap& target, const WAlphaBitmap& source, int angle) {
    const int w = std::min(target.GetW(), source.GetW()), h = std::min(target.GetH(), source.GetH());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            target.Pixels()[y * target.GetW() + x] = source.Pixels()[y * source.GetW() + x];
            target.Alpha()[y * target.GetW() + x] = source.Alpha()[y * source.GetW() + x];
        }
    const int a = NormaliseSweepAngle(angle), whole = a / 90, rest = a % 90;
    const int64_t tan1024 = rest != 0 ? std::lround(std::tan(rest * 3.14159265358979 / 180.0) * 1024.0) : 0;
    const int cx = w / 2, cy = h / 2;
    const auto in = [&](int q, int x, int y, int* along, int* across) {
        switch (q) {
        case 0: *along = cy - y, *across = x - cx; return x >= cx && y < cy;
        case 1: *along = x - cx + 1, *across = y - cy; return x >= cx && y >= cy;
        case 2: *along = y - cy + 1, *across = cx - 1 - x; return x < cx && y >= cy;
        default: *along = cx - x, *across = cy - 1 - y; return x < cx && y < cy;
        }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t& p = target.Pixels()[y * target.GetW() + x];
            if (target.Alpha()[y * target.GetW() + x] == 0) continue;
            bool grey = false;
            int along = 0, across = 0;
            for (int q = 0; q < whole && q < 4 && !grey; ++q) grey = in(q, x, y, &along, &across);
            if (!grey && rest != 0 && whole < 4 && in(whole, x, y, &along, &across))
                grey = int64_t{across} * 1024 < int64_t{along} * tan1024;
            if (grey) {
                const int v = std::min({p >> 11, (p >> 5) & 63, p & 31}) & 31;
                p = static_cast<uint16_t>((v << 11) | ((2 * v) << 5) | v);
            }
        }
}

TEST(GreySweep, EveryAngleAndSizeMatchesTheSweepAsFirstWritten) {
    struct Size {
        int sw, sh, tw, th;
    } sizes[] = {{37, 37, 37, 37}, {36, 35, 36, 35}, {9, 14, 9, 14}, {20, 20, 24, 22}, {1, 1, 1, 1}};
    const int angles[] = {-725, -361, -1, 0, 1, 2, 30, 44, 45, 46, 89, 90, 91, 134, 135, 179, 180,
                          181, 225, 269, 270, 271, 300, 358, 359, 360, 361, 450, 719, 720};
    for (const Size& z : sizes) {
        WAlphaBitmap source;
        source.Create(z.sw, z.sh);
        for (int i = 0; i < z.sw * z.sh; ++i) {
            source.Pixels()[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
            source.Alpha()[i] = i % 7 == 3 ? 0 : static_cast<uint8_t>(40 + i % 200);
        }
        for (int angle : angles) {
            SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " into " << z.tw << "x" << z.th << " at " << angle);
            WAlphaBitmap fast, reference;
            fast.Create(z.tw, z.th);
            reference.Create(z.tw, z.th);
            for (WAlphaBitmap* b : {&fast, &reference}) {
                b->Clear(0x1234);
                std::fill(b->Alpha(), b->Alpha() + z.tw * z.th, uint8_t{77});
            }
            GreySweepBitmap(&fast, &source, angle);
            ReferenceSweep(reference, source, angle);
            ASSERT_EQ(std::vector<uint16_t>(fast.Pixels(), fast.Pixels() + z.tw * z.th),
                      std::vector<uint16_t>(reference.Pixels(), reference.Pixels() + z.tw * z.th));
            ASSERT_EQ(std::vector<uint8_t>(fast.Alpha(), fast.Alpha() + z.tw * z.th),
                      std::vector<uint8_t>(reference.Alpha(), reference.Alpha() + z.tw * z.th));
        }
    }
}

TEST(IsAttackable, ByClassTeamMarkAndPkMode) {
    struct Case {
        uint8_t cType;
        int8_t player;
        uint8_t pkMode;
        bool attackable;
    } cases[] = {
        {128, 0, 2, false},  // an NPC never, whatever the mode
        {130, 0, 0, true},   {0, 1, 0, false},  {0, 2, 0, false},  // players are spared in modes 0 and 1
        {0, 1, 1, false},    {0, 2, 2, true},   {0, 1, 5, true},   {132, 2, 0, false},
    };
    HeroData hero;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cType) << " " << int(c.player) << " " << int(c.pkMode));
        Person p;
        p.cType = c.cType;
        p.is_player = c.player;
        hero.pkMode = c.pkMode;
        EXPECT_EQ(IsAttackablePerson(p, &hero), c.attackable);
    }
}

class PortraitCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(WFile::OpenDataFile("menu/pic.dat"), 0); }
    void TearDown() override { WFile::CloseDataFile("menu/pic.dat"); }
    ScopedCwd cwd_{ZV_GAME_DIR};
};

TEST_F(PortraitCacheTest, MissingNpcPictureIsNullAndOtherModelsFallBack) {
    PortraitCache big(PortraitCache::kBig);
    EXPECT_EQ(big.Get(99, 9999), nullptr);
    ASSERT_NE(big.Get(10001, 0), nullptr);
    // An unknown model falls back to the default picture.
    const TcbImage* fallback = big.Get(77777, 0);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->IsLoaded());
    EXPECT_EQ(big.Count(), 3);
    // Hits do not load again, an NPC miss included.
    const int loads = big.Loads();
    EXPECT_EQ(big.Get(99, 9999), nullptr);
    EXPECT_NE(big.Get(77777, 0), nullptr);
    EXPECT_EQ(big.Loads(), loads);
    PortraitCache small(PortraitCache::kSmall);
    EXPECT_NE(small.Get(10002, 0), nullptr);
    EXPECT_NE(small.Get(55555, 0), nullptr);
}

// A row's memo gives what a search gives at every step: the same model again, another
// model, the list cycled past its size (entries evicted, kept aside and taken back), NPC
// pictures by their id, the cache cleared, and a memo carried over to another cache.
TEST_F(PortraitCacheTest, MemoGivesWhatTheSearchGives) {
    PortraitCache cache(PortraitCache::kSmall);
    PortraitCache other(PortraitCache::kSmall);
    PortraitCache::Memo memo;
    struct Step {
        int32_t model, npcId;
    };
    std::vector<Step> steps = {{10001, 0}, {10001, 0}, {10002, 0}, {10001, 0}, {99, 9000}, {99, 9001}, {99, 9000}};
    for (int m = 0; m < 30; ++m) steps.push_back({20000 + m % 14, 0});
    steps.push_back({10001, 0});
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        const Step& st = steps[k];
        const TcbImage* kept = cache.Get(st.model, st.npcId, memo);
        EXPECT_EQ(kept, cache.Get(st.model, st.npcId));
        EXPECT_EQ(cache.Get(st.model, st.npcId, memo), kept);  // noted: the same again
        // Another row's lookups in between move the list on.
        cache.Get(30000 + static_cast<int32_t>(k % 3), 0);
    }
    // Enough other models that the noted picture leaves the list and the kept-aside ones.
    cache.Get(10001, 0, memo);
    for (int m = 0; m < PortraitCache::kEntries + PortraitCache::kKeptAside + 2; ++m) cache.Get(40000 + m, 0);
    const TcbImage* readAgain = cache.Get(10001, 0, memo);
    EXPECT_EQ(readAgain, cache.Get(10001, 0));
    ASSERT_NE(readAgain, nullptr);
    cache.Clear();
    const TcbImage* after = cache.Get(10001, 0, memo);
    EXPECT_EQ(after, cache.Get(10001, 0));
    ASSERT_NE(after, nullptr);
    // The memo of one cache is nothing to another.
    const TcbImage* elsewhere = other.Get(10001, 0, memo);
    EXPECT_EQ(elsewhere, other.Get(10001, 0));
    EXPECT_NE(elsewhere, after);
}

TEST_F(PortraitCacheTest, TheEleventhModelEvictsTheOldest) {
    PortraitCache cache(PortraitCache::kSmall);
    for (int m = 0; m < 11; ++m) cache.Get(20000 + m, 0);
    EXPECT_EQ(cache.Count(), PortraitCache::kEntries);
    const int loads = cache.Loads();
    cache.Get(20010, 0);  // still held
    EXPECT_EQ(cache.Loads(), loads);
    cache.Get(20000, 0);  // the oldest went
    EXPECT_EQ(cache.Loads(), loads + 1);
    EXPECT_EQ(cache.Count(), PortraitCache::kEntries);
}

// A party of eleven models misses on every row of every frame; from the second frame on the
// misses take back the pictures they read, which stay those of their models.
TEST_F(PortraitCacheTest, ElevenModelsCycledReadEachPictureOnce) {
    PortraitCache cache(PortraitCache::kSmall);
    PortraitCache fresh(PortraitCache::kSmall);
    const int models[11] = {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 55555};
    for (int frame = 0; frame < 3; ++frame) {
        for (int32_t m : models) {
            const TcbImage* got = cache.Get(m, 0);
            ASSERT_NE(got, nullptr);
            const TcbImage* read = fresh.Get(m, 0);
            ASSERT_NE(read, nullptr);
            ASSERT_EQ(got->bufferLength, read->bufferLength) << m;
            EXPECT_EQ(std::memcmp(got->pixelBuffer.get(), read->pixelBuffer.get(), got->bufferLength), 0) << m;
            fresh.Clear();
        }
    }
    EXPECT_EQ(cache.Loads(), 33);
    EXPECT_EQ(cache.Reads(), 11);
    EXPECT_EQ(cache.Count(), PortraitCache::kEntries);
    // An NPC picture that is missing stays null when it comes back.
    for (int n = 0; n < 12; ++n) EXPECT_EQ(cache.Get(99, 9000 + n % 11), nullptr);
    EXPECT_EQ(cache.Reads(), 22);
    EXPECT_EQ(cache.Get(99, 9000), nullptr);
    EXPECT_EQ(cache.Reads(), 22);
}

// A party that fills the list and every kept-aside place cycles without reading again: a
// returning model is the oldest kept aside, and it is taken back before anything is set aside.
TEST_F(PortraitCacheTest, AsManyModelsAsListAndKeptAsideHoldCycledReadEachPictureOnce) {
    PortraitCache cache(PortraitCache::kSmall);
    constexpr int kModels = PortraitCache::kEntries + PortraitCache::kKeptAside;
    for (int frame = 0; frame < 3; ++frame)
        for (int m = 0; m < kModels; ++m) ASSERT_NE(cache.Get(10001 + m, 0), nullptr) << frame << " " << m;
    EXPECT_EQ(cache.Loads(), 3 * kModels);
    EXPECT_EQ(cache.Reads(), kModels);
    EXPECT_EQ(cache.Count(), PortraitCache::kEntries);
    // One more model than both hold: the oldest kept picture goes, and only it is read again.
    cache.Get(10001 + kModels, 0);
    EXPECT_EQ(cache.Reads(), kModels + 1);
    cache.Get(10001, 0);  // the one that went
    EXPECT_EQ(cache.Reads(), kModels + 2);
    cache.Get(10001 + kModels - 1, 0);  // still in the list
    cache.Get(10001 + PortraitCache::kKeptAside, 0);  // set aside by the newcomer, taken back
    EXPECT_EQ(cache.Reads(), kModels + 2);
}

TEST(PartyRows, HitTestsWalkTheRosterWithoutTheOwnPlayer) {
    TeamRoster roster;
    auto member = [&](int slot, int32_t id, int32_t displayMode, int32_t petId) {
        roster.memberId[slot] = id;
        roster.displayMode[slot] = displayMode;
        roster.petId[slot] = petId;
    };
    // Slot 0 leader (collapsed), slot 1 the own player, slot 2 expanded with a pet, slot 3
    // expanded without one; slot 4 empty ends the list, slot 5 is never read.
    member(0, 11, 0, 0);
    member(1, 7, 1, 0);
    member(2, 12, 1, 900);
    member(3, 13, 1, 0);
    member(5, 15, 1, 0);
    struct Case {
        int x, y, row, icon;
    } cases[] = {
        {0, 85, 0, -1},     {38, 122, 0, -1},  {39, 100, -1, -1},  {20, 123, -1, -1},  // row 0 collapsed: x 0..38
        {110, 152, 2, 2},   {108, 182, 2, 2},  {130, 170, -1, 2},  {131, 170, -1, -1},  // row 1 (slot 2): y 152..
        {120, 183, -1, -1}, {100, 219, 3, -1}, {120, 230, -1, -1},                       // slot 3: no pet icon
        {10, 286, -1, -1},  // where slot 5 would be
        {-1, 90, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(PartyRowAt(roster, 7, c.x, c.y), c.row);
        EXPECT_EQ(PartyRowIconAt(roster, 7, c.x, c.y), c.icon);
    }
    const PartyRowLayout rows = LayoutPartyRows(roster, 7);
    EXPECT_EQ(rows.count, 3);
    roster.Clear();
    EXPECT_EQ(PartyRowAt(roster, 7, 0, 85), -1);
    EXPECT_EQ(LayoutPartyRows(roster, 7).count, 0);
}

TEST(PetIcon, OnlyTheSelectedPetsIconAnswers) {
    HeroData hero;
    hero.Reset();
    hero.petCount = 2;
    hero.pets[0].id = 501;
    hero.pets[1].id = 502;
    struct Case {
        int selected, x, y, id;
    } cases[] = {
        {0, 131, 46, 501}, {1, 164, 77, 502}, {1, 165, 77, -1}, {1, 130, 60, -1},
        {-1, 140, 60, -1}, {99, 140, 60, -1}, {3, 140, 60, -1},  // none, all, an empty entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " " << c.x << "," << c.y);
        hero.selectedPet = c.selected;
        EXPECT_EQ(PetIconAt(hero, 126, 41, c.x, c.y), c.id);
    }
    hero.petCount = 0;
    hero.selectedPet = 0;
    EXPECT_EQ(PetIconAt(hero, 126, 41, 140, 60), -1);
}

class TargetAreaTest : public ::testing::Test {
protected:
    Person* Add(int slot, int x, int y, uint8_t cType, int8_t player) {
        PersonTable[slot] = new Person();
        Person* p = PersonTable[slot];
        p->id = 100 + slot;
        p->x = x, p->y = y;
        p->cType = cType;
        p->is_player = player;
        p->highlight = 1;
        return p;
    }
    void TearDown() override {
        SelectedTarget = SelectedTargetRef();
        ResetHeroView();
        ClearPersonTable();
    }
};

TEST_F(TargetAreaTest, AttackablePersonsInsideAreHighlightedAndSwitchingOffClears) {
    Person* inside = Add(0, 10, 10, 130, 0);
    Person* npc = Add(1, 11, 11, 128, 0);
    Person* outside = Add(2, 13, 10, 130, 0);
    Person* selected = Add(3, 12, 10, 130, 0);
    Person* team = Add(4, 12, 11, 0, 2);
    selected->highlight = 7;
    SelectedTarget = PersonRef::To(selected);
    TargetArea area;
    area.x1 = 12, area.y1 = 11, area.x2 = 10, area.y2 = 10;  // corners in either order
    HighlightTargetArea(area, false);
    EXPECT_EQ(inside->highlight, 1);
    EXPECT_EQ(npc->highlight, 0);
    EXPECT_EQ(outside->highlight, 0);
    EXPECT_EQ(team->highlight, 0);
    EXPECT_EQ(selected->highlight, 7);  // the selected target is left alone
    SetTargetAreaActive(area, 0);
    EXPECT_EQ(inside->highlight, 0);
    EXPECT_EQ(selected->highlight, 7);
    // Both corners on one cell: that cell alone.
    TargetArea single;
    single.x1 = single.x2 = 11;
    single.y1 = single.y2 = 11;
    HighlightTargetArea(single, false);
    EXPECT_EQ(inside->highlight, 0);
    npc->cType = 130;
    HighlightTargetArea(single, false);
    EXPECT_EQ(npc->highlight, 1);
}

TEST(CopyGbkText, CutsBeforeASplitDoubleByteCharacter) {
    char out[6];
    EXPECT_EQ(CopyGbkText(out, sizeof out, "ab中文字"), 4u);  // "ab中" + no half of 文
    EXPECT_STREQ(out, "ab中");
    EXPECT_EQ(CopyGbkText(out, sizeof out, "abc%s"), 5u);
    EXPECT_STREQ(out, "abc%s");
    EXPECT_EQ(CopyGbkText(out, sizeof out, nullptr), 0u);
    EXPECT_STREQ(out, "");
    // A lone lead byte at the end is half a character: it is left out.
    const char tail[] = {'a', static_cast<char>(0xB0), 0};
    EXPECT_EQ(CopyGbkText(out, sizeof out, tail), 1u);
    EXPECT_STREQ(out, "a");
}

}  // namespace

// The report's count follows the pictures: the bytes of each picture read, none for a hit
// or a picture taken back, the evicted ones given back as they leave the kept-aside list,
// all of a cache's given back when it is cleared or goes; past the budget the kept-aside
// pictures go first and then the new picture is refused.
TEST_F(PortraitCacheTest, ReportedBytesFollowThePicturesAndStayWithinTheBudget) {
    const size_t before = PortraitBytes();
    {
        PortraitCache big(PortraitCache::kBig);
        const TcbImage* a = big.Get(10001, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(PortraitBytes(), before + a->bufferLength);
        big.Get(10001, 0);
        EXPECT_EQ(PortraitBytes(), before + a->bufferLength);
        PortraitCache small(PortraitCache::kSmall);
        const TcbImage* b = small.Get(10002, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->bufferLength, 0u);
        EXPECT_EQ(PortraitBytes(), before + a->bufferLength + b->bufferLength);
        small.Clear();
        EXPECT_EQ(PortraitBytes(), before + a->bufferLength);
    }
    EXPECT_EQ(PortraitBytes(), before);

    // The list and the kept-aside pictures hold kEntries + kKeptAside pictures; the oldest
    // past that go.
    PortraitCache cache(PortraitCache::kSmall);
    size_t held = 0;
    for (int m = 0; m < PortraitCache::kEntries + PortraitCache::kKeptAside + 5; ++m) {
        const TcbImage* p = cache.Get(60000 + m, 0);  // unknown models: the fallback picture
        ASSERT_NE(p, nullptr);
        held = p->bufferLength;
    }
    EXPECT_EQ(PortraitBytes(), before + held * (PortraitCache::kEntries + PortraitCache::kKeptAside));

    // A budget of twelve pictures: the kept-aside ones go down to it (the ten in the list and
    // two kept aside); under ten the newest picture is refused as well.
    SetPortraitBudget(before + 12 * held);
    EXPECT_NE(cache.Get(70000, 0), nullptr);
    EXPECT_EQ(PortraitBytes(), before + 12 * held);
    EXPECT_NE(cache.Get(70001, 0), nullptr);
    EXPECT_EQ(PortraitBytes(), before + 12 * held);
    SetPortraitBudget(before + 10 * held - 1);
    EXPECT_EQ(cache.Get(70002, 0), nullptr);
    EXPECT_EQ(PortraitBytes(), before + 9 * held);
    EXPECT_EQ(cache.Get(70002, 0), nullptr);  // a hit on the refused entry reads nothing
    EXPECT_EQ(PortraitBytes(), before + 9 * held);
    SetPortraitBudget(kPortraitBudget);
    cache.Clear();
    EXPECT_EQ(PortraitBytes(), before);
}
