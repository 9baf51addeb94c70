// The mouse over the HUD and the world with the real programs in the demo world
// (tools/server/login.script with hud.script's party): a rest on a party member's
// portrait shows its tooltip in both programs, and a press on the ground while the world
// map's navigation walks the hero to the field ends it there. What the client sent is read
// from the server's log, what it drew from saved pictures (ShotPath, to be looked at too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

const std::string kMouseLogin = std::string(kDemoLoginInput) + "wait at 24,22;";

struct MouseCell {
    int x, y;
    bool operator==(const MouseCell&) const = default;
};

MouseCell MouseStep(MouseCell c, char digit) {
    static const std::map<char, MouseCell> kSteps = {{'1', {1, 0}},  {'2', {1, -1}}, {'3', {0, -1}}, {'4', {-1, -1}},
                                                {'5', {-1, 0}}, {'6', {-1, 1}}, {'7', {0, 1}},  {'8', {1, 1}}};
    const MouseCell d = kSteps.at(digit);
    return {c.x + d.x, c.y + d.y};
}

struct MouseWalk {
    MouseCell from, to;
};

// The client's walk lines ("go2 X,Y DIGITS CLOCK") with where their digits lead.
std::vector<MouseWalk> MouseWalks(const std::vector<std::string>& lines) {
    static const std::regex re("go2 (-?\\d+),(-?\\d+) ([1-8]+) -?\\d+");
    std::vector<MouseWalk> walks;
    std::smatch m;
    for (const std::string& l : lines) {
        if (!std::regex_match(l, m, re)) continue;
        MouseWalk w{{std::stoi(m[1]), std::stoi(m[2])}, {}};
        w.to = w.from;
        for (char d : m[3].str()) w.to = MouseStep(w.to, d);
        walks.push_back(w);
    }
    return walks;
}

}  // namespace

// The fifth row (member 2005, class 1, y 85 + 4 x 67) rests under the pointer: its tooltip
// stands right of the portraits, naming the class by the program's branding.
TEST(MouseE2E, APartyPortraitShowsItsMembersTooltipInBothPrograms) {
    constexpr int kRowY = 85 + 4 * 67;
    std::map<std::string, BmpPicture> tips;
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        ScriptedServer server(LoginScriptWithScene());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string before = FreshShotPath(std::string(program) + "_party_row.bmp");
        const std::string after = FreshShotPath(std::string(program) + "_party_tooltip.bmp");
        const std::string input = kMouseLogin + "60:move 400,200;100:shot " + before + ";105:move 20," +
                                  std::to_string(kRowY + 15) + ";130:shot " + after + ";140:quit";
        ProgramRun run(program, {}, game.Folder(),
                       Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        BmpPicture row;
        ASSERT_TRUE(row.Load(before));
        ASSERT_TRUE(tips[program].Load(after));
        EXPECT_GT(Differing(row, tips[program], {70, kRowY, 200, kRowY + 60}), 400) << "the tooltip beside the row";
    }
    // "刀客" and "武士": the class line differs, the level line is the same.
    EXPECT_GT(Differing(tips["zvmain"], tips["vorlek"], {70, kRowY, 200, kRowY + 20}), 20);
    EXPECT_EQ(Differing(tips["zvmain"], tips["vorlek"], {70, kRowY + 22, 200, kRowY + 38}), 0);
}

// The world map sets out for the field through the town's west gate; a press on the ground
// east of the hero on the way (the cell up and to his right, where no one of the demo stands
// and his pet does not trail) ends the navigation: the hero walks there and never on to the
// gate.
TEST(MouseE2E, AGroundPressDuringTheNavigationEndsIt) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string input = kMouseLogin + "60:key 13;80:chars d;115:click 5,303;123:click 5,303;155:click 358,343;"
                                       "180:click 781,17;300:click 478,270;700:quit";
    ProgramRun run("zvmain", {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
    const RunResult& r = run.Wait(150000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::string log = server.Log();
    const std::vector<MouseWalk> walks = MouseWalks(server.ClientLines());
    ASSERT_GE(walks.size(), 2u) << log;
    EXPECT_LT(walks.front().to.x, 24) << "the navigation walked west first\n" << log;
    // After the first walk east no walk leads west again.
    size_t east = walks.size();
    for (size_t i = 0; i < walks.size(); ++i)
        if (walks[i].to.x > walks[i].from.x) {
            east = i;
            break;
        }
    ASSERT_LT(east, walks.size()) << "the press walked the hero east\n" << log;
    for (size_t i = east; i < walks.size(); ++i) EXPECT_GE(walks[i].to.x, walks[i].from.x) << i << "\n" << log;
    EXPECT_EQ(log.find("E map 100 -> 101"), std::string::npos) << log;
}

// A rest on the hero's first lower state icon (hud.script's 810001, y 27..48) asks for its
// description; the server's answer shows as the icon's tooltip below it.
TEST(MouseE2E, AHeroStateIconAsksForItsDescriptionAndShowsIt) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string before = FreshShotPath("zvmain_state_icon.bmp");
    const std::string after = FreshShotPath("zvmain_state_tooltip.bmp");
    const std::string input = kMouseLogin + "60:move 400,200;100:shot " + before + ";105:move 150,35;150:move 151,36;" +
                              "175:shot " + after + ";180:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(server.WaitLine("C desc loop 1 810001", 0)) << server.Log();
    BmpPicture icon, tip;
    ASSERT_TRUE(icon.Load(before));
    ASSERT_TRUE(tip.Load(after));
    EXPECT_GT(Differing(icon, tip, {150, 60, 330, 100}), 400) << "the description below the icon";
}

// The demo's party lays out its rows 67 pixels apart from y 85, each with its expand button
// (gold, 206, 170, 99 and 247, 223, 140) right of the portrait: every member's row ends
// above the chat panel at y 462, and nothing of a row lies on the panel.
TEST(MouseE2E, TheDemosPartyRowsEndAboveTheChatPanel) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string shot = FreshShotPath("party_rows.bmp");
    const std::string input = kMouseLogin + "60:move 400,200;100:shot " + shot + ";105:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot));
    auto buttonPixels = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < std::min(y1, 600); ++y)
            for (int x = 100; x < 150; ++x) {
                const uint32_t c = picture.At(x, y);
                n += c == 0xCEAA63 || c == 0xF7DF8C ? 1 : 0;
            }
        return n;
    };
    for (int k = 0; k < 6; ++k) EXPECT_GT(buttonPixels(85 + 67 * k, 85 + 67 * k + 37), 50) << "row " << k;
    EXPECT_LT(85 + 67 * 5 + 37, 462);
    EXPECT_LT(buttonPixels(462, 600), 10) << "a row on the chat panel";
}
