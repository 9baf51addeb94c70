// The sample game's exits, region routes and field maps as the client reads them: every exit
// of the test server has its exit line in the generated maps, the region route file joins
// the town and the field maps, a walk from the town to a field map goes through the town's
// west gate, and the maps next to the town carry their areas, tip zones, ambient sound and
// ground textures.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "engine/wfile.h"
#include "model/herodata.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/groundtiles.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

struct ServerExit {
    int map, x, y, to;
};

// The "exit MAP X,Y TO TX,TY NAME" lines of the test server's world script.
std::vector<ServerExit> ServerExits() {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tools/server/world.script");
    std::vector<ServerExit> exits;
    std::string line;
    while (std::getline(in, line)) {
        ServerExit e{};
        if (std::sscanf(line.c_str(), "exit %d %d,%d %d", &e.map, &e.x, &e.y, &e.to) == 4) exits.push_back(e);
    }
    return exits;
}

class SampleGameRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        world_ = std::make_unique<WorldMap>();
    }
    void TearDown() override {
        world_.reset();
        g_HeroData = nullptr;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_;
    std::unique_ptr<WorldMap> world_;
};

// Whether the overlay animation of a plain tile's variant is in its pack.
bool Overlay(int tile, int variant) {
    char pack[24], member[32];
    std::snprintf(pack, sizeof pack, "surface/%02d.dat", tile);
    std::snprintf(member, sizeof member, "surface/%02d/%02d.tca", tile, variant + 1);
    const bool open = WFile::OpenDataFile(pack) == 0;
    WFile file;
    const bool found = file.Load(member) == 0;
    if (open) WFile::CloseDataFile(pack);
    return found;
}

}  // namespace

TEST_F(SampleGameRoutes, EveryServerExitHasItsExitLineInTheGeneratedMap) {
    const std::vector<ServerExit> exits = ServerExits();
    ASSERT_GE(exits.size(), 10u);
    bool town = false;
    for (const ServerExit& e : exits) {
        int x = -1, y = -1;
        world_->FindExitBetween(e.map, e.to, &x, &y);
        EXPECT_EQ(x, e.x) << e.map << " -> " << e.to;
        EXPECT_EQ(y, e.y) << e.map << " -> " << e.to;
        town = town || (e.map == 100 && e.to == 101);
    }
    EXPECT_TRUE(town) << "the town's west gate";
    // A map the town has no exit toward.
    int x = 0, y = 0;
    world_->FindExitBetween(100, 102, &x, &y);
    EXPECT_EQ(x, -1);
}

TEST_F(SampleGameRoutes, RegionRoutesJoinTheFieldMaps) {
    const struct {
        int from, to;
        std::vector<int> route;
    } cases[] = {
        {101, 109, {101, 102, 109}},
        {109, 101, {109, 102, 101}},
        {102, 101, {102, 101}},
        {100, 102, {100, 101, 102}},
        {109, 100, {109, 102, 101, 100}},
        {402, 401, {402, 401}},
    };
    for (const auto& c : cases) {
        world_->LoadRegionRoute(c.from, c.to);
        ASSERT_TRUE(world_->routeActive) << c.from << " -> " << c.to;
        const std::vector<int> got(world_->routeList, world_->routeList + world_->routeCount);
        EXPECT_EQ(got, c.route) << c.from << " -> " << c.to;
    }
    // The gateway out of region 1 toward region 4 and its exit cell on map 109.
    hero_.mapNumber = 102;
    int map = 402, x = 0, y = 0;
    world_->PickGateway(&map, &x, &y);
    EXPECT_EQ(map, 109);
    EXPECT_EQ(world_->gatewayEntry, 401);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 25);
}

namespace {

struct SentWalk {
    std::string digits;
    int x, y;
};

// The hero on a generated map of the sample game, as after the server's map change.
class SampleGameNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        own_ = std::make_unique<Person>();
        OwnPerson = own_.get();
        world_ = std::make_unique<WorldMap>(WorldMap::Role::kHeroWalks);
    }
    void TearDown() override {
        world_->CancelSearch();
        world_->JoinWorker();
        world_.reset();
        OwnPerson = nullptr;
        g_GameMap = nullptr;
        g_HeroData = nullptr;
    }
    void Enter(int map, int x, int y) {
        char base[16];
        std::snprintf(base, sizeof base, "map/%04d", map);
        map_ = std::make_unique<GameMap>();
        ASSERT_TRUE(map_->Load(base)) << base;
        g_GameMap = map_.get();
        hero_.mapNumber = map;
        own_->x = own_->end_x = x;
        own_->y = own_->end_y = y;
        walks_.clear();
        notices_ = 0;
    }
    // The walk the game screen makes toward a planned cell: the steps it sends recorded,
    // a refused walk counted as a notice.
    void Walk(const std::optional<WorldMap::Cell>& cell) {
        if (!cell) return;
        const WorldMap::WalkPlan plan = world_->PlanWalk(search_, cell->x, cell->y, false);
        if (plan.kind == WorldMap::WalkPlan::kSteps) walks_.push_back({plan.digits, cell->x, cell->y});
        if (plan.kind == WorldMap::WalkPlan::kUnreachable || plan.kind == WorldMap::WalkPlan::kWorkerBusy) ++notices_;
        if (plan.kind == WorldMap::WalkPlan::kSteps) world_->restartFlag = false;
    }
    // Follows the walk the world map started to its end, as path following hands the steps
    // on (a strict search's digits taken when the coarse route broke): the cell reached.
    WorldMap::Cell FollowWalk() {
        char step[WorldMap::kRouteBytes];
        for (int guard = 0; guard < 400; ++guard) {
            if (world_->route[0] != 0 && world_->sentCount < static_cast<int>(std::strlen(world_->route))) {
                if (world_->StepPath(search_, false, step, WorldMap::kRouteBytes - 1) != 0) world_->route[0] = 0;
                continue;
            }
            // The route ran out: the strict search's digits, once its worker has ended (it
            // may have ended already), else the walk is over.
            world_->JoinWorker();
            char digits[WorldMap::kRouteBytes];
            if (!world_->TakeWorkerResult(digits, sizeof digits)) break;
            std::snprintf(world_->route, sizeof world_->route, "%s", digits);
            world_->sentCount = 0;
            world_->walkStart = world_->restart;
            world_->searchFlag.store(false);
        }
        return world_->restart;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    GridPathSearch search_;
    std::vector<SentWalk> walks_;
    int notices_ = 0;
    HeroData hero_;
    std::unique_ptr<Person> own_;
    std::unique_ptr<GameMap> map_;
    std::unique_ptr<WorldMap> world_;
};

}  // namespace

// A place on a field map chosen from the town (map 100, region 1 like the fields) is
// reached through the town's west gate (0, 25); on the field the route goes on.
TEST_F(SampleGameNavigation, FromTheTownToAFieldMapThroughTheWestGate) {
    const struct {
        int map, x, y;
        std::vector<int> route;
        WorldMap::Cell onField;  // where the walk on map 101 leads
    } cases[] = {
        {101, 30, 20, {100, 101}, {30, 20}},
        {102, 40, 30, {100, 101, 102}, {60, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        Enter(100, 24, 22);
        world_->DropRoute();
        const int searches = world_->WorkerRuns();
        Walk(world_->NavigateTo(c.map, c.x, c.y));
        world_->JoinWorker();
        ASSERT_TRUE(world_->routeActive);
        EXPECT_EQ(std::vector<int>(world_->routeList, world_->routeList + world_->routeCount), c.route);
        EXPECT_EQ(world_->destMap, c.map);
        EXPECT_EQ(notices_, 0);
        ASSERT_EQ(world_->target.x, 0);
        ASSERT_EQ(world_->target.y, 25);
        // The first step is handed on at once (or the strict search ran for it).
        ASSERT_FALSE(walks_.empty() && world_->WorkerRuns() == searches) << "a walk toward the gate";
        if (!walks_.empty()) {
            EXPECT_FALSE(walks_[0].digits.empty());
            EXPECT_EQ(walks_[0].x, 0);
            EXPECT_EQ(walks_[0].y, 25);
        }
        const WorldMap::Cell gate = FollowWalk();
        EXPECT_EQ(gate.x, 0);
        EXPECT_EQ(gate.y, 25);

        // The server's map change puts the hero on the field's entry cell.
        Enter(101, 10, 25);
        const int fieldSearches = world_->WorkerRuns();
        Walk(world_->CarryRouteOn());
        EXPECT_FALSE(world_->SettleEnteredMap()) << "still in the hero's region";
        world_->JoinWorker();
        EXPECT_EQ(world_->target.x, c.onField.x);
        EXPECT_EQ(world_->target.y, c.onField.y);
        EXPECT_FALSE(walks_.empty() && world_->WorkerRuns() == fieldSearches) << "the walk goes on";
        const WorldMap::Cell end = FollowWalk();
        EXPECT_EQ(end.x, c.onField.x);
        EXPECT_EQ(end.y, c.onField.y);
    }
}

TEST(SampleGameFieldMaps, MapsBesideTheTownHaveAreasTipsSoundAndTheirTextures) {
    ScopedCwd cwd(ZV_GAME_DIR);
    const struct {
        int map;
        std::vector<std::string> areas;
        std::set<int> tips;
        int sound;
    } cases[] = {
        {101, {"南郊", "史莱姆坡", "南湖"}, {11, 12, 13}, 3003},
        {102, {"西岭", "西岭古道", "沙坡"}, {14, 15}, 3004},
    };
    ASSERT_EQ(WFile::OpenDataFile("surface/tile.dat"), 0);
    for (const auto& c : cases) {
        auto map = std::make_unique<GameMap>();
        char base[16];
        std::snprintf(base, sizeof base, "map/%04d", c.map);
        ASSERT_TRUE(map->Load(base)) << base;
        for (size_t i = 0; i < c.areas.size(); ++i) EXPECT_EQ(map->areaNames[i], c.areas[i]) << base;
        std::set<int> areas, tips;
        int blocked = 0;
        for (int y = 1; y < map->walkH - 1; ++y)
            for (int x = 1; x < map->walkW - 1; ++x) {
                areas.insert(map->GetAreaId(x, y));
                if (map->GetTipZone(x, y) != 0) tips.insert(map->GetTipZone(x, y));
                blocked += map->GetBlock(x, y) != 0 && x != 33;
            }
        EXPECT_EQ(areas, (std::set<int>{1, 2, 3})) << base;
        EXPECT_EQ(tips, c.tips) << base;
        EXPECT_EQ(blocked > 0, c.map == 101) << "the pond's water is not walked on";
        EXPECT_EQ(map->GetBlock(10, 25), 0) << "the entry cell";
        ASSERT_EQ(map->ambientSoundCount, 1) << base << ": its sound file is there";
        EXPECT_EQ(map->ambientSounds[0].soundId, c.sound);

        // Every ground code names textures the tile pack holds: a plain texture, a pair
        // texture (variants from 14) or a transition of a lower tile into a higher one; an
        // animated overlay is drawn in place of its diamond.
        std::set<std::string> names;
        for (int ty = 0; ty < map->h; ++ty)
            for (int tx = 0; tx < map->w; ++tx) {
                const int32_t code = map->GetGroundCell(tx, ty);
                const int a = GroundTiles::CodeTileA(code), b = GroundTiles::CodeTileB(code);
                char name[32];
                if (a == b && Overlay(a, GroundTiles::CodeVariant(code)))
                    continue;
                else if (a != b)
                    std::snprintf(name, sizeof name, "surface/tile/%02d%02d.bmp", a, b);
                else if (GroundTiles::CodeVariant(code) >= 14)
                    std::snprintf(name, sizeof name, "surface/tile/%02d%02d.bmp", a, a);
                else
                    std::snprintf(name, sizeof name, "surface/tile/%02d.bmp", a);
                EXPECT_TRUE(a <= b) << name << " at " << tx << "," << ty;
                names.insert(name);
            }
        for (const std::string& name : names) {
            WFile file;
            EXPECT_EQ(file.Load(name.c_str()), 0) << name;
        }
        EXPECT_TRUE(names.count("surface/tile/0105.bmp") && names.count("surface/tile/0106.bmp")) << base;
        if (c.map == 101) {
            EXPECT_TRUE(names.count("surface/tile/0305.bmp")) << "the water's edge";
        }
    }
    WFile::CloseDataFile("surface/tile.dat");
}
