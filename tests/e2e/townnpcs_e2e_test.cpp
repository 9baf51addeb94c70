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

#include "e2e/programrun.h"
#include "engine/wfile.h"
#include "platform/charset.h"
#include "support/demoscript.h"
#include "support/shots.h"
#include "support/tempdir.h"

namespace {

struct TownNpcsCell {
    int x = 0, y = 0;
    int id = 0;  // the person record's id (Find/npc.dat and the help links carry none)
};

// The scripts a line plays ("play NAME").
std::vector<std::string> PlayedBy(const std::string& line) {
    std::vector<std::string> names;
    for (size_t at = line.find("play "); at != std::string::npos; at = line.find("play ", at + 5))
        names.push_back(line.substr(at + 5, line.find_first_of(" \n", at + 5) - at - 5));
    return names;
}

// The NPCs (the person record's kind byte 128) of the scripts the first character's
// entry plays, and of those they play in turn, by their GBK names.
std::map<std::string, TownNpcsCell> DemoTownNpcs() {
    const std::string login = ReadServerScript("login.script");
    const size_t entry = login.find("match \"LOGIN 1\\.01\\.\\d+ demo ");
    std::map<std::string, TownNpcsCell> npcs;
    if (entry == std::string::npos) return npcs;
    std::vector<std::string> pending = PlayedBy(login.substr(entry, login.find('\n', entry) - entry));
    for (size_t k = 0; k < pending.size(); ++k) {
        const std::string script = ReadServerScript(pending[k]);
        std::istringstream scriptLines(script);
        for (std::string l; std::getline(scriptLines, l);)
            if (l.rfind("play ", 0) == 0)
                for (const std::string& more : PlayedBy(l))
                    if (std::find(pending.begin(), pending.end(), more) == pending.end()) pending.push_back(more);
        const std::string person = "short 105 128 i32:";
        for (size_t p = script.find(person); p != std::string::npos; p = script.find(person, p + 1)) {
            std::istringstream fields(script.substr(p + person.size(), 80));
            std::string id, xs, ys, direction, kind;
            fields >> id >> xs >> ys >> direction >> kind;
            if (kind != "128" || xs.rfind("i16:", 0) != 0 || ys.rfind("i16:", 0) != 0) continue;
            const size_t text = script.find("\"text:", p);
            const size_t end = script.find_first_of("|\"", text + 6);
            if (text == std::string::npos || end == std::string::npos) continue;
            npcs[Utf8ToGbk(script.substr(text + 6, end - text - 6))] = {
                std::atoi(xs.c_str() + 4), std::atoi(ys.c_str() + 4), std::atoi(id.c_str())};
        }
    }
    return npcs;
}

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

// The hero arrives on (24, 22), drawn with his feet at (430, 302); a cell is 48 x 32
// pixels and y grows upwards. A click at the height of an NPC's chest, 40 pixels over his
// feet, is his alone: no one of the crowd comes on or next to his cell or the two in front
// of it, and the hero, his pet and the other players stand clear of him.
TEST(TownNpcs, EachDemoNpcClickedFromTheArrivalCellOpensHisWindow) {
    const std::map<std::string, TownNpcsCell> npcs = DemoTownNpcs();
    ASSERT_GE(npcs.size(), 15u);
    const std::string town = FreshShotPath("town_npcs.bmp");
    DemoGame demo(ReadSourceFile("/tools/server/login.script"));
    ASSERT_TRUE(demo.Ready());
    std::string input = std::string(kDemoLoginInput) + "wait at 24,22;";
    for (const auto& [name, npc] : npcs) input += "wait person " + std::to_string(npc.id) + ";";
    // A dialogue closes with its close button at (562, 271); the guard's one pinned option is
    // taken so, and his answer comes in a second dialogue. The village chief and the sword
    // master teach: their click brings the learning window, which covers the left of the
    // screen, so they come last.
    input += "60:move 430,560;100:shot " + town + ";";
    std::vector<std::pair<std::string, TownNpcsCell>> order(npcs.begin(), npcs.end());
    const auto teaches = [](const TownNpcsCell& npc) { return npc.id == 3004 || npc.id == 3100; };
    std::stable_partition(order.begin(), order.end(), [&](const auto& n) { return !teaches(n.second); });
    for (const auto& [name, npc] : order) {
        const int x = 430 + 48 * (npc.x - 24), y = 302 - 32 * (npc.y - 22) - 40;
        EXPECT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600) << name << " out of sight";
        input += "20:click " + std::to_string(x) + "," + std::to_string(y) + ";";
        if (teaches(npc)) input += "wait shown LearnWnd;";
        else input += "wait shown TalkWnd;20:click 568,277;";
        if (npc.id == 3206) input += "wait shown TalkWnd;20:click 568,277;";
    }
    input += "20:quit";
    ProgramRun run("zvmain", {}, demo.game.Folder(),
                   {{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(180000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    const std::vector<std::string> lines = demo.server.ClientLines();
    for (const auto& [name, npc] : npcs) {
        char look[32];
        std::snprintf(look, sizeof look, "look %x#", npc.id);
        EXPECT_TRUE(SentLine(lines, look)) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(town));
}
