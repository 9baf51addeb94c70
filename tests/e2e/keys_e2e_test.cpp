// The game screen's keys with the real programs: the summoned pet's food used by F3 from
// the hotkey bar's first pet slot, the window's close button and Escape showing the quit
// window, and its "关闭游戏" ending the program after it told the server; the chat line's
// debug words writing the hero's fields and the chat display into "test.txt"; the Enter
// that closes the server's bulletin leaving the chat line open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

int KeysCount(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    int n = 0;
    for (const std::string& l : lines) n += std::regex_match(l, re) ? 1 : 0;
    return n;
}

BmpPicture KeysLoad(const std::string& name) {
    BmpPicture p;
    EXPECT_TRUE(p.Load(ShotPath(name))) << name;
    return p;
}

const std::string kKeysLogin = std::string(kDemoLoginInput);

}  // namespace

// In vorlek: once the pet is out (its command bar shown), F3 feeds it the bag's smaller
// stack of "宠物口粮" bound to the first pet slot. The close button shows the quit window,
// Escape closes it and Escape again (nothing else open to close) shows it once more; its
// "关闭游戏" sends "quit" and ends the program by itself.
TEST(KeysE2E, SecondProgramUsesThePetSlotByF3AndQuitsThroughTheQuitWindow) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The dialog stands at ((800 - 260) / 2, (550 - 160) / 2); its quit button at (37, 95).
    const std::string input = kKeysLogin + "wait at 24,22;wait shown PetCmdWnd;60:key 13;80:key 114;100:shot " +
                              FreshShotPath("keys_before.bmp") + ";102:close;130:shot " + FreshShotPath("keys_close.bmp") +
                              ";132:key 27;160:shot " + FreshShotPath("keys_closed.bmp") + ";162:key 27;190:shot " +
                              FreshShotPath("keys_escape.bmp") + ";192:move 315,298;200:click 315,298";
    ProgramRun run("vorlek", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(120000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    const std::string log = server.Log();

    // 5014 (0x1396) holds 12, 5003 a full 30: the smaller stack goes to 小白 (0x4e21).
    EXPECT_EQ(KeysCount(lines, "use 1396# pet 4e21#"), 1) << log;
    EXPECT_EQ(KeysCount(lines, "quit"), 1) << "the quit button told the server\n" << log;

    const BmpPicture before = KeysLoad("keys_before.bmp"), closeShown = KeysLoad("keys_close.bmp"),
                     closed = KeysLoad("keys_closed.bmp"), escapeShown = KeysLoad("keys_escape.bmp");
    constexpr Rect kQuit = {360, 235, 440, 315};
    EXPECT_GT(Differing(before, closeShown, kQuit), kQuit.Area() / 3) << "the close button shows the quit window";
    EXPECT_GT(Differing(closeShown, closed, kQuit), kQuit.Area() / 3) << "Escape closes it";
    EXPECT_LT(Differing(closeShown, escapeShown, kQuit), kQuit.Area() / 10) << "Escape shows the same window";
}

// In zvmain: the chat line's "writecharstate" with the hero's id puts its fields in the chat
// display, and "savefile" writes the display into the game folder's "test.txt".
TEST(KeysE2E, ChatWordsDumpTheHeroAndSaveTheChatDisplay) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The chat line is open on entering; after a sent line Enter opens it again.
    const std::string input = kKeysLogin + "wait at 24,22;20:chars writecharstate 1001;22:key 13;30:key 13;"
                                       "32:chars savefile;34:key 13;60:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(120000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    std::ifstream saved(std::filesystem::path(game.Folder()) / "test.txt");
    ASSERT_TRUE(saved.good()) << server.Log();
    std::vector<std::string> lines;
    for (std::string line; std::getline(saved, line);) lines.push_back(line);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "x= 24, y= 22"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "id= 1001"), 1);
    // Neither word reaches the server.
    EXPECT_EQ(KeysCount(server.ClientLines(), ".*(writecharstate|savefile).*"), 0);
}

namespace {

// Pixels of the rectangle that are of the colour in one picture and not in the other.
int ColourMoved(const BmpPicture& a, const BmpPicture& b, Rect r, uint32_t colour) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rect one = {x, y, x + 1, y + 1};
            n += (CountNear(a, one, colour) > 0) != (CountNear(b, one, colour) > 0) ? 1 : 0;
        }
    return n;
}

}  // namespace

// The chat word "debug_new_char" shows the hero's model, weapon code, weapon look and state
// in yellow at (300, 220); Right steps the previewed weapon look, and the line on screen
// follows it. In both programs.
TEST(KeysE2E, ModelPreviewKeysShowTheWeaponLookOnScreen) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        ScriptedServer server(QuietLoginScript(""));
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string name = program;
        const std::string before = FreshShotPath(name + "_preview_before.bmp");
        const std::string after = FreshShotPath(name + "_preview_after.bmp");
        // A sent line gives the keys back to the game.
        const std::string input = kKeysLogin + "wait at 24,22;20:chars debug_new_char;22:key 13;40:shot " + before +
                                  ";42:key 39;60:shot " + after + ";62:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(120000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        BmpPicture a, b;
        ASSERT_TRUE(a.Load(before) && b.Load(after));
        // The line right of the hero's head, from the weapon code on.
        constexpr Rect kLine = {480, 218, 760, 238};
        EXPECT_GT(CountNear(a, kLine, 0xFFFF00), 60) << "the debug line is drawn";
        EXPECT_GT(ColourMoved(a, b, kLine, 0xFFFF00), 5) << "the weapon look on screen changed with Right";
        EXPECT_EQ(KeysCount(server.ClientLines(), ".*debug_new_char.*"), 0);
    }
}

// In both programs: the server's bulletin stands after entering, the chat line open under
// it. Its Enter closes it and leaves the chat line open: the letters pressed next make a
// line, which the next Enter sends, and H opens no help.
TEST(KeysE2E, TheBulletinsEnterLeavesTheChatLineTyping) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        ScriptedServer server(LoginScriptWithScene());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        // The demo's login without the right click that would close the bulletin.
        std::string login = kKeysLogin;
        login.erase(login.rfind("rclick"));
        const std::string name = std::string(program) + "_keys_bulletin_enter.bmp";
        const std::string shot = FreshShotPath(name);
        const std::string input = login + "10:key 13;20:key 72;22:key 69;24:key 76;26:key 76;28:key 79;40:shot " + shot +
                                  ";42:key 13;60:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(120000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        EXPECT_TRUE(SentLine(server.ClientLines(), "say hello")) << server.Log();
        // Help (centred, 380 x 400) did not come: its panel's dark middle is not there.
        constexpr Rect kHelpPage = {380, 250, 560, 450};
        EXPECT_LT(CountNear(KeysLoad(name), kHelpPage, 0x10141A), kHelpPage.Area() / 4) << "no help window";
    }
}
