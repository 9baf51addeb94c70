// The perform cache over "perform.dat" and the map's tile index.
#include <climits>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/tcimage.h"
#include "platform/clock.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/performcache.h"
#include "world/person.h"

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PerformCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ReleasePerformCache(); }
    void TearDown() override {
        SetPerformCacheBudget(kPerformCacheBudget);
        ReleasePerformCache();
    }
};
}  // namespace

TEST_F(PerformCacheTest, SmallIdsAreValuesAndNothingLoads) {
    ScopedCwd cwd(ZV_GAME_DIR);
    EXPECT_EQ(AcquirePerformAnimation(0), 0);
    EXPECT_EQ(AcquirePerformAnimation(3), 10003);
    EXPECT_EQ(AcquirePerformAnimation(50), 10050);
    EXPECT_EQ(AcquirePerformAnimation(99), 10099);
    for (int v = 1; v <= kPerformCacheSlots; ++v) EXPECT_EQ(PerformAnimation(v), nullptr);
    EXPECT_EQ(PerformAnimation(0), nullptr);
    EXPECT_EQ(PerformAnimation(10003), nullptr);
}

TEST_F(PerformCacheTest, LoadsFromSamplePackAndFallsBack) {
    ScopedCwd cwd(ZV_GAME_DIR);
    const int32_t a = AcquirePerformAnimation(1001);
    EXPECT_EQ(a, 1);
    ASSERT_NE(PerformAnimation(a), nullptr);
    EXPECT_EQ(PerformAnimation(a)->frameCount, 6);
    EXPECT_EQ(AcquirePerformAnimation(1001), a);  // a hit loads nothing new
    EXPECT_EQ(AcquirePerformAnimation(2002), 2);
    // A missing member shows "perform/1.tca" (3 frames) in its place.
    const int32_t missing = AcquirePerformAnimation(3003);
    EXPECT_EQ(missing, 3);
    ASSERT_NE(PerformAnimation(missing), nullptr);
    EXPECT_EQ(PerformAnimation(missing)->frameCount, 3);
    EXPECT_EQ(PerformCacheId(missing), 3003);
}

// Past the budget the frames of the animations used longest ago go, none used within ten
// seconds; a slot keeps its id and its animation loads again when looked up.
TEST_F(PerformCacheTest, PastTheBudgetIdleAnimationsLoadAgainWhenLookedUp) {
    ScopedCwd cwd(ZV_GAME_DIR);
    TestClock clock;
    SetPerformCacheBudget(1);
    const int32_t a = AcquirePerformAnimation(1001);
    const TcaAnimation* first = PerformAnimation(a);
    ASSERT_NE(first, nullptr);
    clock.Advance(5000);
    const int32_t b = AcquirePerformAnimation(2002);
    const TcaAnimation* second = PerformAnimation(b);
    EXPECT_NE(first->frames, nullptr);  // used five seconds ago: kept over the budget
    clock.Advance(11000);
    const int32_t c = AcquirePerformAnimation(3003);
    EXPECT_EQ(first->frames, nullptr);
    EXPECT_EQ(second->frames, nullptr);
    EXPECT_NE(PerformAnimation(c)->frames, nullptr);
    EXPECT_EQ(PerformCacheId(a), 1001);
    EXPECT_EQ(PerformCacheId(b), 2002);
    // Looked up again: the same animation with its frames.
    EXPECT_EQ(PerformAnimation(a), first);
    ASSERT_NE(first->frames, nullptr);
    EXPECT_EQ(first->frameCount, 6);
    ASSERT_NE(first->Frame(5), nullptr);
    EXPECT_TRUE(first->Frame(5)->IsValid());
    EXPECT_NE(PerformAnimation(c)->frames, nullptr);  // used within ten seconds
}

TEST_F(PerformCacheTest, FullCacheReusesRoundRobin) {
    TempDir dir;  // no pack: every slot holds an empty animation, which is fine
    ScopedCwd cwd(dir.path());
    for (int i = 0; i < kPerformCacheSlots; ++i) EXPECT_EQ(AcquirePerformAnimation(100 + i), i + 1);
    EXPECT_EQ(AcquirePerformAnimation(5000), 1);  // the cursor's slot, then it advances
    EXPECT_EQ(PerformCacheId(1), 5000);
    EXPECT_EQ(AcquirePerformAnimation(100), 2);   // 100 was evicted: loaded again
    EXPECT_EQ(PerformCacheId(2), 100);
    EXPECT_EQ(AcquirePerformAnimation(5000), 1);  // still there
    ReleasePerformCache();
    EXPECT_EQ(PerformCacheId(1), 0);
    EXPECT_EQ(AcquirePerformAnimation(7000), 1);  // the cursor starts again at 0
}

TEST_F(PerformCacheTest, CorruptPackAndMembersLeaveEmptyAnimations) {
    const std::string good = ReadAll(std::string(ZV_GAME_DIR) + "/perform.dat");
    ASSERT_GT(good.size(), 100u);
    std::mt19937 rng(5);
    const std::string variants[] = {
        good.substr(0, good.size() / 2),  // cut: no central directory
        std::string(400, '\x50'),
        [&] {
            std::string s = good;  // scrambled bytes in the middle of the members
            for (int i = 0; i < 200; ++i) s[40 + rng() % (s.size() / 2)] = static_cast<char>(rng());
            return s;
        }(),
    };
    for (const std::string& bytes : variants) {
        ReleasePerformCache();
        TempDir dir;
        dir.Write("perform.dat", bytes);
        // A loose member that does not hold together either.
        dir.Write("perform/2002.tca", good.substr(10, 300));
        ScopedCwd cwd(dir.path());
        for (int32_t id : {1001, 2002, 3003}) {
            const int32_t v = AcquirePerformAnimation(id);
            ASSERT_GE(v, 1);
            ASSERT_NE(PerformAnimation(v), nullptr);  // empty or the stand-in, never a crash
        }
    }
}

TEST(GameMapTileIndex, TileOfCellRoundsDown) {
    GameMap map;
    map.SetSize(100, 100);
    struct Case {
        int x, y, ta, tb;
    } cases[] = {
        {50, 40, 47, 27},
        {10, 60, -3, 17},  // -2.5 rounds to -3
        {0, 0, 50, -50},
    };
    for (const Case& c : cases) {
        int ta, tb;
        map.TileOfCell(c.x, c.y, &ta, &tb);
        EXPECT_EQ(ta, c.ta) << c.x << "," << c.y;
        EXPECT_EQ(tb, c.tb) << c.x << "," << c.y;
    }
}

TEST(GameMapTileIndex, FilesMovesAndUnlinks) {
    GameMap map;
    map.SetSize(100, 100);
    Person a, b, c;
    map.MoveInTileIndex(50, 40, &a, 2);
    map.MoveInTileIndex(50, 40, &b, 1);
    map.MoveInTileIndex(50, 40, &c, 1);
    EXPECT_EQ(a.cur_x2, 47);
    EXPECT_EQ(a.cur_y2, 27);
    const GameMap::CellEntry* e = map.TileEntry(47, 27);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->main, &a);
    ASSERT_NE(e->list, nullptr);
    EXPECT_EQ(e->list->person, &b);
    ASSERT_NE(e->list->next, nullptr);
    EXPECT_EQ(e->list->next->person, &c);
    // Moving leaves the old tile.
    map.MoveInTileIndex(60, 40, &b, 1);
    EXPECT_EQ(e->list->person, &c);
    EXPECT_EQ(e->list->next, nullptr);
    map.MoveInTileIndex(60, 40, &a, 1);
    EXPECT_EQ(e->main, nullptr);
    // A cell outside the walking grid is ignored: the person stays where it was.
    const int tx = a.cur_x2, ty = a.cur_y2;
    for (auto [x, y] : {std::pair{-1, 5}, {5, -1}, {700, 5}, {5, 501}, {INT_MIN, INT_MAX}}) {
        map.MoveInTileIndex(x, y, &a, 2);
        EXPECT_EQ(a.cur_x2, tx);
        EXPECT_EQ(a.cur_y2, ty);
    }
    // A tile outside the index is stored but files nothing; leaving it is harmless.
    map.MoveInTileIndex(0, 0, &c, 1);
    EXPECT_EQ(c.cur_y2, -50);
    EXPECT_EQ(e->list, nullptr);
    map.RemoveFromTileIndex(c.cur_x2, c.cur_y2, &c);
    map.RemoveFromTileIndex(-1, -1, &a);
    map.RemoveFromTileIndex(10, 10, &a);  // not there: ignored
    EXPECT_EQ(map.TileEntry(-1, 0), nullptr);
    EXPECT_EQ(map.TileEntry(700, 0), nullptr);
}
