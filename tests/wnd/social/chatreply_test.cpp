// The chat window's line sending, history view and buttons, and the auto-reply window with
// its reply file: what goes out, what the views and histories keep, what the file holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/profile.h"
#include "support/socialrequestsfake.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "ui/inputfocus.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"

namespace {

class ChatAndReply : public ::testing::Test {
protected:
    void SetUp() override {
        {
            ScopedCwd game(ZV_GAME_DIR);
            game_ = std::make_unique<WinGame>();
            social_ = std::make_unique<TableSocialRequests>(*game_);
        }
        g_WinGame = game_.get();
        std::strcpy(hero_.name, "我");
        hero_.heroNumber = 1234;
        g_HeroData = &hero_;
        SentCommandLines().clear();
    }
    void TearDown() override {
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
    }
    FriendWnd& Friends() { return game_->windows.Get<FriendWnd>(); }
    ChatWnd& Chat() { return game_->windows.Get<ChatWnd>(); }
    AutoReplyWnd& Reply() { return game_->windows.Get<AutoReplyWnd>(); }
    FriendEntry& AddFriend(int32_t id, const char* name) {
        game_->stores.contacts.friends.push_back(std::make_unique<FriendEntry>(id, name));
        return *game_->stores.contacts.friends.back();
    }
    static std::string ViewText(const MessageLogBox& view) {
        std::string all;
        for (int k = 0; k < view.LineCount(); ++k) all += view.HeldLine(k);
        return all;
    }
    std::string File() {
        std::ifstream in(dir_.path() / "txt" / "1234_re.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Press(ImageButton* b) {
        ASSERT_NE(b, nullptr);
        b->click(b->clickUser);
    }

    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
    HeroData hero_{};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

}  // namespace

TEST_F(ChatAndReply, SendLineSanitisesCutsAndEchoesTheWholeInput) {
    // Typed key by key: the box keeps what it takes of 1280 bytes.
    const std::string big(1280, 'x');
    const struct {
        const char* what;
        int32_t partner;
        std::string typed;
        std::string sent;  // "" none
    } cases[] = {
        {"line breaks", 9, "一\r\n二\n三", "mail 9 一\\n二\\n三\r\n"},
        {"other control bytes", 9, std::string("a\x01" "b\x7f" "c\x1b" "Yd"), "mail 9 abcYd\r\n"},
        {"a double-byte character at byte 256", 9, std::string(255, 'a') + "中", "mail 9 " + std::string(255, 'a') + "\r\n"},
        {"the system contact", 0, "你好", ""},
        {"1280 bytes typed", 9, big, "mail 9 " + big.substr(0, 256) + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChatWnd& chat = Chat();
        chat.ClearViews();
        chat.partnerId = c.partner;
        if (c.typed.size() < MultiLineEditBox::kTextSize) {
            chat.input.SetText(c.typed.c_str());
        } else {
            chat.input.SetText("");
            chat.input.focus = 1;
            for (unsigned char ch : c.typed) chat.input.OnChar(ch, 0);
            EXPECT_EQ(chat.input.GetText(), c.typed.substr(0, MultiLineEditBox::kTypedMax));
        }
        const std::string held = chat.input.GetText();
        chat.SendLine();
        EXPECT_EQ(SentCommandLines(), c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
        SentCommandLines().clear();
        EXPECT_EQ(chat.input.Length(), 0);
        // The echo holds the whole input, in both views.
        std::string flat = held;
        std::erase(flat, '\n');
        std::string conv = ViewText(chat.conversation), hist = ViewText(chat.history);
        std::erase(conv, '\n');
        std::erase(hist, '\n');
        EXPECT_NE(conv.find(flat.substr(flat.size() > 40 ? flat.size() - 40 : 0)), std::string::npos);
        EXPECT_NE(hist.find(flat.substr(0, 40)), std::string::npos);
    }
    // The contact keeps the own header and as much of the input as a line holds.
    FriendEntry& f = AddFriend(9, "阿友");
    Chat().partnerId = 9;
    Chat().input.SetText(big.c_str());
    Chat().SendLine();
    ASSERT_EQ(f.read.size(), 1u);
    EXPECT_EQ(f.read[0].rfind("我 ", 0), 0u);
    EXPECT_EQ(f.read[0].size(), MessageHistory::kLineBytes);
}

TEST_F(ChatAndReply, TheHistoryShowsThePartnersReadLinesBelowTheWindow) {
    FriendEntry& a = AddFriend(9, "阿友");
    a.AddRead("旧话一");
    a.AddRead("旧话二");
    FriendEntry& b = AddFriend(10, "阿二");
    b.AddRead("别人的话");
    ChatWnd& chat = Chat();
    const int back = chat.height;
    chat.OpenWith(9, "阿友");
    const int top = chat.y;
    Press(chat.ButtonOf(ChatWnd::kHistory));
    EXPECT_EQ(chat.historyShown, 1);
    EXPECT_GT(chat.height, back);
    EXPECT_LE(chat.y + chat.height, 600) << "the panel's last line on the screen";
    EXPECT_GE(chat.y, 0);
    EXPECT_EQ(chat.historyContact, 9);
    EXPECT_NE(ViewText(chat.history).find("旧话二"), std::string::npos);
    Press(chat.ButtonOf(ChatWnd::kHistory));
    EXPECT_EQ(chat.historyShown, 0);
    EXPECT_EQ(chat.height, back);
    EXPECT_EQ(chat.y, top) << "back where it stood";
    // High enough already: the window stays where it is.
    chat.y = 20;
    chat.ToggleHistory(true);
    EXPECT_EQ(chat.y, 20);
    chat.ToggleHistory(false);
    EXPECT_EQ(chat.y, 20);

    // Another partner: the history is filled anew when shown.
    chat.OpenWith(10, "阿二");
    chat.ToggleHistory(true);
    EXPECT_EQ(chat.historyContact, 10);
    EXPECT_EQ(ViewText(chat.history).find("旧话"), std::string::npos);
    EXPECT_NE(ViewText(chat.history).find("别人的话"), std::string::npos);

    // The add-friend and auto-reply buttons.
    Press(chat.ButtonOf(ChatWnd::kAddFriend));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"friend + 10\r\n"});
    Press(chat.ButtonOf(ChatWnd::kAutoReply));
    ASSERT_NE(game_->windows.Find<AutoReplyWnd>(), nullptr);
    EXPECT_TRUE(Reply().IsVisible());
    Press(chat.ButtonOf(ChatWnd::kAutoReply));
    EXPECT_FALSE(Reply().IsVisible());
    // A right click off the buttons closes the window; the conversation stays.
    chat.OnRButtonDown(0, static_cast<PackedPoint>((chat.x + 100) | ((chat.y + 100) << 16)));
    EXPECT_FALSE(chat.IsVisible());
    EXPECT_EQ(chat.partnerId, 10);
}

TEST_F(ChatAndReply, TheReplyFileIsReadAtTheFirstShowingAndReplacedWhole) {
    // No file: the default texts, sent once the switch is on.
    AutoReplyWnd& reply = Reply();
    EXPECT_EQ(reply.ReplyToSend(), nullptr);
    reply.Show(true);
    EXPECT_EQ(reply.loadPending, 0);
    Press(reply.ButtonOf(AutoReplyWnd::kSwitch));
    ASSERT_NE(reply.ReplyToSend(), nullptr);
    EXPECT_STREQ(reply.ReplyToSend(), "对不起,我很忙");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "txt")) << "reading makes nothing";

    // A missing folder is made; all ten keys are written; a line break is kept as "\n".
    reply.input.SetText("开会中\n稍后回复");
    EXPECT_TRUE(reply.Save());
    EXPECT_STREQ(reply.replies[0], "开会中\\n稍后回复");
    const std::string file = File();
    for (int n = 1; n <= 10; ++n) EXPECT_NE(file.find("ANSWER" + std::to_string(n) + "="), std::string::npos) << n;
    EXPECT_NE(file.find("ANSWER1=开会中\\n稍后回复"), std::string::npos) << file;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "txt" / "1234_re.txt.tmp"));
}

TEST_F(ChatAndReply, AFileWithOneKeyLeavesTheOtherRepliesEmpty) {
    std::filesystem::create_directories(dir_.path() / "txt");
    std::ofstream(dir_.path() / "txt" / "1234_re.txt") << "[AUTO]\nANSWER1=在外面\x01\r\nOTHER=1\n";
    AutoReplyWnd& reply = Reply();
    reply.Show(true);
    EXPECT_STREQ(reply.replies[0], "在外面") << "no control byte survives";
    for (int n = 1; n < 10; ++n) EXPECT_STREQ(reply.replies[n], "") << n;
    EXPECT_STREQ(reply.input.GetText(), "对不起,我很忙") << "the box is not refreshed";

    // Read once: a later change of the file is not seen.
    reply.Show(false);
    std::ofstream(dir_.path() / "txt" / "1234_re.txt") << "[AUTO]\nANSWER1=changed\n";
    reply.Show(true);
    EXPECT_STREQ(reply.replies[0], "在外面");

    // Saving keeps the other lines of the file and writes the ten keys.
    std::ofstream(dir_.path() / "txt" / "1234_re.txt") << "[AUTO]\nANSWER1=x\nOTHER=1\n";
    reply.input.SetText("新的");
    ASSERT_TRUE(reply.Save());
    char value[64];
    GetPrivateProfileStringA("AUTO", "ANSWER1", "", value, sizeof value, "\\txt\\1234_re.txt");
    EXPECT_STREQ(value, "新的");
    GetPrivateProfileStringA("AUTO", "OTHER", "", value, sizeof value, "\\txt\\1234_re.txt");
    EXPECT_STREQ(value, "1");
    GetPrivateProfileStringA("AUTO", "ANSWER10", "?", value, sizeof value, "\\txt\\1234_re.txt");
    EXPECT_STREQ(value, "");

    // Delete: the reply empties, the box shows the default text.
    Press(reply.ButtonOf(AutoReplyWnd::kDelete));
    EXPECT_STREQ(reply.replies[0], "");
    EXPECT_STREQ(reply.input.GetText(), "对不起,我很忙");
}

TEST_F(ChatAndReply, AFailedSaveShowsANoticeAndKeepsTheOldFile) {
    // "txt" is a file: no folder can be made there.
    std::ofstream(dir_.path() / "txt") << "not a folder";
    AutoReplyWnd& reply = Reply();
    reply.Show(true);
    reply.input.SetText("x");
    EXPECT_FALSE(reply.Save());
    EXPECT_EQ(ShownNotice(), "自动回复保存失败");
    EXPECT_STREQ(reply.replies[0], "x") << "kept for this run";
}

// A save killed half-way leaves its temporary beside the file: the next save never takes
// it as its base, and the showing and the save remove those of ended processes (and the
// plain name earlier versions used); a running writer's stays.
TEST_F(ChatAndReply, TemporariesOfKilledSavesAreNeitherReadNorKept) {
    const std::filesystem::path txt = dir_.path() / "txt";
    std::filesystem::create_directories(txt);
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string live = ".1234_re.txt.tmp" + std::to_string(getppid()) + "_0";
    const std::string stale = "[AUTO]\nANSWER1=stale\n[JUNK]\nX=1\n";
    auto leave = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) std::ofstream(txt / name) << stale;
    };
    auto left = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(txt)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    leave({"1234_re.txt.tmp", ".1234_re.txt.tmp" + std::to_string(ended) + "_1", live});
    AutoReplyWnd& reply = Reply();
    reply.Show(true);
    EXPECT_STREQ(reply.replies[0], "对不起,我很忙") << "no temporary is read";
    EXPECT_EQ(left(), std::vector<std::string>{live});

    // Left again between the showing and the save (no file yet).
    leave({"1234_re.txt.tmp", ".1234_re.txt.tmp" + std::to_string(ended) + "_2",
           "..1234_re.txt.tmp" + std::to_string(ended) + "_2.tmp" + std::to_string(ended) + "_0"});
    reply.input.SetText("新的");
    ASSERT_TRUE(reply.Save());
    EXPECT_EQ(File().find("JUNK"), std::string::npos) << File();
    EXPECT_EQ(File().find("stale"), std::string::npos) << File();
    EXPECT_EQ(left(), (std::vector<std::string>{live, "1234_re.txt"}));
}

// Random reply files: the reader keeps every reply inside its buffer, free of control
// bytes, whatever the file holds.
TEST_F(ChatAndReply, RandomReplyFilesStayInBounds) {
    std::mt19937 rng(20261214);
    std::filesystem::create_directories(dir_.path() / "txt");
    TestWindowContext context;
    for (int round = 0; round < 200; ++round) {
        std::string text = "[AUTO]\n";
        const int lines = static_cast<int>(rng() % 14);
        for (int l = 0; l < lines; ++l) {
            if (rng() % 3 != 0) text += "ANSWER" + std::to_string(1 + rng() % 11) + "=";
            const int n = static_cast<int>(rng() % 400);
            for (int k = 0; k < n; ++k) text += static_cast<char>(rng() % 3 == 0 ? rng() % 32 : rng() % 256);
            text += '\n';
        }
        std::ofstream(dir_.path() / "txt" / "1234_re.txt", std::ios::binary | std::ios::trunc) << text;
        AutoReplyWnd reply(context.context);
        reply.Load();
        for (const auto& r : reply.replies) {
            const size_t len = strnlen(r, sizeof r);
            ASSERT_LT(len, sizeof r);
            for (size_t i = 0; i < len; ++i) {
                const uint8_t c = static_cast<uint8_t>(r[i]);
                ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "control byte " << int(c);
            }
        }
    }
}

// The buttons of both windows lie inside their window and none covers another, so every
// label is seen whole and each press reaches the button drawn there.
TEST_F(ChatAndReply, TheButtonsStandInsideTheirWindowsWithoutOverlapping) {
    struct Box {
        const char* name;
        const WidgetRect* rect;
    };
    auto check = [](const std::vector<Box>& boxes, int width, int height) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const WidgetRect& a = *boxes[i].rect;
            SCOPED_TRACE(boxes[i].name);
            ASSERT_GT(a.width, 0);
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.width, width);
            EXPECT_LE(a.y + a.height, height);
            for (size_t k = i + 1; k < boxes.size(); ++k) {
                const WidgetRect& b = *boxes[k].rect;
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << "covers " << boxes[k].name;
            }
        }
    };
    ChatWnd& chat = Chat();
    std::vector<Box> chatButtons;
    const char* chatNames[] = {"auto-reply", "history", "close", "send", "close mark", "add friend"};
    for (int b = 0; b < ChatWnd::kButtons; ++b)
        chatButtons.push_back({chatNames[b], &chat.ButtonOf(static_cast<ChatWnd::Button>(b))->rect});
    check(chatButtons, chat.width, chat.height);
    AutoReplyWnd& reply = Reply();
    std::vector<Box> replyButtons;
    const char* replyNames[] = {"delete", "save", "close", "switch"};
    for (int b = 0; b < AutoReplyWnd::kButtons; ++b)
        replyButtons.push_back({replyNames[b], &reply.ButtonOf(static_cast<AutoReplyWnd::Button>(b))->rect});
    check(replyButtons, reply.width, reply.height);
}
