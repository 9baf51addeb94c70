// The sample game's exits, region routes and field maps as the client reads them: every exit
// of the test server has its exit line in the generated maps, the region route file joins
// the field maps, and the maps next to the town carry their areas, tip zones, ambient sound
// and ground textures.
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/globals.h"
#include "engine/wfile.h"
#include "net/herodata.h"
#include "support/netfakes.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/groundtiles.h"
#include "world/pathsearch.h"
#include "world/worldmap.h"

namespace {

class QuietScreen final : public NavigationScreen {
public:
    GridPathSearch& PathSearch() override { return search; }
    bool PrepareWalk(int, int) override { return true; }
    bool HeldMouseWalk(int, int) override { return false; }
    void WalkToTile(int, int) override {}
    int SendWalkDigits(const char*, int, int, bool) override { return 0; }
    void NoteWalkWanted() override {}
    void ShowNotice(const char*) override {}
    bool AutoFightRunning() override { return false; }
    GridPathSearch search;
};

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
        FakeNet();
        hero_.Reset();
        g_HeroData = &hero_;
        world_ = std::make_unique<WorldMap>(&screen_);
    }
    void TearDown() override {
        world_.reset();
        g_HeroData = nullptr;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    QuietScreen screen_;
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
        town = town || (e.map == 1 && e.to == 101);
    }
    EXPECT_TRUE(town) << "the town's west gate";
    // A map the town has no exit toward.
    int x = 0, y = 0;
    world_->FindExitBetween(1, 102, &x, &y);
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
