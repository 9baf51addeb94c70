// Planning far walks on the current map (the coarse route, its refinement, the strict
// search on the worker and its hand-over) and routes between maps (gateways, region route files,
// shortest routes, exit lines).
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "model/herodata.h"
#include "pathmaze.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

// An open 200 x 200 walking grid in g_GameMap, the hero on (20, 20) of map 105.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        map_ = std::make_unique<GameMap>();
        map_->SetWalkGridSize(200, 200);
        g_GameMap = map_.get();
        hero_.Reset();
        hero_.mapNumber = 105;
        g_HeroData = &hero_;
        own_ = std::make_unique<Person>();
        own_->x = own_->end_x = 20;
        own_->y = own_->end_y = 20;
        OwnPerson = own_.get();
        world_ = std::make_unique<WorldMap>(WorldMap::Role::kHeroWalks);
        world_->BuildCoarseGrid();
    }
    void TearDown() override {
        world_.reset();
        OwnPerson = nullptr;
        g_HeroData = nullptr;
        g_GameMap = nullptr;
    }
    // A wall across the grid at column 70, open only at rows 60..64.
    void Wall() {
        pathmaze::Fill(*map_, 70, 0, 1, 200, 2);
        pathmaze::Fill(*map_, 70, 60, 1, 5, 0);
        world_->BuildCoarseGrid();
    }
    // The walk the game screen would make toward (x, y).
    WorldMap::WalkPlan Plan(int x, int y) { return world_->PlanWalk(search_, x, y, false); }
    // Replays a coarse route's steps with fine searches, as path following sends them.
    WorldMap::Cell WalkRoute() {
        char step[100];
        for (int guard = 0; guard < 200 && world_->route[0] != 0; ++guard) {
            if (world_->sentCount >= static_cast<int>(std::strlen(world_->route))) break;
            if (world_->StepPath(search_, false, step, 99) != 0) break;
        }
        return world_->restart;
    }

    GridPathSearch search_;
    std::unique_ptr<GameMap> map_;
    HeroData hero_;
    std::unique_ptr<Person> own_;
    std::unique_ptr<WorldMap> world_;
};

}  // namespace

TEST_F(Navigation, NearTargetGoesThroughTheMapClickWalk) {
    const WorldMap::WalkPlan plan = Plan(27, 24);
    EXPECT_EQ(plan.kind, WorldMap::WalkPlan::kNearCell);
    EXPECT_STREQ(plan.digits, "");
    EXPECT_EQ(world_->route[0], 0);
    EXPECT_FALSE(world_->WorkerBusy());
}

TEST_F(Navigation, FarTargetOnAnOpenMapWalksTheCoarseRouteToTheCell) {
    const WorldMap::WalkPlan plan = Plan(150, 120);
    ASSERT_EQ(plan.kind, WorldMap::WalkPlan::kSteps);
    EXPECT_GT(std::strlen(plan.digits), 0u);
    EXPECT_FALSE(world_->searchFlag.load());
    EXPECT_EQ(world_->WorkerRuns(), 0);
    EXPECT_GT(world_->pointCount, 0);
    // The first step ended at the restart cell; the rest of the route leads to the target.
    const WorldMap::Cell end = WalkRoute();
    EXPECT_EQ(end.x, 150);
    EXPECT_EQ(end.y, 120);
    EXPECT_EQ(world_->destMap, -1);
}

TEST_F(Navigation, UnreachableTargetIsRefusedAndDropsTheDestination) {
    pathmaze::Fill(*map_, 140, 100, 7, 5, 2);
    world_->BuildCoarseGrid();
    world_->destMap = 105;
    const WorldMap::WalkPlan plan = Plan(143, 102);
    EXPECT_EQ(plan.kind, WorldMap::WalkPlan::kUnreachable);
    EXPECT_STREQ(plan.digits, "");
    EXPECT_EQ(world_->destMap, -1);

    // Somebody standing there (an NPC in the wall) makes it a target again.
    Person npc;
    map_->AddPerson(143, 102, &npc, 1);
    EXPECT_NE(Plan(143, 102).kind, WorldMap::WalkPlan::kUnreachable);
    world_->CancelSearch();
    world_->JoinWorker();
    map_->RemovePerson(143, 102, &npc);
}

TEST_F(Navigation, ABrokenRouteIsCutAndTheStrictSearchFindsTheWayRound) {
    Wall();
    EXPECT_EQ(Plan(120, 20).kind, WorldMap::WalkPlan::kSteps);
    // The plain route runs straight through the wall: it is cut before the wall.
    const size_t cut = std::strlen(world_->route);
    EXPECT_LT(cut, 10u);
    world_->JoinWorker();
    // The cut route ends where the strict search started; its last step is no last step
    // while the worker's route waits.
    const WorldMap::Cell cutEnd = WalkRoute();
    EXPECT_LT(cutEnd.x, 70);
    EXPECT_EQ(world_->WorkerRuns(), 1);
    EXPECT_FALSE(world_->searchFlag.load());
    char digits[100];
    ASSERT_TRUE(world_->TakeWorkerResult(digits, sizeof digits));
    ASSERT_GT(std::strlen(digits), 0u);
    EXPECT_FALSE(world_->TakeWorkerResult(digits, sizeof digits)) << "taken once";

    // The strict route from the cut leads through the gap to the target.
    std::strcpy(world_->route, digits);
    world_->sentCount = 0;
    const WorldMap::Cell end = WalkRoute();
    EXPECT_EQ(end.x, 120);
    EXPECT_EQ(end.y, 20);
}

TEST_F(Navigation, ACancelledSearchNeverFeedsTheNextNavigation) {
    Wall();
    world_->destMap = 105;
    world_->routeActive = true;
    Plan(120, 20);
    ASSERT_TRUE(world_->searchFlag.load() || world_->WorkerRuns() == 1);
    world_->CancelSearch();
    EXPECT_FALSE(world_->routeActive) << "a click elsewhere drops the route of maps";
    world_->JoinWorker();
    char digits[100];
    EXPECT_FALSE(world_->TakeWorkerResult(digits, sizeof digits));

    // A new navigation on the open side keeps its own route.
    own_->end_x = 100;
    own_->end_y = 100;
    EXPECT_EQ(Plan(180, 150).kind, WorldMap::WalkPlan::kSteps);
    EXPECT_FALSE(world_->searchFlag.load());
    EXPECT_EQ(Plan(180, 150).kind, WorldMap::WalkPlan::kSteps);
    world_->JoinWorker();
    EXPECT_FALSE(world_->TakeWorkerResult(digits, sizeof digits));
    EXPECT_EQ(WalkRoute().x, 180);
}

TEST_F(Navigation, AMapChangeStopsTheSearchAndDropsItsRoute) {
    Wall();
    Plan(120, 20);
    StopWorldWorkers();
    EXPECT_FALSE(world_->WorkerBusy());
    EXPECT_FALSE(world_->searchFlag.load());
    EXPECT_EQ(world_->route[0], 0);
    char digits[100];
    EXPECT_FALSE(world_->TakeWorkerResult(digits, sizeof digits));
    // The next search starts cleanly.
    own_->end_x = 100;
    EXPECT_EQ(Plan(100, 150).kind, WorldMap::WalkPlan::kSteps);
    EXPECT_NE(world_->route[0], 0);
}

TEST_F(Navigation, DestructionDuringASearchJoinsTheWorker) {
    Wall();
    for (int i = 0; i < 3; ++i) {
        auto world = std::make_unique<WorldMap>(WorldMap::Role::kHeroWalks);
        world->BuildCoarseGrid();
        world->PlanWalk(search_, 120, 20, false);
        world.reset();  // ASan and TSan watch the worker's reads of the freed object
    }
    // The gone ones left the workers a map change stops.
    world_.reset();
    StopWorldWorkers();
}

TEST_F(Navigation, BuildPathPointsFollowsThePendingRoute) {
    world_->walkStart = {20, 20};
    std::strcpy(world_->route, "111");
    world_->BuildPathPoints();
    ASSERT_EQ(world_->pointCount, 3);
    // Coarse cells (3, 4), (4, 4), (5, 4): the middle cell of each.
    EXPECT_EQ(world_->points[0].x, 24);
    EXPECT_EQ(world_->points[2].x, 38);
    EXPECT_EQ(world_->points[2].y, 22);
}

// ---- routes between maps ----

TEST(RegionRoute, ParsesCountsIdsAndWeights) {
    WorldMap::RegionTable t;
    const char text[] = "3\n101 102 103\n0 1 0\n1 0 2\n0 -4 0\n";
    ASSERT_TRUE(ParseRegionRoute(text, sizeof text - 1, &t));
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.ids[2], 103);
    EXPECT_EQ(t.weight[0][1], 1);
    EXPECT_EQ(t.weight[0][2], WorldMap::kNoLink);
    EXPECT_EQ(t.weight[2][1], WorldMap::kNoLink) << "a weight below 1 is no link";
}

TEST(RegionRoute, RefusesBadFiles) {
    const std::string thirteen = "13 " + std::string(200, ' ');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"zero maps", "0"},
        {"thirteen maps", thirteen},
        {"negative count", "-2 1 2 0 1 1 0"},
        {"ids missing", "2 101"},
        {"weights short", "2 101 102 0 1 1"},
        {"not a number", "2 101 x 0 1 1 0"},
    };
    for (const auto& c : cases) {
        WorldMap::RegionTable t;
        EXPECT_FALSE(ParseRegionRoute(c.text.data(), c.text.size(), &t)) << c.name;
    }
    // The buffer's end bounds the read: no terminator needed.
    const char cut[] = {'2', ' ', '1', '0', '1', ' ', '1', '0', '2', ' ', '0', ' ', '1', ' ', '1', ' ', '0'};
    WorldMap::RegionTable t;
    EXPECT_FALSE(ParseRegionRoute(cut, sizeof cut - 1, &t));
    EXPECT_TRUE(ParseRegionRoute(cut, sizeof cut, &t));
}

TEST(RegionRoute, ShortestRoutesTakeTheLowerIndexOnATie) {
    // 101 - 102 - 104 and 101 - 103 - 104 cost the same; 105 hangs off a zero weight only.
    WorldMap::RegionTable t;
    const char text[] =
        "5 101 102 103 104 105\n"
        "0 1 1 0 0\n"
        "1 0 0 1 0\n"
        "1 0 0 1 0\n"
        "0 1 1 0 0\n"
        "0 0 0 0 0\n";
    ASSERT_TRUE(ParseRegionRoute(text, sizeof text - 1, &t));
    int32_t route[100];
    ASSERT_EQ(ShortestRegionRoute(t, 101, 104, route, 100), 3);
    EXPECT_EQ(route[1], 102);
    EXPECT_EQ(route[2], 104);
    EXPECT_EQ(ShortestRegionRoute(t, 101, 105, route, 100), 0);
    EXPECT_EQ(ShortestRegionRoute(t, 101, 999, route, 100), 0);
    EXPECT_EQ(ShortestRegionRoute(t, 104, 101, route, 100), 3);
    EXPECT_EQ(route[1], 102);
}

TEST(ExitLines, TheFirstUsableLineTowardTheMapGivesTheCell) {
    int x = -1, y = -1;
    const std::string good = "J1 0 gate 1,2,40,52 a 103 0\r\n";
    EXPECT_TRUE(FindExitLine(good.data(), good.size(), 103, &x, &y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 52);
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"other kind", "K1 0 gate 1,2,40,52 a 103 0"},
        {"ends after the cell", "J1 0 gate 1,2,40,52"},
        {"other map", "J1 0 gate 1,2,40,52 a 104 0"},
        {"long line", "J" + std::string(3000, 'x') + " 0 gate 1,2,40,52 a 103 0"},
    };
    for (const auto& c : refused) EXPECT_FALSE(FindExitLine(c.text.data(), c.text.size(), 103, &x, &y)) << c.name;
    const std::string later = "K 0 a 1,2,3,4 a 103 0\n> 0 b 1,2,7,8 b 103 0\xff J 0 c 1,2,9,9 c 103 0";
    ASSERT_TRUE(FindExitLine(later.data(), later.size(), 103, &x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST(Gateways, TheTablePinsExitAndEntryMaps) {
    const struct {
        int hero, dest, exit, entry;
    } rows[] = {
        {105, 402, 109, 401}, {105, 201, 101, 201}, {203, 105, 201, 101}, {203, 902, 204, 105},
        {403, 702, 402, 702}, {404, 704, 404, 704}, {403, 704, 402, 704}, {701, 105, 702, 402},
        {703, 105, 703, 402}, {502, 105, 501, 109}, {902, 401, 902, 109},
    };
    for (const auto& r : rows) {
        int exit = 0, entry = 0;
        ASSERT_TRUE(GatewayFor(r.hero, r.dest, &exit, &entry)) << r.hero << " " << r.dest;
        EXPECT_EQ(exit, r.exit) << r.hero << " " << r.dest;
        EXPECT_EQ(entry, r.entry) << r.hero << " " << r.dest;
    }
    int exit = 0, entry = 0;
    for (auto [hero, dest] : {std::pair{301, 105}, {105, 301}, {401, 301}, {1005, 105}, {105, 1005}})
        EXPECT_FALSE(GatewayFor(hero, dest, &exit, &entry)) << hero << " " << dest;
}

TEST_F(Navigation, NavigatingOnTheOwnMapReadsNoFileAndWalks) {
    const std::optional<WorldMap::Cell> cell = world_->NavigateTo(105, 150, 120);
    EXPECT_EQ(world_->destMap, 105);
    EXPECT_FALSE(world_->routeActive);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->x, 150);
    EXPECT_EQ(cell->y, 120);
    EXPECT_EQ(Plan(cell->x, cell->y).kind, WorldMap::WalkPlan::kSteps);
}

TEST_F(Navigation, NoGatewayEndsTheNavigationQuietly) {
    hero_.mapNumber = 301;
    EXPECT_FALSE(world_->NavigateTo(105, 10, 10).has_value()) << "nothing to walk";
    EXPECT_EQ(world_->gatewayEntry, -1);
    EXPECT_FALSE(world_->routeActive);
}
