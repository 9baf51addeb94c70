// Every NPC the demo server places in the town when the hero enters is an entry of the NPC
// finder at his own cell and a place link of a help page next to him: the game data the
// generator writes against the server scripts the run command plays. And each one, clicked
// where the hero sees him from his arrival cell, opens his window in the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/demotown.h"
#include "e2e/programrun.h"
#include "engine/wfile.h"
#include "platform/charset.h"
#include "support/demoscript.h"
#include "support/shots.h"
#include "support/tempdir.h"

namespace {

std::string Loaded(const char* path) {
    WFile f;
    if (f.Load(path) != 0) return {};
    return std::string(f.Data().begin(), f.Data().end());
}

// The finder's leaves "#name(0100,xxx,yy)" of the town's map.
std::multimap<std::string, TownNpcsCell> FinderTownEntries(std::string tree) {
    for (char& c : tree) c = static_cast<char>(~static_cast<unsigned char>(c));
    std::multimap<std::string, TownNpcsCell> entries;
    std::istringstream lines(tree);
    std::string l;
    while (std::getline(lines, l)) {
        const size_t hash = l.find('#'), open = l.rfind('(');
        int map = 0, x = 0, y = 0;
        if (hash == std::string::npos || open == std::string::npos || open < hash) continue;
        if (std::sscanf(l.c_str() + open, "(%4d,%3d,%2d)", &map, &x, &y) == 3 && map == 100)
            entries.insert({l.substr(hash + 1, open - hash - 1), {x, y}});
    }
    return entries;
}

// The town's place links "<#FFFF00,[(100,x,y)] label #>" of the pages the help tree's
// leaves open.
std::multimap<std::string, TownNpcsCell> HelpTownLinks() {
    std::multimap<std::string, TownNpcsCell> links;
    const std::string tree = Loaded("help/help.rock");
    for (size_t at = tree.find(")\r\n"); at != std::string::npos; at = tree.find(")\r\n", at + 1)) {
        if (at < 5 || tree[at - 5] != '(') continue;
        const std::string page = Loaded(("help/" + tree.substr(at - 4, 4) + ".txt").c_str());
        const std::string start = "<#FFFF00,[(100,";
        for (size_t p = page.find(start); p != std::string::npos; p = page.find(start, p + 1)) {
            int x = 0, y = 0;
            const size_t label = page.find(")] ", p), end = page.find(" #>", p);
            if (label == std::string::npos || end == std::string::npos || label > end) continue;
            if (std::sscanf(page.c_str() + p + start.size(), "%d,%d", &x, &y) == 2)
                links.insert({page.substr(label + 3, end - label - 3), {x, y}});
        }
    }
    return links;
}

}  // namespace

TEST(TownNpcs, EachDemoNpcIsAFinderEntryAtHisCellAndAHelpLinkBesideHim) {
    const std::map<std::string, TownNpcsCell> npcs = DemoTownNpcs();
    // The town's services the tour leads to: the scripts must still place them.
    for (const char8_t* service :
         {u8"任务使者", u8"商人", u8"宠物商人", u8"仓库管理员", u8"铁匠", u8"部落长老", u8"选举官", u8"师徒使者",
          u8"师傅", u8"月老", u8"葫芦仙", u8"珍宝商人", u8"修理匠", u8"精炼师", u8"匠师"})
        EXPECT_EQ(npcs.count(Utf8ToGbk(U8(service))), 1u) << U8(service);

    GameCopy game;
    ASSERT_TRUE(game.Copied());
    ScopedCwd cwd(game.Folder());
    ASSERT_EQ(WFile::OpenDataFile("help.dat"), 0);
    const std::multimap<std::string, TownNpcsCell> finder = FinderTownEntries(Loaded("Find/npc.dat"));
    const std::multimap<std::string, TownNpcsCell> help = HelpTownLinks();
    WFile::CloseDataFile("help.dat");
    ASSERT_FALSE(finder.empty());
    ASSERT_FALSE(help.empty());

    for (const auto& [name, cell] : npcs) {
        SCOPED_TRACE(name + " at " + std::to_string(cell.x) + "," + std::to_string(cell.y));
        bool inFinder = false, inHelp = false;
        for (auto [it, end] = finder.equal_range(name); it != end; ++it)
            inFinder = inFinder || (it->second.x == cell.x && it->second.y == cell.y);
        for (auto [it, end] = help.equal_range(name); it != end; ++it)
            inHelp = inHelp || (std::abs(it->second.x - cell.x) <= 1 && std::abs(it->second.y - cell.y) <= 1);
        EXPECT_TRUE(inFinder) << "a finder entry on the NPC's cell";
        EXPECT_TRUE(inHelp) << "a help link named after him, at most a step away";
    }
}

// Each NPC, clicked where the hero sees him from his arrival cell, opens his window.
TEST(TownNpcs, EachDemoNpcClickedFromTheArrivalCellOpensHisWindow) {
    const std::map<std::string, TownNpcsCell> npcs = DemoTownNpcs();
    ASSERT_GE(npcs.size(), 15u);
    const std::string town = FreshShotPath("town_npcs.bmp");
    DemoGame demo(ReadSourceFile("/tools/server/login.script"));
    ASSERT_TRUE(demo.Ready());
    // The mouse rests below the world while the town is pictured.
    const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;" + WaitForTownNpcs(npcs) +
                              "60:move 430,560;100:shot " + town + ";" + ClickEachTownNpc(npcs) + "20:quit";
    ProgramRun run("zvmain", {}, demo.game.Folder(),
                   {{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(180000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    ExpectEachTownNpcLookedAt(demo.server.ClientLines(), npcs);
    EXPECT_TRUE(std::filesystem::exists(town));
}
