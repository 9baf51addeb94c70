// The README's tour as a newcomer plays it, in both programs: a fresh copy of the sample game
// against the test server playing the run command's demo (tools/server/login.script). The run
// walks the tour by topic, a few steps each: logging in and picking a character, a said line
// under the hero's name, every NPC of the README's "Who stands where" clicked from the cell
// the README names, the bag and a purchase from the merchant, the smith's forge, the friend
// and tribe windows, the quest log and a help page, and the trip to the field by the world
// map, a walk by a click on the ground and back, after which the town's NPCs stand again.
// What the client sent is read from the server's log, what it drew from saved pictures
// (ShotPath) and its chat display from its printed lines (ZV_PRINT_CHAT).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/demotown.h"
#include "e2e/programrun.h"
#include "platform/charset.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

struct TourCell {
    int x = 0, y = 0;
    bool operator==(const TourCell&) const = default;
};
void PrintTo(const TourCell& c, std::ostream* os) { *os << c.x << "," << c.y; }

// The README's "Who stands where" table: each row's NPC (the first word of its first
// column, in GBK) and the cell it names.
std::map<std::string, TourCell> TourReadmeNpcs() {
    const std::string readme = ReadSourceFile("/README.md");
    std::map<std::string, TourCell> npcs;
    const size_t section = readme.find("### Who stands where");
    if (section == std::string::npos) return npcs;
    const size_t end = readme.find("\n### ", section + 1);
    std::istringstream lines(readme.substr(section, end == std::string::npos ? std::string::npos : end - section));
    static const std::regex row("^\\| ([^ |]+)[^|]*\\| ([0-9]+),([0-9]+) \\|.*");
    std::smatch m;
    for (std::string l; std::getline(lines, l);)
        if (std::regex_match(l, m, row)) npcs[Utf8ToGbk(m.str(1))] = {std::stoi(m[2]), std::stoi(m[3])};
    return npcs;
}

// The hero's arrival as the README tells it ("The hero arrives on X,Y").
TourCell TourReadmeArrival() {
    const std::string readme = ReadSourceFile("/README.md");
    std::smatch m;
    if (!std::regex_search(readme, m, std::regex("The hero arrives on ([0-9]+),([0-9]+)"))) return {};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

std::string TourAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The grocery at (30, 102) beside the bag at (450, 127): a good's cell, OK and 取消 (which
// closes the shop and the bag); the bag's money row.
constexpr int kTourShopX = 30, kTourShopY = 102, kTourBagX = 450, kTourBagY = 127;
std::string TourGoodsCell(int c) {
    return TourAt(kTourShopX + 13 + 38 * (c % 6) + 18, kTourShopY + 74 + 38 * (c / 6) + 18);
}
const std::string kTourShopOk = TourAt(kTourShopX + 64, kTourShopY + 326);
const std::string kTourShopCancel = TourAt(kTourShopX + 133 + 30, kTourShopY + 315 + 10);
constexpr Rect kTourBagMoney = {kTourBagX + 23, kTourBagY + 316, kTourBagX + 211, kTourBagY + 332};
// The forging window centred (250 x 330) with its OK and close buttons.
constexpr int kTourForgeX = 275, kTourForgeY = 135;
const std::string kTourForgeOk = TourAt(kTourForgeX + 170 + 30, kTourForgeY + 272 + 10);
const std::string kTourForgeClose = TourAt(kTourForgeX + 176 + 9, kTourForgeY + 17 + 9);
// The friend window against the right edge, its list's rows 14 pixels from (28, 87).
constexpr int kTourFriendsX = 608, kTourFriendsY = 177;
constexpr Rect kTourFriendRows = {kTourFriendsX + 28, kTourFriendsY + 87, kTourFriendsX + 170, kTourFriendsY + 87 + 28};
constexpr uint32_t kTourOnlineGreen = 0x297A11;
// The tribe window centred over 550 rows; the quest log centred over the upper 450 as large
// as its picture (its list of quests from (16, 85)); the help window centred with its tree's
// rows 15 apart and its page.
constexpr Rect kTourTribeWindow = {257, 40, 257 + 286, 40 + 470};
Rect TourQuestList() {
    const Rect log = CentredWindow("menu/quest.dat", "menu/quest/genback.tcb", 450);
    return {log.x0 + 16, log.y0 + 85, log.x0 + 123, log.y0 + 130};
}
constexpr Rect kTourHelpTree = {231, 156, 337, 260}, kTourHelpPage = {363, 179, 564, 260};
std::string TourHelpRow(int row) { return TourAt(245, 156 + 7 + (row - 1) * 15); }
// On the world map (every map 67 x 51 cells on 800 x 405 pixels from y 97): the town's west
// gate marker, whose double click shows the field 南郊, and the field's entry (10, 25); the
// field's gate marker (2, 25), whose double click shows the town, and a place of the town
// (8, 25) past the gate's name; the map's close button.
const std::string kTourWestGateMarker = TourAt(5, 303), kTourFieldEntryOnMap = TourAt(125, 307);
const std::string kTourTownGateMarker = TourAt(23, 303), kTourTownPlaceOnMap = TourAt(101, 307);
const std::string kTourMapClose = TourAt(781, 17);

// The quest messenger's fourth option (its text is short: the click stays on it).
const std::string kTourQuestOption = TourAt(300, 255 + 150 + 6 + 22 * 3 + 11);
// The learning window's close button.
const std::string kTourLearnClose = TourAt(30 + 204 + 8, 22 + 12 + 8);

// Input entries from the given frame on: D opens the world map on the hero's map, pictured
// at shot; a double click on a gate's marker shows the map it leads to, a click on a place
// there sets the hero out for it, and the map's close button gives the screen back while he
// walks.
std::string TourByWorldMap(int frame, const std::string& marker, const std::string& place, const std::string& shot) {
    DemoSteps m;
    m.input.clear();
    m.frame = frame;
    m(20, "chars d");
    m(30, "shot " + shot);
    m(2, "click " + marker);
    m(8, "click " + marker);
    m(30, "click " + place);
    m(10, "click " + kTourMapClose);
    return m.input;
}

struct TourShots {
    std::string town, bag, shopOpen, bought, forge, friends, tribe, quests, helpClosed, helpPage;
    std::string townMap, field, fieldMap, back;
};

TourShots TourShotPaths(const std::string& program) {
    const auto shot = [&](const char* name) { return FreshShotPath(program + "_tour_" + name + ".bmp"); };
    return {shot("town"),     shot("bag"),         shot("shop"),      shot("bought"),
            shot("forge"),    shot("friends"),     shot("tribe"),     shot("quests"),
            shot("help_closed"), shot("help_page"), shot("town_map"), shot("field"),
            shot("field_map"), shot("back")};
}

// The whole tour's input after the login.
std::string TourInput(const std::map<std::string, TownNpcsCell>& npcs, const TourShots& shots) {
    const auto npc = [&](const char8_t* name) {
        const TownNpcsCell& n = npcs.at(Utf8ToGbk(U8(name)));
        return NpcClickFromArrival(n.x, n.y).Text();
    };
    DemoSteps s;
    // A click on the NPC, then on his dialogue's option, until the window it opens stands
    // and the server has answered.
    const auto talk = [&](const char8_t* name, const std::string& option, const std::string& window) {
        s(20, "click " + npc(name) + ";wait shown TalkWnd");
        s(30, "click " + option + ";wait shown " + window + ";wait ready");
    };
    // A window opened by its key.
    const auto key = [&](const char* letter, const std::string& window) {
        s(20, std::string("chars ") + letter + ";wait shown " + window + ";wait ready");
    };
    // A picture with the mouse resting off the windows.
    const auto picture = [&](const std::string& shot, const char* rest = "430,560") {
        s(20, std::string("move ") + rest);
        s(40, "shot " + shot);
    };
    s.Wait("at 24,22");
    s.input += WaitForTownNpcs(npcs);
    // Talking: the chat line holds the keys a while after entering; the line sent with Enter
    // hands them to the game.
    s(300, "chars " + U8(u8"大家好，我刚到新手村"));
    s(10, "key 13");
    picture(shots.town);
    // Who stands where: every NPC from the arrival cell; the learning window the teachers
    // leave open is closed with its close button (its number box holds the keys).
    s.input += ClickEachTownNpc(npcs);
    s(20, "click " + kTourLearnClose);
    // Trading: I opens the bag and closes it again; the merchant's first option opens his
    // grocery beside the bag, whose third good (回城符) is chosen and bought with OK.
    key("i", "ItemWnd");
    picture(shots.bag);
    s(2, "chars i");
    talk(u8"商人", DialogueOption(0), "ShopWnd");
    picture(shots.shopOpen);
    s(2, "click " + TourGoodsCell(2));
    s(4, "click " + kTourShopOk + ";wait ready");
    picture(shots.bought);
    s(2, "click " + kTourShopCancel);
    // Crafting: the smith's first option opens the forging window on the 精铁剑; OK forges it.
    talk(u8"铁匠", DialogueOption(0), "LifeMakeWnd");
    picture(shots.forge);
    s(2, "click " + kTourForgeOk + ";wait ready");
    s(40, "click " + kTourForgeClose);
    // Friends and tribe: F lists the friends; the tribe elder's first option opens the roster.
    key("f", "FriendWnd");
    picture(shots.friends);
    s(2, "key 27");
    talk(u8"部落长老", DialogueOption(0), "OrgWnd");
    picture(shots.tribe);
    s(2, "key 27");
    // Quests and help: the quest messenger's "清理南郊" gives the quest that Q shows (his
    // answer, a second dialogue, is closed with Escape); H opens help, where the root, the
    // first folder and its second page are clicked.
    talk(u8"任务使者", kTourQuestOption, "TalkWnd");
    s(20, "key 27");
    key("q", "QuestWnd");
    picture(shots.quests);
    s(2, "key 27");
    key("h", "HelpWnd");
    picture(shots.helpClosed, "600,500");
    for (int row : {1, 2, 4}) s(10, "click " + TourHelpRow(row));
    picture(shots.helpPage, "600,500");
    s(2, "key 27");
    // Moving: D opens the world map on the town; a double click on the west gate's marker
    // shows the field, a click on its entry walks the hero there through the gate. On the
    // field a click on the ground two cells east walks him; on the world map there a double
    // click on the town's gate marker shows the town, and a click on a place of it takes him
    // back through the field's gate.
    s.input += TourByWorldMap(s.frame, kTourWestGateMarker, kTourFieldEntryOnMap, shots.townMap);
    s.input += FieldTripAndBack(shots.field, "62:click 526,302;" + TourByWorldMap(180, kTourTownGateMarker,
                                                                                  kTourTownPlaceOnMap, shots.fieldMap));
    s.frame = 0;
    s.input += WaitForTownNpcs(npcs);
    picture(shots.back);
    s(2, "quit");
    return s.input;
}

BmpPicture TourLoad(const std::string& path) {
    BmpPicture p;
    EXPECT_TRUE(p.Load(path)) << path;
    return p;
}

class TourE2E : public ::testing::TestWithParam<const char*> {};

// The README's table names the demo's NPCs on their cells, and the arrival the demo gives.
TEST(TourReadme, TheTableNamesEveryDemoNpcOnHisCell) {
    const std::map<std::string, TownNpcsCell> demo = DemoTownNpcs();
    const std::map<std::string, TourCell> readme = TourReadmeNpcs();
    ASSERT_GE(demo.size(), 15u);
    EXPECT_EQ(readme.size(), demo.size());
    for (const auto& [name, npc] : demo) {
        SCOPED_TRACE(GbkToUtf8(name));
        ASSERT_EQ(readme.count(name), 1u) << "a row of the README's table";
        EXPECT_EQ(readme.at(name), (TourCell{npc.x, npc.y}));
    }
    EXPECT_EQ(TourReadmeArrival(), (TourCell{kArrivalX, kArrivalY}));
}

TEST_P(TourE2E, ANewcomerPlaysTheWholeTourFromAFreshGameFolder) {
    const std::string program = GetParam();
    const std::map<std::string, TownNpcsCell> npcs = DemoTownNpcs();
    ASSERT_GE(npcs.size(), 15u);
    const TourShots shots = TourShotPaths(program);
    DemoGame demo(ReadSourceFile("/tools/server/login.script"));
    ASSERT_TRUE(demo.Ready());
    ProgramRun run(program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", TourInput(npcs, shots)},
                       {"ZV_QUIT_AFTER_FRAMES", "30000"},
                       {"ZV_PRINT_CHAT", "1"}});
    const RunResult& r = run.Wait(150000);
    const std::string log = demo.server.Log();
    // The input's last waits are on the town's NPCs after the trip back, and the picture
    // after them is missing only when they never stood again: the run then stalls there
    // until the harness stops it.
    if (!std::filesystem::exists(shots.back) && demo.server.WaitLine("E map 101 -> 100 at 4,25", 0))
        FAIL() << "the town's NPCs did not come back after the trip to the field\n" << Describe(r);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = demo.server.ClientLines();

    // Logging in: the account's first character entered the world.
    EXPECT_TRUE(SentLine(lines, "LOGIN 1\\.01\\.\\d+ demo [0-9A-F]{32} 1"));
    EXPECT_TRUE(demo.server.WaitLine("E entered", 0)) << log;

    // Talking: the said line went out and came back under the hero's name.
    EXPECT_TRUE(SentLine(lines, Utf8ToGbk(U8(u8"say 大家好，我刚到新手村"))));
    int echoed = 0;
    for (const std::string& shown : ChatShown(r.output))
        echoed += shown == U8(u8"[小龙]：大家好，我刚到新手村") ? 1 : 0;
    EXPECT_EQ(echoed, 1) << r.output;

    // Who stands where: every NPC's dialogue was asked for by the click on him.
    ExpectEachTownNpcLookedAt(lines, npcs);

    // Trading: the grocery's 回城符 bought; the bag's money row changed with it.
    EXPECT_TRUE(SentLine(lines, "merchant buy"));
    EXPECT_TRUE(SentLine(lines, "buy c87# 3 1"));
    EXPECT_TRUE(demo.server.WaitLine(U8(u8"E bought 回城符"), 0)) << log;
    const BmpPicture town = TourLoad(shots.town), bag = TourLoad(shots.bag), shop = TourLoad(shots.shopOpen),
                     bought = TourLoad(shots.bought);
    EXPECT_GT(Differing(town, bag, {kTourBagX, kTourBagY, kTourBagX + 240, kTourBagY + 340}), 20000) << "the bag by I";
    EXPECT_GT(Differing(shop, bought, kTourBagMoney), 20) << "the money after the purchase";

    // Crafting: the sword forged.
    EXPECT_TRUE(SentLine(lines, "smith forge"));
    EXPECT_TRUE(SentLine(lines, "vita 1 7001 401 1 0"));
    EXPECT_TRUE(demo.server.WaitLine("E forged 1", 0)) << log;
    const BmpPicture forge = TourLoad(shots.forge);
    const Rect forgeWindow = {kTourForgeX, kTourForgeY, kTourForgeX + 250, kTourForgeY + 330};
    EXPECT_GT(Differing(town, forge, forgeWindow, 24), 5000) << "the forging window";

    // Friends and tribe: the friends online in green, the roster asked and shown.
    EXPECT_TRUE(SentLine(lines, "friend refresh"));
    EXPECT_GT(CountNear(TourLoad(shots.friends), kTourFriendRows, kTourOnlineGreen), 20) << "the friends online";
    EXPECT_TRUE(SentLine(lines, "talk c8f# info"));
    EXPECT_GT(Differing(town, TourLoad(shots.tribe), kTourTribeWindow), kTourTribeWindow.Area() / 2) << "the tribe window";

    // Quests and help: the quest taken and listed in the log; a help page shown.
    EXPECT_TRUE(SentLine(lines, "quest ask 4"));
    EXPECT_TRUE(SentLine(lines, "quest list"));
    EXPECT_GT(CountColour(TourLoad(shots.quests), TourQuestList(), 0xFFFFFF), 40) << "the quest's row in the log";
    const BmpPicture helpClosed = TourLoad(shots.helpClosed), helpPage = TourLoad(shots.helpPage);
    EXPECT_GT(Differing(helpClosed, helpPage, kTourHelpTree), 300) << "the expanded tree";
    EXPECT_GT(Differing(helpClosed, helpPage, kTourHelpPage), 300) << "the page";

    // Moving: out by the world map, a walk by a ground click on the field, back by the map;
    // the waits on every NPC after the return ended, so the town holds them again.
    ExpectTripToTheFieldAndBack(demo.server);
    EXPECT_TRUE(demo.server.WaitLine("E walk 10,25 ", 0)) << log;
    EXPECT_NE(log.find("-> 12,25\n"), std::string::npos) << log;
    EXPECT_GT(Differing(town, TourLoad(shots.field), {160, 70, 760, 440}), 50000) << "the field";
}

INSTANTIATE_TEST_SUITE_P(Tour, TourE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
