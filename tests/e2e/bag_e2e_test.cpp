// The bag window of the real programs in the demo world (tools/server/login.script with its
// bag): I opens it, Alt names the items, the cells the page flags forbid are marked; an
// item is carried to another cell and one is used. A press on the second page's tab turns
// the page in zvmain and only drags the window in vorlek. Pictures of each step are saved
// (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> BagRunInWorld(const char* program, const std::string& actions) {
    ScriptedServer server(LoginScriptWith({"bag.script", "skills.script"}));
    GameCopy game;
    EXPECT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string input = std::string(kDemoLoginInput) + actions;
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    return server.ClientLines();
}

// The bag stands at x 450, centred down the screen (345 high, y 127): cell (c, r) at
// (463 + 38c, 199 + 38r); the page tabs at (465 + 50k, 367).
std::string CellPoint(int column, int row) {
    return std::to_string(463 + 38 * column + 19) + "," + std::to_string(199 + 38 * row + 19);
}
std::string BagTabPoint(int page) { return std::to_string(465 + 50 * page + 20) + ",375"; }
// The first two cells of the grid, where page 0 holds 小还丹 and 回气散 and page 1 木材 and 宝石.
constexpr Rect kFirstCells{463, 199, 539, 237};
// The first row's cells, under the names that Alt shows.
constexpr Rect kFirstRow{463, 199, 691, 237};

TEST(BagE2E, TheBagMovesAndUsesItemsAndItsTabsFollowTheProgram) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const bool first = std::string(program) == "zvmain";
        const std::string names = ShotPath(std::string(program) + "_bag_alt.bmp");
        const std::string plain = ShotPath(std::string(program) + "_bag.bmp");
        const std::string tab = ShotPath(std::string(program) + "_bag_tab1.bmp");
        const std::string moved = ShotPath(std::string(program) + "_bag_moved.bmp");
        // Enter on the empty chat line gives the keys to the game, I opens the bag.
        const auto lines = BagRunInWorld(
            program, "55:key 13;57:move 300,300;58:chars i;62:shot " + plain + ";63:hold 18;66:shot " + names +
                         ";67:letgo 18;70:click " + BagTabPoint(1) + ";72:move 300,300;80:shot " + tab + ";82:click " +
                         BagTabPoint(0) + ";130:move 300,300;135:click " + CellPoint(1, 0) + ";140:click " +
                         CellPoint(5, 1) + ";145:rclick " + CellPoint(0, 0) + ";150:move 300,300;165:shot " + moved +
                         ";170:quit");
        EXPECT_TRUE(SentLine(lines, "move 138a# 12")) << "回气散 to the twelfth cell";
        EXPECT_TRUE(SentLine(lines, "use 1389#")) << "小还丹 used";
        EXPECT_FALSE(SentLine(lines, "move 138a# to 2"));
        BmpPicture alt, before, afterTab;
        ASSERT_TRUE(alt.Load(names));
        ASSERT_TRUE(before.Load(plain));
        ASSERT_TRUE(afterTab.Load(tab));
        EXPECT_GT(Differing(alt, before, kFirstRow), 100) << "Alt names the items";
        if (first)
            EXPECT_GT(Differing(before, afterTab, kFirstCells), 300) << "the second page shows";
        else
            EXPECT_EQ(Differing(before, afterTab, kFirstCells), 0) << "the page stays";
    }
}

}  // namespace
