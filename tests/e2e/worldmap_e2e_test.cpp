// The real programs in the demo town with the hero's pet beside it and the HUD's party
// (tools/server/pets.script and hud.script): the world map opened by D shows the pet and
// the party members; the second program leaves out the members standing on the field.
// The pictures are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The town's map change (the first line of the scene), the pets and the party.
std::string TownWithCompanions() {
    return LoginScriptWith({"scene.script", "pets.script", "hud.script"}, "scene.script");
}

// A cell of the town (67 x 51 walking cells) on the world map's picture: 800 px wide,
// 405 px high from y 97.
struct Point {
    int x, y;
};
Point OnMap(int cx, int cy) { return {800 * cx / 67, 405 * (51 - cy) / 51 + 97}; }

// A pixel within r px of a point close to a colour (the picture is kept in 16 bits).
bool Near(const BmpPicture& p, Point at, uint32_t rgb, int r = 2) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const uint32_t c = p.At(at.x + dx, at.y + dy);
            if (std::abs(static_cast<int>(c >> 16 & 0xFF) - static_cast<int>(rgb >> 16 & 0xFF)) < 10 &&
                std::abs(static_cast<int>(c >> 8 & 0xFF) - static_cast<int>(rgb >> 8 & 0xFF)) < 10 &&
                std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(rgb & 0xFF)) < 10)
                return true;
        }
    return false;
}

constexpr uint32_t kPet = 0xF096C8, kMate = 0x5AC8F0;

}  // namespace

TEST(WorldMapE2E, TheTownsMapShowsThePetAndTheParty) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const bool second = std::string(program) == "vorlek";
        ScriptedServer server(TownWithCompanions());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string shot = ShotPath(std::string(program) + "_worldmap_companions.bmp");
        // Enter on the empty chat line hands the keys to the game; D opens the world map.
        const std::string input = std::string(kDemoLoginInput) +
                                  "60:key 13;80:chars d;"
                                  "120:shot " + shot + ";130:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        BmpPicture map;
        ASSERT_TRUE(map.Load(shot));
        // 小白 came at (26, 20) beside the hero and may have strayed a cell or two; 阿明
        // leads from (30, 20) and 青云 stands at (28, 24), both in the town; 风行 stands on
        // the field at (12, 40).
        EXPECT_TRUE(Near(map, OnMap(26, 20), kPet, 24)) << "the pet";
        EXPECT_TRUE(Near(map, OnMap(30, 20), kMate)) << "the leader in the town";
        EXPECT_TRUE(Near(map, OnMap(28, 24), kMate));
        EXPECT_EQ(Near(map, OnMap(12, 40), kMate), !second) << "a member on the field";
    }
}
