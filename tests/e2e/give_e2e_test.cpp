// Both programs give the leather cap to the old woman of the demo town (give.script and
// login.script's giving rules): zvmain with the give cursor (G, then a click on her),
// vorlek through her dialogue's "送她东西", which the server answers with message 144. The
// window opens on her with the bag beside it; the cap (bag cell 7) carried from the bag onto the third
// slot lands in the first with the notice that an NPC takes one thing, the other five
// slots show the forbidden mark, and the give button sends "give c8c# 138f#1 ..."; the
// server takes the cap out of the bag. The window with the cap is saved (ShotPath). Both
// also give the cap and money to the trader 阿福, a player, with the give cursor; zvmain
// gives him three of a stack from the bag's second page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the old woman on (19, 23), in the town's
// scene of the hero alone on (24, 22); with a player, also the hero's money (12,345) and the
// trader 阿福 (player 5900) two cells right and one up.
std::string GiveLoginScript(bool player = false) {
    std::string script = LoginScriptWith(player ? std::vector<std::string>{"bag.script", "give.script", "person.script"}
                                                : std::vector<std::string>{"bag.script", "give.script"});
    std::string entry = std::string(" ; ") + kTownScene;
    if (player)
        entry += U8(u8" ; short 105 0 i32:3300 i16:26 i16:21 3 0 1 i32:10002 u16:36864 60 0 100 0 0 0 i32:5900 "
                    u8"\"text:阿福\" zero:12 zero:4");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The old woman's feet; the give window at (20, 192) with its third slot and its button;
// the bag at (450, 127) with the cap in its seventh cell.
constexpr int kGrannyX = 190, kGrannyY = 230;
constexpr int kGiveX = 20, kGiveY = 192;
constexpr int kGiveOptionX = 380, kGiveFirstOptionY = 255 + 150 + 6 + 11;
Rect GiveSlotRect(int slot) {
    const int x = kGiveX + 20 + 34 * (slot % 3), y = kGiveY + (slot < 3 ? 35 : 73);
    return {x, y, x + 34, y + 34};
}
std::string Middle(Rect r) { return std::to_string((r.x0 + r.x1) / 2) + "," + std::to_string((r.y0 + r.y1) / 2); }
Rect GiveBagCell(int c) {
    const int x = 450 + 13 + 38 * (c % 6), y = 127 + 72 + 38 * (c / 6);
    return {x, y, x + 38, y + 38};
}

class GiveE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(GiveE2E, TheOldWomanTakesTheCapGivenThroughTheGiveWindow) {
    const std::string program = GetParam();
    const bool cursor = program == "zvmain";
    const std::string opened = ShotPath(program + "_give_npc.bmp"), given = ShotPath(program + "_give_done.bmp");
    for (const std::string& s : {opened, given}) std::filesystem::remove(s);
    ScriptedServer server(GiveLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string granny = std::to_string(kGrannyX) + "," + std::to_string(kGrannyY);
    // zvmain: the give cursor; vorlek: her dialogue's first option.
    const std::string open = cursor ? "55:key 13;60:chars g;120:click " + granny
                                    : "10:click " + granny + ";wait shown TalkWnd;30:click " + std::to_string(kGiveOptionX) +
                                          "," + std::to_string(kGiveFirstOptionY);
    // The give cursor's start animation plays before a click gives (mode 69, then 3); the
    // dialogue's line leaves the pointer waiting until the answer came.
    const std::string input = std::string(kDemoLoginInput) + "wait person 3212;" + open +
                              ";wait shown GiveWnd;wait ready;20:click " + Middle(GiveBagCell(6)) + ";30:click " +
                              Middle(GiveSlotRect(2)) + ";40:move 300,450;60:shot " + opened + ";62:click " +
                              std::to_string(kGiveX + 54 + 30) + "," + std::to_string(kGiveY + 134 + 10) +
                              ";wait ready;60:shot " + given + ";62:quit";
    ProgramRun run(program, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_NOTICES", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    if (!cursor) {
        EXPECT_TRUE(SentLine(lines, "granny give"));
    }
    EXPECT_TRUE(SentLine(lines, "give c8c# 138f#1 0#0 0#0 0#0 0#0 0#0 \\$0"));
    EXPECT_TRUE(server.WaitLine("E gave cap", 1000)) << server.Log();
    EXPECT_NE(r.output.find(U8(u8"notice: 给予NPC只能一次给一样东西。")), std::string::npos) << r.output;

    BmpPicture shown, done;
    ASSERT_TRUE(shown.Load(opened));
    ASSERT_TRUE(done.Load(given));
    // The cap's brown in the first slot, the other five slots marked red. Given, the window
    // and the bag are gone.
    const uint32_t cap = 0x966E46, forbidden = 0xA01E1E;
    EXPECT_GT(CountNear(shown, GiveSlotRect(0), cap), 40);
    for (int k = 1; k < 6; ++k) EXPECT_GT(CountNear(shown, GiveSlotRect(k), forbidden), 40) << "slot " << k;
    EXPECT_LT(CountNear(done, GiveSlotRect(0), cap), 10) << "the window closed";
}

// G and a click on 阿福 open the window on the player; the cap and 100 typed into the money
// box go with the give button as "give 5900 138f#1 ... $100", and the server takes the cap
// out of the bag and the 100 out of the purse. The pointer resting on the cap's slot shows
// its description from the slot row's top.
TEST_P(GiveE2E, APlayerGetsTheCapAndMoneyGivenThroughTheGiveWindow) {
    const std::string program = GetParam();
    const std::string filled = ShotPath(program + "_give_player.bmp");
    const std::string hover = ShotPath(program + "_give_player_hover.bmp");
    for (const std::string& shot : {filled, hover}) std::filesystem::remove(shot);
    ScriptedServer server(GiveLoginScript(true));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string moneyBox = std::to_string(kGiveX + 19 + 30) + "," + std::to_string(kGiveY + 115 + 9);
    const std::string input = std::string(kDemoLoginInput) + "wait person 3300;55:key 13;60:chars g;120:click 526,300" +
                              ";wait shown GiveWnd;wait ready;20:click " + Middle(GiveBagCell(6)) + ";30:click " +
                              Middle(GiveSlotRect(0)) + ";40:click " + moneyBox + ";45:chars 100;50:move " +
                              Middle(GiveSlotRect(0)) + ";52:move " + std::to_string(kGiveX + 38) + "," +
                              std::to_string(kGiveY + 53) + ";80:shot " + hover + ";82:move 300,450;92:shot " + filled +
                              ";94:click " + std::to_string(kGiveX + 54 + 30) + "," +
                              std::to_string(kGiveY + 134 + 10) + ";wait ready;60:quit";
    ProgramRun run(program, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_NOTICES", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(SentLine(server.ClientLines(), "give 5900 138f#1 0#0 0#0 0#0 0#0 0#0 \\$100")) << server.Log();
    EXPECT_TRUE(server.WaitLine("E gave player 5900", 1000)) << server.Log();
    EXPECT_EQ(server.Log().find("take: no item"), std::string::npos) << server.Log();

    BmpPicture shown, hovered;
    ASSERT_TRUE(shown.Load(filled));
    ASSERT_TRUE(hovered.Load(hover));
    // The cap in the first slot; a player's other slots carry no forbidden mark.
    EXPECT_GT(CountNear(shown, GiveSlotRect(0), 0x966E46), 40);
    for (int k = 1; k < 6; ++k) EXPECT_LT(CountNear(shown, GiveSlotRect(k), 0xA01E1E), 10) << "slot " << k;
    // The description's box stands from the slot row's top (y 35), over the row beside the
    // slot, not under the slot.
    const Rect besideRight{kGiveX + 58, kGiveY + 37, kGiveX + 78, kGiveY + 55};
    EXPECT_GT(Differing(shown, hovered, besideRight), besideRight.Area() / 2);
}

INSTANTIATE_TEST_SUITE_P(Programs, GiveE2E, ::testing::Values("zvmain", "vorlek"));

// Three of the five 金创药 on the bag's second page go to 阿福 as three: the frame's check of
// the offered counts leaves the typed 3 in the slot's box ("give 5900 1397#3 ..."). Only
// zvmain turns the bag's pages by their tabs.
TEST(GiveE2EPages, ThreeOfAStackOnTheSecondPageGoAsThree) {
    ScriptedServer server(GiveLoginScript(true));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The number dialog stands centred at (290, 244): its 1 taken back, 3 typed, then OK.
    const std::string dialogOk = std::to_string(290 + 56) + "," + std::to_string(244 + 92);
    const std::string input = std::string(kDemoLoginInput) + "wait person 3300;55:key 13;60:chars g;120:click 526,300" +
                              ";wait shown GiveWnd;wait ready;20:click 535,375;40:click " + Middle(GiveBagCell(6)) +
                              ";50:click " + Middle(GiveSlotRect(0)) + ";wait shown InputCountWnd;10:key 8;20:chars 3" +
                              ";30:click " + dialogOk + ";60:move 300,450;90:click " + std::to_string(kGiveX + 54 + 30) +
                              "," + std::to_string(kGiveY + 134 + 10) + ";wait ready;60:quit";
    ProgramRun run("zvmain", {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}, {"ZV_PRINT_NOTICES", "1"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(SentLine(server.ClientLines(), "give 5900 1397#3 0#0 0#0 0#0 0#0 0#0 \\$0")) << server.Log();
    EXPECT_TRUE(server.WaitLine("E gave player 5900", 1000)) << server.Log();
}

}  // namespace
