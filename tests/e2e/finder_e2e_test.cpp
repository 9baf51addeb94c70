// The NPC finder in the real programs: the demo's login flow with the hero alone in the
// town on (24, 22) (the rest of the demo as played, its exits among it). The HUD's finder
// button opens the finder on the town; a chosen NPC, a search hit and an exit each walk the
// hero to their cell, which the server checks walk line by walk line. A picture of each
// tab is saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The finder stands centred: its window point (lx, ly) on the screen.
std::string FinderAt(int lx, int ly) { return std::to_string(300 + lx) + "," + std::to_string(100 + ly); }
// The middle of the nth row (1-based) of a tree at (21, 85): rows are the program's
// 13-pixel font and 2 pixels apart.
std::string FinderRow(int n) { return FinderAt(51, 85 + (n - 1) * 15 + 7); }

// The walk lines' cells in order: each starts where the one before ended.
struct FinderWalk {
    int fromX, fromY, toX, toY;
};
std::vector<FinderWalk> ServerWalks(const std::string& log) {
    static const std::regex re("E walk (-?\\d+),(-?\\d+) [1-8]+ -> (-?\\d+),(-?\\d+)");
    std::vector<FinderWalk> walks;
    for (std::sregex_iterator it(log.begin(), log.end(), re), end; it != end; ++it)
        walks.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    return walks;
}

bool EndsOn(const std::vector<FinderWalk>& walks, int x, int y) {
    for (const FinderWalk& w : walks)
        if (w.toX == x && w.toY == y) return true;
    return false;
}

}  // namespace

TEST(FinderE2E, ChosenEntriesWalkTheHeroToTheirCells) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string name = program;
        ScriptedServer server(LoginScriptWithScene());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string npcShot = FreshShotPath(name + "_finder_npc.bmp");
        const std::string searchShot = FreshShotPath(name + "_finder_search.bmp");
        const std::string exitShot = FreshShotPath(name + "_finder_exits.bmp");
        const std::string closedShot = FreshShotPath(name + "_finder_closed.bmp");
        const std::string helpShot = FreshShotPath(name + "_finder_then_help.bmp");
        // The finder button (670, 40) opens the finder on 新手村: rows NPC, 中原, 新手村, then
        // its NPCs, 卫兵 the third (row 6). Then the search tab: 商 typed into the box, the
        // search button, the first hit (商人 on 26, 18). Then the exits' tab: 通往南郊 under
        // 新手村 (row 4), the town's west gate at (0, 25), which leads to map 101. The scene
        // here leaves out the town's crowd, the guard and the merchant among it, whose cells
        // the hero could not step on. A walk waits out the walk throttle after the one
        // before (frames are 5 ms apart here). Enter first gives the keys to the game. FinderAt
        // the end the search box takes the keyboard again, Esc closes the finder, and the
        // letter H that follows opens help: the hidden box kept no key.
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:key 13;20:click 676,46;30:shot " +
                                  npcShot + ";5:click " + FinderRow(6) + ";wait at 24,18;10:click " + FinderAt(140, 56) + ";10:click " +
                                  FinderAt(60, 82) + ";5:" + U8(u8"chars 商") + ";5:click " + FinderAt(102, 105) +
                                  ";20:shot " + searchShot + ";150:click " + FinderAt(60, 134) + ";wait at 26,18;10:click " +
                                  FinderAt(100, 56) + ";20:shot " + exitShot + ";150:click " + FinderRow(4) + ";wait map 101;10:click " +
                                  FinderAt(140, 56) + ";20:click " + FinderAt(60, 82) + ";30:chars x;40:move 650,420;50:key 27;70:shot " +
                                  closedShot + ";80:chars h;100:shot " + helpShot + ";110:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
        const RunResult& r = run.Wait(150000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        const std::string log = server.Log();

        // Three walks, each from where the one before ended: to the guard's cell, to the
        // merchant's, to the west gate; then the map change the gate makes.
        const std::vector<FinderWalk> walks = ServerWalks(log);
        ASSERT_FALSE(walks.empty()) << log;
        EXPECT_EQ(walks.front().fromX, 24);
        EXPECT_EQ(walks.front().fromY, 22);
        for (size_t i = 1; i < walks.size(); ++i) {
            EXPECT_EQ(walks[i].fromX, walks[i - 1].toX) << i << "\n" << log;
            EXPECT_EQ(walks[i].fromY, walks[i - 1].toY) << i << "\n" << log;
        }
        EXPECT_TRUE(EndsOn(walks, 24, 18)) << log;
        EXPECT_TRUE(EndsOn(walks, 26, 18)) << log;
        EXPECT_TRUE(EndsOn(walks, 0, 25)) << log;
        EXPECT_TRUE(server.WaitLine("E map 100 -> 101 at 10,25", 0)) << log;
        EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;

        // Help (centred, 380 x 400) came over the screen the closed finder left.
        BmpPicture closed, help;
        ASSERT_TRUE(closed.Load(closedShot));
        ASSERT_TRUE(help.Load(helpShot));
        EXPECT_GT(Differing(closed, help, {210, 100, 590, 500}), 20000) << "help opened by its letter";

        // The pictures: the finder's panel at the middle of the screen, and its tree rows
        // drawn in white (the expanded town's names) on each tree tab.
        for (const std::string& shot : {npcShot, searchShot, exitShot}) {
            BmpPicture p;
            ASSERT_TRUE(p.Load(shot)) << shot;
            EXPECT_GT(CountNear(p, {321, 185, 427, 375}, 0xFFFFFF), 40) << shot;
        }
    }
}

// The smith, one of the entries the crafting NPCs brought: his row in the town's node walks
// the hero to his cell, in both programs. The smith's script stays out so that his cell is
// free to end the walk on.
TEST(FinderE2E, TheSmithsEntryWalksTheHeroToHisCell) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        std::string script = LoginScriptWithScene();
        for (size_t at = script.find(" ; play forge.script"); at != std::string::npos;
             at = script.find(" ; play forge.script"))
            script.erase(at, std::string(" ; play forge.script").size());
        ScriptedServer server(script);
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string shot = FreshShotPath(std::string(program) + "_finder_smith.bmp");
        // Rows: NPC, 中原, 新手村, 村长, 任务使者, 卫兵, then 铁匠 (row 7).
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:key 13;20:click 676,46;30:shot " +
                                  shot + ";5:click " + FinderRow(7) + ";wait at 20,22;20:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        const std::string log = server.Log();
        const std::vector<FinderWalk> walks = ServerWalks(log);
        ASSERT_FALSE(walks.empty()) << log;
        EXPECT_EQ(walks.front().fromX, 24);
        EXPECT_EQ(walks.front().fromY, 22);
        EXPECT_EQ(walks.back().toX, 20) << log;
        EXPECT_EQ(walks.back().toY, 22) << log;
        EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;
        // The tree's rows are drawn in the finder's panel.
        BmpPicture p;
        ASSERT_TRUE(p.Load(shot));
        EXPECT_GT(CountNear(p, {321, 185, 427, 375}, 0xFFFFFF), 40);
    }
}
