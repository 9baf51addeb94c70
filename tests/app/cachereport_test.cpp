// The caches' report: every cache names its budget, the budgets stay under the stated
// bound, the ground tiles' entry follows the game screen's, and the line tools/memreport.py
// reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/cachereport.h"
#include "core/globals.h"
#include "engine/wfile.h"
#include "engine/wsound.h"
#include "game/wingame.h"
#include "support/tempdir.h"
#include "world/groundtiles.h"

TEST(CacheReport, EveryCacheHoldsWithinItsBudgetAndTheBudgetsStayUnderTheBound) {
    const std::vector<CacheUse> uses = CacheUses();
    std::set<std::string> names;
    for (const CacheUse& u : uses) {
        EXPECT_TRUE(names.insert(u.name).second) << u.name << " listed twice";
        EXPECT_GT(u.budget, 0u) << u.name;
        EXPECT_LE(u.bytes, u.budget) << u.name;
    }
    for (const char* name : {"figures", "composed", "figure poses", "sprite colours", "text stamps", "kept texts",
                             "log lines", "ground", "sounds", "map objects", "item icons", "glyphs", "skill effects",
                             "portraits", "state icons", "skill icons", "area grids", "ground tiles"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // With the 18 names above each found, this count leaves no room for another: a new cache must
    // be added to the list.
    EXPECT_EQ(uses.size(), 18u);
    EXPECT_LE(CacheBudgetTotal(uses), kCacheBudgetBound);
}

TEST(CacheReport, TheGroundTilesEntryFollowsTheGameScreensTexturesAndOverlays) {
    auto entry = [] {
        for (const CacheUse& u : CacheUses())
            if (std::string(u.name) == "ground tiles") return u.bytes;
        // A missing entry gives the largest size, so it cannot pass for an empty one.
        return ~size_t{0};
    };
    // The pack's path is relative to the game folder.
    ScopedCwd cwd(ZV_GAME_DIR);
    const bool tilePack = WFile::OpenDataFile("surface/tile.dat") == 0;
    ASSERT_TRUE(tilePack);
    auto game = std::make_unique<WinGame>();
    g_WinGame = game.get();
    GroundTiles& tiles = *game->groundTiles;
    EXPECT_EQ(entry(), 0u);
    tiles.GetPlainLozenge(1, 0);
    // One plain tile adds 2 * 192 * 95 = 36480 bytes.
    EXPECT_EQ(entry(), 2u * 192 * 95);
    // The shifts bind before the ors: 14336 + 64 + 2 = 14402.
    EXPECT_NE(tiles.NextOverlayFrame(14 << 10 | 2 << 5 | 2), nullptr);  // the sample's water
    EXPECT_GT(tiles.OverlayBytes(), 0u);
    EXPECT_EQ(entry(), 2u * 192 * 95 + tiles.OverlayBytes());
    game.reset();
    // Cleared before the next entry(), so that the report cannot look into the destroyed screen.
    g_WinGame = nullptr;
    EXPECT_EQ(entry(), 0u);
    WFile::CloseDataFile("surface/tile.dat");
}

TEST(CacheReport, LineGivesEachCacheTheTotalAndTheResidentMemory) {
    const std::vector<CacheUse> uses = {{"figures", 10, 20}, {"text stamps", 3, 4}};
    // Bytes and budgets are added up apart: 10 + 3 = 13 and 20 + 4 = 24. With no cache only the
    // part from the semicolon on is left.
    EXPECT_EQ(DescribeCacheUses(uses, 4096), "figures 10/20, text stamps 3/4; total 13/24; rss 4096");
    EXPECT_EQ(DescribeCacheUses({}, 0), "; total 0/0; rss 0");
    EXPECT_GT(ResidentBytes(), 0u);
}

// The sounds' entry is every decoded sound, each file once, against their shared budget.
TEST(CacheReport, SoundsEntryCountsEachDecodedFileOnce) {
    auto sounds = [] {
        const std::vector<CacheUse> uses = CacheUses();
        // Relies on the report holding an entry of this name, which the first test checks.
        return *std::find_if(uses.begin(), uses.end(),
                             [](const CacheUse& u) { return std::string(u.name) == "sounds"; });
    };
    WSound player(nullptr, 1000000);
    if (!player.HasAudio()) GTEST_SKIP() << "no audio device: no samples are decoded";
    // Sounds decoded earlier in the process may already count, so the test compares with this
    // start value.
    const size_t before = sounds().bytes;
    EXPECT_EQ(sounds().budget, WSound::kDecodedBudget);
    std::unique_ptr<WMusic> theme(player.OpenMusic(ZV_GAME_DIR "/music/theme.mp3"));
    std::unique_ptr<WMusic> again(player.OpenMusic(ZV_GAME_DIR "/music/theme.mp3"));
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(theme->Bytes(), 0u);
    // Two handles are open on one file, yet its bytes count once.
    EXPECT_EQ(sounds().bytes, before + theme->Bytes());
    theme.reset();
    again.reset();
    // With both handles gone the count is back at its start, so nothing stays counted for this
    // file.
    EXPECT_EQ(sounds().bytes, before);
}
