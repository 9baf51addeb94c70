// Both programs, headless, from the server list into the game against the test server's
// login flow: the own person's record switches to the game screen, which shows the others
// bar, the server's greeting in the chat display and the line the player types, over a
// world that has nothing else to draw yet. The game screen's picture is saved (ShotPath)
// to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

struct GameProgram {
    const char* name;
    const char* version;
};
constexpr GameProgram kPrograms[] = {{"zvmain", "1.01.40"}, {"vorlek", "1.01.25"}};
void PrintTo(const GameProgram& p, std::ostream* os) { *os << p.name; }

std::string GameReadSource(const char* path) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The login flow with the starting bag's lines in place of its "play" and without the
// other played scripts (the scene, the party, the windows), so that the world stays dark.
std::string GameLoginScript() {
    std::string script = GameReadSource("/tools/server/login.script");
    std::stringstream bagText(GameReadSource("/tools/server/bag.script"));
    std::string bag, line;
    while (std::getline(bagText, line)) {
        if (line.empty() || line[0] == '#') continue;
        bag += (bag.empty() ? "" : " ; ") + line;
    }
    for (const std::string play : {" ; play scene.script", "play bag.script"}) {
        const std::string with = play[0] == ' ' ? std::string() : bag;
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    }
    return WithoutPlays(script);
}

int GameBrightness(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

// Pixels of the rectangle brighter than the threshold (sum of the three channels).
int GameBrightPixels(const BmpPicture& p, Rect r, int threshold) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += GameBrightness(p.At(x, y)) > threshold ? 1 : 0;
    return n;
}

// Where the sample game's game screen puts things.
constexpr Rect kOthersBar = {5, 462, 34, 590};     // the column of small buttons
constexpr Rect kChatDisplay = {35, 462, 357, 478};  // the first line of the chat display
constexpr Rect kChatLine = {102, 568, 342, 588};    // the chat input line
constexpr Rect kGameWorld = {60, 0, 800, 440};          // the world above the chat, nothing drawn there yet
constexpr Rect kPointer = {300, 190, 340, 230};     // the pointer stands at the last click (310, 200)
constexpr Rect kPetPanel = {618, 0, 656, 92};       // the hotkey bar's two pet slots
constexpr Rect kMinimap = {656, 70, 800, 160};      // the round minimap with its buttons below the panels
constexpr Rect kMinimapTop = {656, 0, 800, 160};
constexpr Rect kHudColumn = {770, 160, 800, 440};   // the window buttons beside the world
constexpr Rect kHeroPanel = {0, 0, 232, 68};        // the hero's status panel
constexpr Rect kBelowPanels = {60, 70, 800, 440};   // the world below the status panels
constexpr Rect kPetSlotsBelow = {618, 70, 656, 92}; // the pet slots' part of it

class GameEntry : public ::testing::TestWithParam<GameProgram> {};

TEST_P(GameEntry, LogInEnterTheGameAndTypeInTheChatLine) {
    const GameProgram& program = GetParam();
    ScriptedServer server(GameLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string selection = (game.dir().path() / "selection.bmp").string();
    const std::string shot = ShotPath(std::string("game_screen_") + program.name + ".bmp");
    std::filesystem::remove(shot);
    // The login window, the first character of the selection, Enter; in the game the
    // bulletin closed by a right click where the pointer stands, then a line typed into the
    // chat line (the game gives it the keys).
    const std::string input = "5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;7:chars demo123;"
                              "8:key 13;wait selection;3:click 310,200;8:shot " + selection +
                              ";10:key 13;wait game;wait shown OnLineMsgWnd;rclick 310,200;20:" + U8(u8"chars 你好abc") + ";40:shot " + shot + ";42:quit";
    ProgramRun run(program.name, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_PRINT_NOTICES", "1"}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(30000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

    // It logged in and entered with the first character.
    EXPECT_TRUE(server.WaitLine(std::string("C LOGIN ") + program.version +
                                    " demo 9BC2088078C07D6B7985516F44B7A82D 1",
                                0))
        << server.Log();
    EXPECT_TRUE(server.WaitLine("E entered", 0)) << server.Log();
    // The server's skill description came empty: the client asked for it again.
    EXPECT_TRUE(server.WaitLine("C desc skl 2101", 3000)) << server.Log();

    BmpPicture before, picture;
    ASSERT_TRUE(before.Load(selection)) << r.output;
    ASSERT_TRUE(picture.Load(shot)) << r.output;
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    // The others bar beside the chat display: coloured buttons from top to bottom.
    EXPECT_GT(GameBrightPixels(picture, kOthersBar, 120), kOthersBar.Area() * 3 / 4);
    // The greeting in the chat display and the typed line in the chat input: light text.
    EXPECT_GT(GameBrightPixels(picture, kChatDisplay, 500), 60) << "the greeting";
    EXPECT_GT(GameBrightPixels(picture, kChatLine, 500), 30) << "the typed line";
    // Nothing of the start screens is left above: the world is dark but for the pointer
    // and the HUD standing in it.
    EXPECT_LT(GameBrightPixels(picture, kBelowPanels, 60) - GameBrightPixels(picture, kPetSlotsBelow, 60) -
                  GameBrightPixels(picture, kMinimap, 60) - GameBrightPixels(picture, kHudColumn, 60),
              kPointer.Area());
    EXPECT_GT(GameBrightPixels(picture, kMinimapTop, 200), 1000) << "the minimap's ring and buttons";
    EXPECT_GT(GameBrightPixels(picture, kHudColumn, 200), 500) << "the window buttons";
    EXPECT_GT(GameBrightPixels(picture, kHeroPanel, 120), 500) << "the hero panel";
    EXPECT_GT(GameBrightPixels(picture, kPetPanel, 200), 200) << "the pet slots' frames";
    EXPECT_GT(GameBrightPixels(picture, kPointer, 500), 20) << "the game's own pointer";
    EXPECT_GT(Differing(before, picture, kGameWorld), kGameWorld.Area() / 2);
}

INSTANTIATE_TEST_SUITE_P(Programs, GameEntry, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<GameProgram>& info) { return std::string(info.param.name); });

}  // namespace
