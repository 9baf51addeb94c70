// Both programs, entered through the demo's login flow with friends.script's records: F
// opens the friend window, which asks "friend refresh" and lists the two friends online
// (阿明 and 小梅) in the online green; the card of 阿明 shows beside the window; 删除 of
// 小梅's menu sends "friend - 2002" and the server's 70/0 takes him off; 黑名单 of 阿明's
// menu sends "black + 2001 阿明" and the server's 32/1 moves him to the black list, where
// 删除 of 恶霸's menu sends "black - 2003". With mail.script the stranger 路人甲 has written:
// the strangers tab lists him, his menu opens over the list and goes with the next tab.
// Each tab is saved with a menu open (ShotPath). The close cross shows no tip, and hiding
// the window gives the keyboard back to the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The window at (800 - 192, 177), against the view's right edge; its list at (28, 87) with rows of 14 pixels; its tab
// headers at y 49..63 from x 28, 44 apart; menus of 17-pixel rows open at the click.
constexpr int kWindowX = 608, kWindowY = 177;
constexpr int kFriendsListX = kWindowX + 28, kFriendsListY = kWindowY + 87, kFriendsRow = 14, kFriendsMenuRow = 17;
std::string FriendsPoint(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string FriendsRowPoint(int row) { return FriendsPoint(kFriendsListX + 30, kFriendsListY + kFriendsRow * row + kFriendsRow / 2); }
// Entry n of a menu opened with a right click on a row.
std::string FriendsEntryPoint(int row, int entry) {
    return FriendsPoint(kFriendsListX + 30 + 12, kFriendsListY + kFriendsRow * row + kFriendsRow / 2 + kFriendsMenuRow * entry + kFriendsMenuRow / 2);
}
std::string FriendsTabPoint(int tab) { return FriendsPoint(kWindowX + 28 + 44 * tab + 20, kWindowY + 56); }

class FriendsE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(FriendsE2E, TheFriendWindowListsAddsRemovesAndBlackLists) {
    const std::string program = GetParam();
    const std::string card = FreshShotPath(program + "_friends_card.bmp");
    const std::string friendMenu = FreshShotPath(program + "_friends_menu.bmp");
    const std::string strangers = FreshShotPath(program + "_friends_strangers.bmp");
    const std::string blackMenu = FreshShotPath(program + "_friends_blacklist_menu.bmp");
    DemoGame demo(LoginScriptWith({"friends.script", "mail.script"}));
    ASSERT_TRUE(demo.Ready());
    const ScriptedServer& server = demo.server;
    const GameCopy& game = demo.game;
    // Friends menu (no tribe to invite to): 聊天 0, 邀请组队 1, 上线通知 2, 刷新资料 3, 黑名单 4,
    // 删除 5, 取消 6. Black-list menu: 删除 0.
    const std::string input = std::string(kDemoLoginInput) + "wait ready;55:key 13;60:chars f;wait shown FriendWnd;" +
                              "30:move " + FriendsRowPoint(0) + ";40:shot " + card + ";45:rclick " + FriendsRowPoint(1) + ";60:shot " +
                              friendMenu + ";62:click " + FriendsEntryPoint(1, 5) + ";90:rclick " + FriendsRowPoint(0) +
                              ";100:click " + FriendsEntryPoint(0, 4) + ";130:click " + FriendsTabPoint(1) + ";135:rclick " +
                              FriendsRowPoint(0) + ";150:shot " + strangers + ";155:click " + FriendsTabPoint(2) + ";160:rclick " +
                              FriendsRowPoint(0) + ";175:shot " + blackMenu + ";177:click " + FriendsEntryPoint(0, 0) + ";210:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "friend refresh"));
    EXPECT_TRUE(SentLine(lines, "friend - 2002"));
    EXPECT_TRUE(SentLine(lines, "black \\+ 2001 \\S+"));
    EXPECT_TRUE(SentLine(lines, "black - 2003"));
    EXPECT_TRUE(server.WaitLine("E black removed 2003", 1000)) << server.Log();

    BmpPicture shown, menu, black, stranger;
    ASSERT_TRUE(shown.Load(card));
    ASSERT_TRUE(menu.Load(friendMenu));
    ASSERT_TRUE(black.Load(blackMenu));
    ASSERT_TRUE(stranger.Load(strangers));
    // Two rows of the online green; the card's box left of the window.
    const Rect rows{kFriendsListX, kFriendsListY, kFriendsListX + 142, kFriendsListY + 2 * kFriendsRow};
    EXPECT_GT(CountNear(shown, rows, 0x297A11), 20);
    EXPECT_GT(Differing(shown, menu, Rect{300, kFriendsListY - 10, kWindowX - 1, kFriendsListY + 120}, 30), 500) << "the card";
    // The menu opened over the list in the friend window's second picture.
    EXPECT_GT(Differing(shown, menu, Rect{kFriendsListX + 30, kFriendsListY + kFriendsRow, kFriendsListX + 100, kFriendsListY + kFriendsRow + 7 * kFriendsMenuRow}, 30),
              500);
    // The strangers tab: the stranger's row and the six entries of his menu over the list,
    // gone again on the black-list tab.
    // Entries 3 to 5 (邀请组队, 黑名单, 取消) lie where the black-list menu has none.
    const int low = kFriendsListY + kFriendsRow / 2 + 3 * kFriendsMenuRow;
    const Rect strangerMenuArea{kFriendsListX + 30, low, kFriendsListX + 100, low + 3 * kFriendsMenuRow};
    // His row, chosen by the right click, under the orange selection bar.
    EXPECT_GT(CountNear(stranger, Rect{kFriendsListX, kFriendsListY, kFriendsListX + 142, kFriendsListY + kFriendsRow}, 0xEF8B45), 200) << "the stranger";
    EXPECT_GT(Differing(stranger, black, strangerMenuArea, 30), 500) << "the stranger menu";
    // 阿明 black-listed: the black list's second row holds his green name.
    EXPECT_GT(CountNear(black, Rect{kFriendsListX, kFriendsListY + kFriendsRow, kFriendsListX + 60, kFriendsListY + 2 * kFriendsRow}, 0x297A11), 10);
}

// The friend window's close cross hovers without a tip, where the add button's tip shows
// under it. With 阿明's conversation open from his menu (聊天), the chat window's box holds
// the keyboard; a right click on the friend window's background hides it and the keys go
// back to the game: Enter opens the chat line, the typed line is said, and the chat
// window's send button finds its box empty.
TEST_P(FriendsE2E, TheCloseCrossHasNoTipAndHidingGivesTheKeysBack) {
    const std::string program = GetParam();
    const std::string plain = FreshShotPath(program + "_friends_plain.bmp");
    const std::string overClose = FreshShotPath(program + "_friends_close_hover.bmp");
    const std::string overAdd = FreshShotPath(program + "_friends_add_hover.bmp");
    DemoGame demo(LoginScriptWith({"friends.script"}));
    ASSERT_TRUE(demo.Ready());
    const ScriptedServer& server = demo.server;
    // The close cross (16 x 16) at (143, 11), the add button (46 x 22) at (20, 273); a tip
    // stands 22 pixels under its control. The chat window (245 x 345) centred, its send
    // button at (185, 313).
    const std::string background = FriendsPoint(kWindowX + 100, kWindowY + 20);
    const std::string close = FriendsPoint(kWindowX + 143 + 8, kWindowY + 11 + 8);
    const std::string add = FriendsPoint(kWindowX + 20 + 23, kWindowY + 273 + 11);
    const std::string send = FriendsPoint((800 - 245) / 2 + 185 + 20, (600 - 345) / 2 + 313 + 11);
    DemoSteps step;
    step(0, "wait ready");
    step(55, "key 13");
    step(5, "chars f");
    step.Wait("shown FriendWnd");
    step(20, "move " + background);
    step(20, "shot " + plain);
    step(2, "move " + close);
    step(20, "shot " + overClose);
    step(2, "move " + add);
    step(20, "shot " + overAdd);
    step(2, "rclick " + FriendsRowPoint(0));
    step(10, "click " + FriendsEntryPoint(0, 0));
    step.Wait("shown ChatWnd");
    step(10, "rclick " + background);
    step(10, "key 13");
    step(5, "chars hiall");
    step(5, "key 13");
    step(10, "click " + send);
    step(30, "quit");
    ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "^say hiall$")) << server.Log();
    EXPECT_FALSE(SentLine(lines, "^mail 2001.*$")) << server.Log();

    BmpPicture still, closeHovered, addHovered;
    ASSERT_TRUE(still.Load(plain));
    ASSERT_TRUE(closeHovered.Load(overClose));
    ASSERT_TRUE(addHovered.Load(overAdd));
    // Under each control, where its tip would stand.
    const Rect underClose{kWindowX + 143 + 8 - 50, kWindowY + 11 + 16 + 18, 800, kWindowY + 11 + 16 + 45};
    const Rect underAdd{kWindowX + 20 + 23 - 50, kWindowY + 273 + 22 + 18, kWindowX + 20 + 23 + 50, kWindowY + 273 + 22 + 45};
    EXPECT_EQ(Differing(still, closeHovered, underClose, 30), 0) << "a tip under the close cross";
    EXPECT_GT(Differing(still, addHovered, underAdd, 30), 100) << "the add button's tip";
}

INSTANTIATE_TEST_SUITE_P(Programs, FriendsE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
