// The demo town as the test server's login flow lays it out: every NPC stands on a cell of
// his own, with no other NPC and no item on the ground there and no NPC on the three cells in
// front of him, so that a click on him in the crowd reaches him and not a coin or a
// neighbour drawn over him, and his name and title show whole.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string ScriptText(const std::string& name) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tools/server/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What stands or lies on each cell of the town: "npc 3270" or "item 3191"; the cells of the
// NPCs whose kind (128) gives them a name plate with a title under their feet.
struct TownCells {
    std::map<std::pair<int, int>, std::set<std::string>> byCell;
    std::set<std::pair<int, int>> titled;
    std::set<std::string> scripts;

    void Read(const std::string& name, const std::string& text) {
        if (!scripts.insert(name).second) return;
        static const std::regex placed(R"(short (105 128|46) i32:(\d+) i16:(\d+) i16:(\d+)(?: \d+ (\d+))?)");
        static const std::regex played(R"(play ([a-z0-9_]+\.script))");
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind('#', 0) == 0) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), placed), end; m != end; ++m) {
                const std::string what = ((*m)[1] == "46" ? "item " : "npc ") + (*m)[2].str();
                const std::pair<int, int> cell = {std::stoi((*m)[3]), std::stoi((*m)[4])};
                byCell[cell].insert(what);
                if ((*m)[1] != "46" && (*m)[5] == "128") titled.insert(cell);
            }
            for (std::sregex_iterator m(line.begin(), line.end(), played), end; m != end; ++m)
                Read((*m)[1], ScriptText((*m)[1]));
        }
    }
};

TEST(TownNpcCells, EveryNpcOfTheDemoTownHasHisCellToHimself) {
    // The first demo character's entry: the scripts its login line plays, and theirs.
    const std::string login = ScriptText("login.script");
    const std::regex entry(R"(match "LOGIN [^"]*demo [0-9A-F]+ 1":([^\n]*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(login, m, entry));
    TownCells town;
    town.scripts.insert("login.script");
    town.scripts.insert("npcposes.script");  // turns the NPCs already placed, again and again
    town.Read("entry", m[1].str());
    ASSERT_GT(town.scripts.size(), 10u);
    ASSERT_TRUE(town.scripts.count("master.script") && town.scripts.count("mall.script") &&
                town.scripts.count("guide.script"));

    int npcs = 0;
    for (const auto& [cell, things] : town.byCell) {
        bool npc = false;
        for (const std::string& t : things) npc = npc || t.rfind("npc ", 0) == 0;
        if (!npc) continue;
        ++npcs;
        std::string list;
        for (const std::string& t : things) list += t + "; ";
        EXPECT_EQ(things.size(), 1u) << "cell (" << cell.first << ", " << cell.second << "): " << list;
        // The cell one row nearer the screen's bottom, (x, y - 1), is drawn over the lower
        // half of his figure: an NPC there leaves only a band of him to the click. An NPC on
        // the next two cells down stands over the name and title under a titled NPC's feet.
        for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{0, -2}, std::pair{0, -3}}) {
            const std::pair<int, int> at = {cell.first + dx, cell.second + dy};
            if (dy < -1 && !(town.titled.count(cell) && town.titled.count(at))) continue;
            const auto front = town.byCell.find(at);
            if (front == town.byCell.end()) continue;
            for (const std::string& t : front->second)
                EXPECT_NE(t.rfind("npc ", 0), 0u) << list << "at (" << cell.first << ", " << cell.second
                                                  << ") stands behind " << t << " at (" << cell.first + dx << ", "
                                                  << cell.second + dy << ")";
        }
    }
    EXPECT_GT(npcs, 15);
}

}  // namespace
