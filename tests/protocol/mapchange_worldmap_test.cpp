// A map change moves the world map with the hero, and a full person record leaves its
// progress lines in "log.txt" while [LOGIN] WriteLog is set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/worldmapwnd.h"
#include "protocol/dispatchfixture.h"
#include "support/tempdir.h"

namespace {

class MapChangeTest : public DispatchTest {
protected:
    void EnterMap(int map, const char* name) {
        Route(Short(MessageType::kMapChange, Payload().u16(static_cast<uint16_t>(map)).u16(20).u16(20).text(name)));
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

}  // namespace

TEST_F(MapChangeTest, TheWorldMapTakesTheHerosRegionAndShowsTheNewMap) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    // Before the world map exists a map change makes none.
    EnterMap(100, "新手城");
    EXPECT_EQ(game_->windows.Find<WorldMapWnd>(), nullptr);

    WorldMapWnd& world = game_->windows.Get<WorldMapWnd>();
    world.Show(true);
    ASSERT_NE(world.ShownSubMap(), nullptr);
    ASSERT_EQ(world.ShownSubMap()->num, 100);
    EXPECT_EQ(world.heroRegion, 0);

    // Into the other region: its map is shown and the hero's mark goes with it.
    EnterMap(401, "雪原");
    ASSERT_NE(world.ShownSubMap(), nullptr);
    EXPECT_EQ(world.ShownSubMap()->num, 401);
    EXPECT_EQ(world.heroRegion, 1);
    EXPECT_EQ(world.selectedRegion, 1);

    // Closed, it still follows: opened again it stands on the hero's map.
    world.Show(false);
    EnterMap(102, "西岭");
    EXPECT_EQ(world.heroRegion, 0);
    EXPECT_EQ(world.selectedRegion, 0);
    // A map the world map does not know leaves the selection as it was.
    EnterMap(777, "秘境");
    EXPECT_EQ(world.heroRegion, -1);
    EXPECT_EQ(world.selectedRegion, 0);
}

TEST_F(MapChangeTest, AFullPersonRecordLogsItsStepsWhenAsked) {
    TempDir dir;
    ScopedCwd here(dir.path());
    const auto creature = [](int32_t id, int y) {
        return Payload().u8(128).i32(id).u16(30).u16(y).u8(1).u8(130).u8(1).i32(1201).u8(0).u8(0).i32(0)
            .field("史莱姆|||| 怪物", 60);
    };
    // Off by default: no file.
    Route(Short(MessageType::kFullPerson, creature(4000, 30)));
    EXPECT_EQ(dir.Read("log.txt"), "");

    g_ClientConfig.WriteLog = 1;
    Route(Short(MessageType::kFullPerson, creature(4001, 30)));
    EXPECT_EQ(Lines(dir.Read("log.txt")),
              (std::vector<std::string>{" *** cmd in ***", "find person", "a new person", "init person", "insert person",
                                        "load person img", "*** cmd exit ***"}));

    // A negative cell stops at the notice: the record goes in and out.
    std::filesystem::remove(dir.path() / "log.txt");
    Route(Short(MessageType::kFullPerson, creature(4002, 0xFFFF)));
    EXPECT_EQ(Lines(dir.Read("log.txt")), (std::vector<std::string>{" *** cmd in ***", "*** cmd exit ***"}));
}

TEST_F(MapChangeTest, TheOwnRecordLogsTheStartOfTheGame) {
    TempDir dir;
    ScopedCwd here(dir.path());
    g_ClientConfig.WriteLog = 1;
    Route(Short(MessageType::kFullPerson, Payload()
                                              .u8(0).i32(kOwnId).u16(24).u16(22).u8(3).u8(0).u8(1)
                                              .i32(10002).u16(0).u8(60).u8(0).u8(100).u8(0).u8(0)
                                              .u8(0).i32(1).field("小龙", 16).field("", 4)));
    EXPECT_EQ(Lines(dir.Read("log.txt")),
              (std::vector<std::string>{" *** cmd in ***", " ---- is main role ----- ", "clear charactor pet",
                                        "Clear Magic", "Clear up  magic", "set world pos", "init person",
                                        "insert person", "load person img", "delete selperson menu",
                                        "delete server menu", "delete staff menu", "delete login menu",
                                        "delete newlogin menu", "game set active", "*** cmd exit ***"}));
}
