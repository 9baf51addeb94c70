// Message 77 through the dispatcher: the bare notice, the online notice with its refusals,
// sounds, corner notice and auto-reply, the system message, and the private messages of
// both forms with the system sender rule; random records of both forms stay in bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "game/hudbuttons.h"
#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "wnd/guide/noticewnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

using M = MessageType;
using L = LongMessageType;

std::string Blank(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// A mail record: kind, sender, time and name (blank-padded), text.
Payload MailRecordBytes(int kind, int32_t sender, const std::string& name, const std::string& text,
                        const std::string& time = "2026-12-14 10:00:00") {
    return Payload().u8(kind).i32(sender).text(Blank(time, 19)).text(Blank(name, 12)).text(text);
}

Payload OnlineNotice(int32_t sender, const std::string& text) { return Payload().u8(255).i32(sender).text(text); }

class MailDispatch : public GameScreenDispatchTest {
protected:
    void SetUp() override {
        GameScreenDispatchTest::SetUp();
        SentCommandLines().clear();
    }
    FriendWnd& Friends() { return game_->windows.Get<FriendWnd>(); }
    Contacts& C() { return game_->stores.contacts; }
    ChatWnd& Chat() { return game_->windows.Get<ChatWnd>(); }
    void AddFriend(int32_t id, const char* name) { C().friends.push_back(std::make_unique<FriendEntry>(id, name)); }
    std::vector<std::string> Sent() {
        std::vector<std::string> out = SentCommandLines();
        SentCommandLines().clear();
        return out;
    }
    std::string NoticeText() {
        const NoticeWnd* n = game_->windows.Find<NoticeWnd>();
        return n != nullptr ? n->Text() : "";
    }
    bool MailButton() { return game_->hudState.extraButtons == 6; }
    size_t Unread(int32_t id) {
        Friends();
        if (int i = C().FindFriendIndex(id); i >= 0) return C().friends[i]->unread.size();
        if (int i = C().FindStrangerIndex(id); i >= 0) return C().strangers[i]->unread.size();
        return 0;
    }
};

}  // namespace

TEST_F(MailDispatch, ABareNoticeForcesTheMailButtonOnlyWhileMailWaits) {
    Route(Short(M::kMail, {}));
    EXPECT_TRUE(MailButton());
    EXPECT_EQ(game_->mail.flag, 1);
    EXPECT_EQ(game_->mail.forced, 1);
    EXPECT_TRUE(Sent().empty());

    // A system message sets a forced button right: nothing unread takes it away.
    Route(Short(M::kMail, Payload().u8(0).i32(0).text(Blank("2026-12-14", 19)).text(Blank("系统", 12)).text("维护")));
    EXPECT_FALSE(MailButton());
    EXPECT_EQ(game_->mail.forced, 0);

    game_->mail.waiting = 0;
    Route(Short(M::kMail, {}));
    EXPECT_FALSE(MailButton()) << "no mail waits";
    EXPECT_EQ(game_->mail.forced, 0);
}

TEST_F(MailDispatch, OnlineNoticesAreRefusedOrAnnouncedAndFetched) {
    AddFriend(11, "阿友");
    C().AddMessage(22, "路人", "早", true, social_->Chat());  // a stranger
    Blacklist(33);
    const struct {
        const char* what;
        int32_t sender;
        int refuseStrangers, refuseFriends;
        bool announced;
        int sound;
    } cases[] = {
        {"a friend", 11, 0, 0, true, 1100},
        {"a stranger", 22, 0, 0, true, 1101},
        {"someone new", 44, 0, 0, true, 1101},
        {"black-listed", 33, 0, 0, false, 0},
        {"strangers refused", 22, 1, 0, false, 0},
        {"strangers refused, a friend", 11, 1, 0, true, 1100},
        {"friends refused", 11, 0, 1, false, 0},
        {"friends refused, a stranger", 22, 0, 1, true, 1101},
        {"friends refused, someone new", 44, 1, 1, true, 1101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game_->settings.SetToggle(GameSettings::kRefuseStrangersRow, c.refuseStrangers);
        game_->settings.SetToggle(GameSettings::kRefuseFriendsRow, c.refuseFriends);
        game_->mail.waiting = 1;
        if (NoticeWnd* n = game_->windows.Find<NoticeWnd>()) n->Show(false);
        ClearRecentSoundEffects();
        Route(Short(M::kMail, OnlineNotice(c.sender, "有人找你\n在吗")));
        EXPECT_EQ(game_->mail.waiting, 0);
        if (c.announced) {
            EXPECT_EQ(Sent(), std::vector<std::string>{"mail\r\n"});
            EXPECT_EQ(RecentSoundEffects(), std::vector<int>{c.sound});
            EXPECT_EQ(NoticeText(), "有人找你\n在吗");
            EXPECT_EQ(game_->windows.Get<NoticeWnd>().senderId, c.sender);
        } else {
            EXPECT_TRUE(Sent().empty()) << "the message stays on the server";
            EXPECT_TRUE(RecentSoundEffects().empty());
            EXPECT_FALSE(game_->windows.Get<NoticeWnd>().IsVisible());
        }
    }
}

TEST_F(MailDispatch, TheAutoReplyAnswersOnceAndNeverAnotherAutoReply) {
    AutoReplyWnd& reply = game_->windows.Get<AutoReplyWnd>();
    Route(Short(M::kMail, OnlineNotice(44, "路人 10:00\n在吗")));
    EXPECT_EQ(Sent(), std::vector<std::string>{"mail\r\n"}) << "the switch is off";

    reply.ToggleSwitch();
    Route(Short(M::kMail, OnlineNotice(44, "路人 10:00\n在吗")));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"mail 44 \t对不起,我很忙\r\n", "mail\r\n"}));

    // A TAB right after any line break marks an auto-reply: its first such TAB is shown
    // as a blank and nothing is answered. A TAB elsewhere is no mark.
    struct Case {
        const char* text;
        const char* shown;
        bool answered;
    };
    const Case cases[] = {
        {"路人 10:00\n\t我不在", "路人 10:00\n 我不在", false},
        {"路人\t10:00\n在吗\n\t!", "路人\t10:00\n在吗\n !", false},
        {"路人\t10:00\n在\t吗", "路人\t10:00\n在\t吗", true},
        {"路人 10:00\n在吗\n", "路人 10:00\n在吗\n", true},
    };
    for (const Case& c : cases) {
        Route(Short(M::kMail, OnlineNotice(44, c.text)));
        EXPECT_EQ(NoticeText(), c.shown) << c.text;
        EXPECT_EQ(Sent().size(), c.answered ? 2u : 1u) << c.text;
    }

    // A reply can never carry a second command.
    std::strcpy(reply.replies[0], "忙\r\nmail 1 x");
    Route(Short(M::kMail, OnlineNotice(44, "路人 10:00\n在吗")));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"mail 44 \t忙\\nmail 1 x\r\n", "mail\r\n"}));

    // After "删除" the reply stays empty until saved: nothing empty is sent.
    reply.DeleteReply();
    Route(Short(M::kMail, OnlineNotice(44, "路人 10:00\n在吗")));
    EXPECT_EQ(Sent(), std::vector<std::string>{"mail\r\n"});

    // From id 0, the system: announced in the corner and its mark lit, never answered
    // (it reads no mail, as the chat window writes it none).
    std::strcpy(reply.replies[0], "忙");
    game_->chat.newSystemMessage = 0;
    Route(Short(M::kMail, OnlineNotice(0, "系统 10:00\n维护")));
    EXPECT_EQ(game_->chat.newSystemMessage, 1);
    EXPECT_EQ(game_->windows.Get<NoticeWnd>().senderId, 0);
    EXPECT_NE(game_->windows.Find<SysMsgWnd>(), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"mail\r\n"});
}

TEST_F(MailDispatch, ASystemMessageGoesToTheGmTabAndTheCornerNotice) {
    Route(Short(M::kMail, Payload().u8(0).i32(0).text(Blank("2026-12-14 10:00:00", 19)).text(Blank("系统", 12)).text(
                              "今晚维护")));
    const std::vector<std::string> lines = SystemMessages(0);
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (const std::string& l : lines) all += l;
    EXPECT_NE(all.find("今晚维护"), std::string::npos) << all;
    EXPECT_EQ(game_->chat.newSystemMessage, 1);
    EXPECT_NE(NoticeText().find("2026-12-14 10:00:00"), std::string::npos);
    EXPECT_NE(NoticeText().find("今晚维护"), std::string::npos);
    EXPECT_TRUE(Sent().empty());

    // A zero inside the 31 header bytes ends the text there.
    Route(Short(M::kMail, Payload().u8(0).i32(0).field("10:00", 31).text("不显示")));
    EXPECT_EQ(NoticeText(), "\x1bY10:00");

    // Records cut before the whole sender id are refused, not read as from the system.
    game_->mail.waiting = 0;
    const size_t gm = SystemMessages(0).size();
    game_->windows.Get<NoticeWnd>().Show(false);
    for (int idBytes = 0; idBytes < 4; ++idBytes) {
        SCOPED_TRACE(idBytes);
        for (int sub : {0, 1, 255}) {
            Payload cut = Payload().u8(sub);
            for (int k = 0; k < idBytes; ++k) cut.u8(0);
            Route(Short(M::kMail, cut));
            EXPECT_EQ(SystemMessages(0).size(), gm);
            EXPECT_FALSE(game_->windows.Get<NoticeWnd>().IsVisible());
            EXPECT_TRUE(Sent().empty());
        }
    }
}

TEST_F(MailDispatch, PrivateMessagesReachTheContactsAndTheChatWindow) {
    AddFriend(11, "阿友");
    const struct {
        const char* what;
        Record record;
        int32_t contact;  // who keeps the line, -1 nobody
        bool asksAgain;
    } cases[] = {
        {"a friend, kind 0", Short(M::kMail, MailRecordBytes(0, 11, "阿友", "你好")), 11, false},
        {"a stranger, kind 1", Short(M::kMail, MailRecordBytes(1, 55, "路人", "在吗")), 55, true},
        {"the long form", Long(L::kMail, MailRecordBytes(0, 56, "过客", "长的")), 56, false},
        {"the system name", Short(M::kMail, MailRecordBytes(0, 77, "万事通", "提示")), 0, false},
        {"an id whose low byte is 0", Short(M::kMail, MailRecordBytes(0, 256, "葫芦主", "喂")), 256, false},
        {"id 0 with another name", Long(L::kMail, MailRecordBytes(1, 0, "假冒", "x")), -1, false},
        {"black-listed", Short(M::kMail, MailRecordBytes(1, 33, "坏人", "x")), -1, false},
    };
    Blacklist(33);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = c.contact >= 0 ? Unread(c.contact) : 0;
        const size_t strangers = C().strangers.size();
        Route(c.record);
        if (c.contact >= 0) {
            EXPECT_EQ(Unread(c.contact), before + 1);
            EXPECT_TRUE(MailButton());
        } else {
            EXPECT_EQ(C().strangers.size(), strangers) << "dropped";
        }
        EXPECT_EQ(Sent(), c.asksAgain ? std::vector<std::string>{"mail\r\n"} : std::vector<std::string>{});
    }
    // The line: name, time, a line break and the text without TABs and emote codes 88 to 99.
    Route(Short(M::kMail, MailRecordBytes(0, 57, "#91新人", "你\t好#88#12")));
    const int s = C().FindStrangerIndex(57);
    ASSERT_GE(s, 0);
    EXPECT_EQ(C().strangers[s]->unread.back(), "   新人 2026-12-14 10:00:00\n你好#12");

    // From the partner while the window shows him: both views, stored as read.
    ChatWnd& chat = Chat();
    chat.OpenWith(11, "阿友");
    const size_t read = C().friends[0]->read.size();
    const int lines = chat.conversation.LineCount();
    Route(Short(M::kMail, MailRecordBytes(0, 11, "阿友", "又来了")));
    EXPECT_EQ(C().friends[0]->read.size(), read + 1);
    EXPECT_GT(chat.conversation.LineCount(), lines);
    EXPECT_GT(chat.history.LineCount(), 0);
}

// The mail button, its flag and its blink agree: however the unread lines are read (the
// friend window's row or its "聊天", its pending entry) all three go; a bare notice puts
// all three up and a stranger's merge into the friends leaves it standing; the screen's
// reset after a lost connection takes it down.
TEST_F(MailDispatch, TheMailButtonFollowsTheUnreadLinesEverywhere) {
    ASSERT_TRUE(game_->hudButtons);
    auto expectButton = [&](bool up, int line = __builtin_LINE()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(game_->mail.flag, up ? 1 : 0) << "the blink";
        EXPECT_EQ(game_->hudButtons->mailNotice, up ? 1 : 0);
        EXPECT_EQ(game_->hudButtons->SecondaryShown(HudButtons::kMail), up);
    };
    AddFriend(11, "阿友");
    FriendWnd& friends = Friends();
    const struct {
        const char* what;
        int32_t sender;
        std::function<void()> read;
    } ways[] = {
        {"a stranger's row", 55,
         [&] {
             friends.SelectStrangerRow(C().FindStrangerIndex(55));
             friends.ChatWithStranger();
         }},
        {"a friend's chat entry", 11,
         [&] {
             friends.SelectFriendRow(C().FindFriendIndex(11));
             friends.ChatWithFriend();
         }},
        {"the pending entry", 55, [&] { friends.SelectPendingEntry(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        Chat().Show(false);
        Route(Short(M::kMail, MailRecordBytes(0, w.sender, "来信人", "在吗")));
        expectButton(true);
        w.read();
        EXPECT_TRUE(Chat().IsVisible());
        EXPECT_EQ(Chat().partnerId, w.sender);
        EXPECT_EQ(Unread(w.sender), 0u);
        expectButton(false);
    }

    // A bare notice while mail waits: the whole button, kept when a stranger with no
    // unread line becomes a friend.
    C().AddMessage(66, "路人", "早", true, social_->Chat());
    game_->mail.waiting = 1;
    Route(Short(M::kMail, {}));
    expectButton(true);
    Route(Short(M::kFriend, Payload().u8(1).i32(66).u8(0).u8(0).u8(1).u8(7).u16(30).text("刀客  ").text(
                                std::string(10, ' ')).field("路人", 19)));
    ASSERT_GE(C().FindFriendIndex(66), 0);
    expectButton(true);

    Chat().Show(false);
    Route(Short(M::kMail, MailRecordBytes(0, 55, "来信人", "还在吗")));
    expectButton(true);
    game_->ResetGameScreen();
    expectButton(false);
    EXPECT_EQ(game_->mail.forced, 0);
}

// Random records of both forms, whole or cut: the handlers read inside their buffers and
// every contact line stays within its bound.
TEST(MailRandom, RandomRecordsStayInBounds) {
    RandomRouting routing;
    WinGame game;
    TableSocialRequests social(game);
    g_WinGame = &game;
    HeroData hero{};
    g_HeroData = &hero;
    game.windows.Get<AutoReplyWnd>().ToggleSwitch();
    for (int round = 0; round < 3000; ++round) {
        const bool isLong = routing.Pick(3) == 0;
        const size_t payload = static_cast<size_t>(routing.Pick(isLong ? 900 : 120));
        FramedRecord r = FrameRecord(static_cast<uint8_t>(MessageType::kMail), payload, isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(routing.rng());
        if (!isLong && r.bytes.size() > 2 && routing.Pick(3) == 0) r.bytes[2] = 255;
        if (r.bodyAt + 5 <= r.end && routing.Pick(4) == 0) std::memset(&r.bytes[r.bodyAt + 1], 0, 4);
        RouteWholeOrCut(r.bytes, routing.rng);
        routing.DropSent();
    }
    game.windows.Get<FriendWnd>();
    for (const auto& s : game.stores.contacts.strangers)
        for (const std::string& line : s->unread) EXPECT_LE(line.size(), MessageHistory::kLineBytes);
    g_HeroData = nullptr;
    g_WinGame = nullptr;
    ActiveWindowStack().Clear();
}
