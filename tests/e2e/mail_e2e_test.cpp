// Both programs enter the demo world with the demo's private messages (login.script with
// mail.script): the mail button under the minimap opens the friend's conversation, a line
// sent from the chat window is answered by the friend, the button then opens the
// stranger's queued messages, which are answered too; the chat window's history and the
// auto-reply window are drawn. Pictures of each step are saved (ShotPath) to be looked at.
// Both windows' buttons are the shared ones; the shown auto-reply window keeps every key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The chat window (245 x 345) stands centred on 800 x 600; its buttons by their places.
constexpr int kChatX = (800 - 245) / 2, kChatY = (600 - 345) / 2;
std::string MailAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
const std::string kSend = MailAt(kChatX + 185 + 32, kChatY + 313 + 11);
const std::string kHistory = MailAt(kChatX + 22 + 30, kChatY + 313 + 11);
// With its history panel (150 px) open the window stands lifted to end at the screen's foot.
constexpr int kLiftedY = 600 - 345 - 150;
const std::string kAutoReplyLifted = MailAt(kChatX + 40 + 11, kLiftedY + 213 + 11);
// The HUD's mail button (28 x 20) under the minimap.
const std::string kMailButton = MailAt(720 + 14, 176 + 10);
constexpr Rect kMailButtonArea{720, 176, 748, 196};
constexpr Rect kChatArea{kChatX, kChatY, kChatX + 245, kChatY + 345};


}  // namespace

TEST(MailE2E, PrivateMessagesWithAFriendAndAStranger) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({"mail.script"}));
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const std::string p(program);
        const std::string waiting = ShotPath(p + "_mail_button.bmp"), friendChat = ShotPath(p + "_mail_friend.bmp");
        const std::string history = ShotPath(p + "_mail_history.bmp"), reply = ShotPath(p + "_mail_autoreply.bmp");
        const std::string read = ShotPath(p + "_mail_all_read.bmp");
        // Enter on the empty chat line gives the keys to the game; the mail button opens the
        // friend's conversation, a typed line goes with the send button; the button again
        // opens the stranger's, answered the same way; then the history and the auto-reply.
        // Frames count from the entry into the world.
        DemoSteps step;
        step(2, "char 13");
        step(60, "shot " + waiting);
        step(2, "move " + kMailButton);
        step(4, "click " + kMailButton);
        step(10, "chars " + U8(u8"好的，马上来"));
        step(4, "click " + kSend);
        step(60, "shot " + friendChat);
        step(2, "move " + kMailButton);
        step(4, "click " + kMailButton);
        step(10, "chars " + U8(u8"我带你去"));
        step(4, "click " + kSend);
        step(40, "click " + kHistory);
        step(20, "shot " + history);
        step(2, "click " + kAutoReplyLifted);
        step(20, "shot " + reply);
        step(2, "key 27");
        step(4, "key 27");
        step(20, "shot " + read);
        step(4, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        const std::vector<std::string> sent = server.ClientLines();
        EXPECT_TRUE(SentLine(sent, "^mail$")) << "the online notice fetches the message";
        EXPECT_TRUE(SentLine(sent, "^mail 3001 好的，马上来$"));
        EXPECT_TRUE(SentLine(sent, "^mail 3002 我带你去$"));
        EXPECT_TRUE(server.WaitLine("E mail answered 3001", 0)) << server.Log();
        EXPECT_TRUE(server.WaitLine("E mail answered 3002", 0)) << server.Log();

        BmpPicture withButton, withFriend, withHistory, withReply, allRead;
        ASSERT_TRUE(withButton.Load(waiting));
        ASSERT_TRUE(withFriend.Load(friendChat));
        ASSERT_TRUE(withHistory.Load(history));
        ASSERT_TRUE(withReply.Load(reply));
        ASSERT_TRUE(allRead.Load(read));
        // The mail button stands while lines are unread and goes once both are read.
        EXPECT_GT(Differing(withButton, allRead, kMailButtonArea), kMailButtonArea.Area() / 4)
            << "the mail button under the minimap";
        // The chat window shows the conversation; the history adds its panel below.
        EXPECT_GT(Differing(withButton, withFriend, kChatArea), kChatArea.Area() / 3) << "the chat window opened";
        constexpr Rect kBelow{kChatX, kLiftedY + 345, kChatX + 241, kLiftedY + 345 + 150};
        EXPECT_GT(Differing(withFriend, withHistory, kBelow), kBelow.Area() / 3) << "the history panel";
        constexpr Rect kReplyArea{(800 - 160) / 2, (450 - 165) / 2, (800 + 160) / 2, (450 + 165) / 2};
        EXPECT_GT(Differing(withHistory, withReply, kReplyArea), kReplyArea.Area() / 4) << "the auto-reply window";
    }
}

// The history opened, F12 sends the chat window home, centred on 800 x 600: it rises again
// so that the history panel's bottom edge is the screen's last row, as the history's
// button left it, in place of running 22 rows past it.
TEST(MailE2E, F12KeepsTheOpenHistoryOnTheScreen) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({"mail.script"}));
        ASSERT_TRUE(demo.Ready());
        const std::string p(program);
        const std::string opened = FreshShotPath(p + "_mail_history_opened.bmp");
        const std::string home = FreshShotPath(p + "_mail_history_home.bmp");
        DemoSteps step;
        step(2, "char 13");
        step(60, "move " + kMailButton);
        step(4, "click " + kMailButton);
        step(20, "click " + kHistory);
        step(20, "shot " + opened);
        step(2, "key 123");
        step(20, "shot " + home);
        step(4, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
        BmpPicture beforeKey, afterKey;
        ASSERT_TRUE(beforeKey.Load(opened));
        ASSERT_TRUE(afterKey.Load(home));
        // The history panel (241 wide, from 2 px right of the window) ends in its gold frame
        // line on the last row; the window's title band stands at the lifted top.
        constexpr Rect kLastRow{kChatX + 12, 599, kChatX + 230, 600};
        constexpr uint32_t kFrameGold = 0xB4965A;
        EXPECT_GT(CountColour(beforeKey, kLastRow, kFrameGold), kLastRow.Area() * 9 / 10) << "lifted when it opened";
        EXPECT_GT(CountColour(afterKey, kLastRow, kFrameGold), kLastRow.Area() * 9 / 10) << "and again at home";
        constexpr Rect kLiftedTop{kChatX + 20, kLiftedY, kChatX + 225, kLiftedY + 40};
        EXPECT_LT(Differing(beforeKey, afterKey, kLiftedTop, 24), kLiftedTop.Area() / 50) << "the window's top stays";
    }
}

// Ctrl+Enter sends the chat window's line through the real key path: Ctrl held, Enter with
// its character; a second line typed after it goes without a line break before it.
TEST(MailE2E, CtrlEnterSendsTheChatWindowsLine) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({"mail.script"}));
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        DemoSteps step;
        step(2, "char 13");
        step(60, "move " + kMailButton);
        step(4, "click " + kMailButton);
        step(10, "chars hello");
        step(4, "hold 17");
        step(2, "key 13");
        step(4, "chars bye");
        step(2, "key 13");
        step(2, "letgo 17");
        step(20, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        const std::vector<std::string> sent = server.ClientLines();
        const auto hello = std::find(sent.begin(), sent.end(), "mail 3001 hello");
        const auto bye = std::find(sent.begin(), sent.end(), "mail 3001 bye");
        EXPECT_TRUE(hello != sent.end() && bye != sent.end() && hello < bye) << server.Log();
        EXPECT_FALSE(SentLine(sent, "^mail 3001 .*\\\\n.*$")) << "no line break before the second line";
    }
}

// The auto-reply in the demo: with "禁止好友信息" switched off in the settings (Y) and the
// auto-reply switched on from the chat window's bubble, 阿秀's online notice after the
// player's line is answered with the first reply in its TAB form, once.
TEST(MailE2E, TheAutoReplyAnswersAFriendsOnlineNotice) {
    DemoGame demo(LoginScriptWith({"mail.script"}) + "\non \"mail 3001 hi\": " +
                          JoinedServerScript("mailagain.script") + "\n");
    ASSERT_TRUE(demo.Ready());
    const ScriptedServer& server = demo.server;
    // The settings (280 x 362) stand centred on 800 x 550: row 9's text at (160, 138), the
    // apply button at (206, 330). The auto-reply window (160 x 165) stands centred on
    // 800 x 450, its switch box at (120, 30).
    constexpr int kSetX = (800 - 280) / 2, kSetY = (550 - 362) / 2;
    const std::string refuseFriends = MailAt(kSetX + 160 + 10, kSetY + 138 + 6);
    const std::string apply = MailAt(kSetX + 206 + 20, kSetY + 330 + 10);
    const std::string autoReply = MailAt(kChatX + 40 + 11, kChatY + 213 + 11);
    const std::string replySwitch = MailAt((800 - 160) / 2 + 120 + 6, (450 - 165) / 2 + 30 + 6);
    DemoSteps step;
    step(2, "char 13");
    step(10, "key 89");
    step(10, "click " + refuseFriends);
    step(4, "click " + apply);
    step(4, "key 27");
    step(40, "move " + kMailButton);
    step(4, "click " + kMailButton);
    step(10, "chars hi");
    step(4, "click " + autoReply);
    step(10, "click " + replySwitch);
    step(4, "click " + kSend);
    step(120, "quit");
    ProgramRun run("zvmain", {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    EXPECT_TRUE(server.WaitLine("E mail friend back", 0)) << server.Log();
    const std::vector<std::string> sent = server.ClientLines();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& line) { return line.rfind("mail 3001 \t", 0) == 0; }),
              1)
        << server.Log();
    EXPECT_TRUE(server.WaitLine("E auto reply 3001", 0)) << server.Log();
}

// The friend 阿明 in the demo (friends.script, login.script's rules for him): 聊天 of his
// menu in the friend window opens his conversation, and a line written to him is answered
// there; the conversation closed, U whispers back to him (he whispered first),
// and he answers with a trade of his gem, money and dog. The trade and the bag stand at the
// sides with nothing of the friend window or the conversation left between or under them.
// Five silver typed into the money box and placed, the trade button ends it: the server
// takes the offer and gives his goods.
TEST(MailE2E, TheFriendAMingAnswersAWhisperWithATradeOfHisGem) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({"friends.script", "person.script"}));
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const std::string p(program);
        const std::string plain = FreshShotPath(p + "_aming_whispered.bmp");
        const std::string opened = FreshShotPath(p + "_aming_trade_opened.bmp");
        const std::string offered = FreshShotPath(p + "_aming_trade.bmp");
        // The friend window at (608, 177): its list's first row (阿明, online) at (636, 264),
        // 14 pixels high; a menu of 17-pixel rows opens at the press, 聊天 its first entry. The
        // trade window at (50, 105): the money box, the tick and the trade button.
        constexpr int kTradeX = 50, kTradeY = 105;
        // His whisper comes with the entry (the played scripts' pauses are left out).
        DemoSteps step;
        step(10, "move 400,590");
        step(20, "shot " + plain);
        step(2, "key 13");
        step(5, "chars f");
        step(0, "wait shown FriendWnd");
        step.frame = 0;
        step(20, "rclick 666,271");
        step(10, "click 678,279");
        step(0, "wait shown ChatWnd");
        step.frame = 0;
        step(10, "chars hello");
        step(4, "click " + kSend);
        step(0, "wait record 77");
        step.frame = 0;
        step(20, "key 27");
        step(4, "key 27");
        step(10, "chars u");
        step(5, "chars deal");
        step(2, "key 13");
        step(0, "wait shown ExchangeWnd");
        step.frame = 0;
        step(10, "move 400,590");
        step(20, "shot " + opened);
        step(2, "click " + MailAt(kTradeX + 32, kTradeY + 158));
        step(5, "chars 5");
        step(5, "click " + MailAt(kTradeX + 153 + 6, kTradeY + 179 + 6));
        step(10, "move 700,560");
        step(30, "shot " + offered);
        step(2, "click " + MailAt(kTradeX + 20 + 25, kTradeY + 179 + 10));
        step(60, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        const std::vector<std::string> sent = server.ClientLines();
        EXPECT_TRUE(SentLine(sent, "^mail 2001 hello$"));
        EXPECT_TRUE(SentLine(sent, "^tell 2001 deal$"));
        EXPECT_TRUE(SentLine(sent, "^exchange \\+ 2001 (0#0 ){6}\\$5 0# 0# 0#$"));
        EXPECT_TRUE(SentLine(sent, "^exchange = 2001$"));
        for (const char* event : {"E mail answered 2001", "E whisper answered 2001", "E trade opened 2001",
                                  "E trade placed 2001", "E trade done 2001"})
            EXPECT_TRUE(server.WaitLine(event, 1000)) << event << "\n" << server.Log();
        EXPECT_EQ(server.Log().find("rule failed"), std::string::npos) << server.Log();
        // The trade opened once, on the whisper: his answer in the conversation opened none.
        const std::string log = server.Log();
        const size_t whisper = log.find("E whisper answered 2001"), trade = log.find("E trade opened 2001");
        EXPECT_TRUE(whisper != std::string::npos && trade > whisper && log.find("E trade opened", trade + 1) == std::string::npos)
            << log;
        BmpPicture before, open, pic;
        ASSERT_TRUE(before.Load(plain));
        ASSERT_TRUE(open.Load(opened));
        ASSERT_TRUE(pic.Load(offered));
        // Between the trade (to x 290) and the bag (from x 508), left of the hero, and right
        // of the bag the town shows as it did before any window opened: neither the
        // conversation (centred, from x 277) nor the friend window (from x 608) is there.
        for (const Rect& free : {Rect{300, 130, 395, 440}, Rect{762, 180, 775, 570}})
            EXPECT_LT(Differing(before, open, free, 24), free.Area() / 20) << free.x0 << "," << free.y0;
        // His side of the trade holds the gem in its first cell.
        const Rect partnerCell{kTradeX + 18, kTradeY + 220, kTradeX + 18 + 34, kTradeY + 220 + 34};
        int filled = 0;
        for (int y = partnerCell.y0; y < partnerCell.y1; ++y)
            for (int x = partnerCell.x0; x < partnerCell.x1; ++x)
                filled += (pic.At(x, y) & 0xF0F0F0) != (pic.At(partnerCell.x0, partnerCell.y0) & 0xF0F0F0);
        EXPECT_GT(filled, 100) << "the gem's picture in his first cell";
    }
}

// The chat window's close and send buttons and the auto-reply window's delete, save and
// close buttons are the shared button of "menu/share.dat", drawn at their places (the
// save button greyed until something is typed). While the auto-reply window is shown it
// keeps every key, its box holding the keyboard or not: with the chat window closed (a
// right click, which gives the keyboard back to the game) Escape closes nothing and F
// opens no friend window.
TEST(MailE2E, TheChatAndAutoReplyButtonsAreTheSharedOnesAndTheAutoReplyKeepsTheKeys) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(LoginScriptWith({"mail.script"}));
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const std::string p(program);
        const std::string chat = FreshShotPath(p + "_mail_buttons_chat.bmp");
        const std::string reply = FreshShotPath(p + "_mail_buttons_autoreply.bmp");
        const std::string alone = FreshShotPath(p + "_mail_autoreply_alone.bmp");
        const std::string keys = FreshShotPath(p + "_mail_autoreply_keys.bmp");
        constexpr int kReplyX = (800 - 160) / 2, kReplyY = (450 - 165) / 2;
        const std::string autoReply = MailAt(kChatX + 40 + 11, kChatY + 213 + 11);
        DemoSteps step;
        step(2, "char 13");
        step(60, "move " + kMailButton);
        step(4, "click " + kMailButton);
        step(20, "shot " + chat);
        step(2, "click " + autoReply);
        step(20, "move " + MailAt(kReplyX + 80, kReplyY + 8));
        step(10, "shot " + reply);
        step(2, "rclick " + MailAt(kChatX + 8, kChatY + 338));
        step(2, "move " + MailAt(kReplyX + 80, kReplyY + 8));
        step(20, "shot " + alone);
        step(2, "key 27");
        step(10, "key 70");
        step(20, "shot " + keys);
        step(2, "quit");
        ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        BmpPicture withChat, withReply, replyAlone, afterKeys;
        ASSERT_TRUE(withChat.Load(chat));
        ASSERT_TRUE(withReply.Load(reply));
        ASSERT_TRUE(replyAlone.Load(alone));
        ASSERT_TRUE(afterKeys.Load(keys));
        // The shared button's rim: gold on its plain face, grey on its greyed one (45 x 22).
        constexpr uint32_t kRim = 0xAA965A, kGreyRim = 0x6E6E6E;
        auto button = [](int x, int y) { return Rect{x, y, x + 45, y + 22}; };
        EXPECT_GT(CountNear(withChat, button(kChatX + 140, kChatY + 313), kRim), 80) << "关闭";
        EXPECT_GT(CountNear(withChat, button(kChatX + 185, kChatY + 313), kRim), 80) << "发送";
        EXPECT_GT(CountNear(withReply, button(kReplyX + 55, kReplyY + 130), kRim), 80) << "删除";
        EXPECT_GT(CountNear(withReply, button(kReplyX + 9, kReplyY + 130), kGreyRim), 80) << "保存";
        EXPECT_GT(CountNear(withReply, button(kReplyX + 101, kReplyY + 130), kRim), 80) << "关闭";
        // The chat window went with the right click; Escape and F changed nothing: the
        // auto-reply window stands, the friend window did not open.
        EXPECT_GT(Differing(withReply, replyAlone, Rect{kChatX, kChatY + 320, kChatX + 245, kChatY + 345}, 30), 1000)
            << "the chat window closed";
        const Rect replyArea{kReplyX, kReplyY, kReplyX + 160, kReplyY + 165};
        EXPECT_EQ(Differing(replyAlone, afterKeys, replyArea, 30), 0) << "the auto-reply window";
        // The friend window's rows and buttons, below the blinking mail button.
        const Rect friendArea{800 - 192, 177 + 40, 800, 177 + 300};
        EXPECT_EQ(Differing(replyAlone, afterKeys, friendArea, 30), 0) << "the friend window";
    }
}
