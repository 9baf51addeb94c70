// The demo's friend answers (login.script's friend rules with friends.script and
// mail.script): a request for a contact of the demo comes back as that contact's own
// record, a befriended stranger brings his name and lines, the notice bell turns both ways,
// and a refresh lists every demo friend. Played without its pauses, friendmoves.script
// leaves 阿明 marked and first, 小梅 offline and last.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "support/demoscript.h"
#include "ui/chatlog.h"
#include "wnd/social/friendwnd.h"

namespace {

std::string DemoFriendsDemoScript() {
    std::string script = ReadServerScript("login.script");
    for (const char* name : {"friends.script", "mail.script", "friendmoves.script"}) {
        const std::string play = std::string("play ") + name, with = JoinedServerScript(name);
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    }
    return WithoutPlays(script);
}

class DemoFriends : public ProgramWithServer {
protected:
    DemoFriends() : ProgramWithServer(DemoFriendsDemoScript()) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && Friends().IsFriend(3001) && Friends().IsStranger(3002); }))
            << server.Log();
    }
    bool ChatHas(const std::string& text) const {
        for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
    Contacts& Friends() {
        g_WinGame->windows.Get<FriendWnd>();
        return g_WinGame->stores.contacts;
    }
    const FriendEntry* Friend(int32_t id) { return Friends().FriendAt(Friends().FindFriendIndex(id)); }
    bool Named(int32_t id, const char* name) {
        const FriendEntry* f = Friend(id);
        return f != nullptr && std::strcmp(f->name, ToDisplayText(name)) == 0;
    }
    bool Notify(int32_t id, int on) {
        const FriendEntry* f = Friend(id);
        return f != nullptr && f->notify == on;
    }
};

}  // namespace

TEST_F(DemoFriends, RequestsForDemoContactsKeepTheirOwnRecords) {
    Enter();
    // Wait for the last of the moves (3001 unmarked) rather than a list shape an earlier
    // move already gives: the records may arrive over several frames.
    ASSERT_TRUE(Pump([&] {
        return Friends().FindFriendIndex(2002) == 2 && Friend(2002)->online == 0 && Friend(2001)->mark == 1 &&
               Friend(3001)->mark == 0;
    })) << server.Log();
    EXPECT_EQ(Friends().FindFriendIndex(2001), 0);
    // 刷新资料 on 阿明 and on 阿秀: still themselves.
    SendFriendAdd(2001);
    SendFriendAdd(3001);
    ASSERT_TRUE(WaitEvent("E friend update 3001")) << server.Log();
    ASSERT_TRUE(Pump([&] { return Named(2001, "阿明") && Named(3001, "阿秀") && Friend(2001)->level == 45; }))
        << server.Log();
    // The stranger befriended keeps his name and brings his two lines.
    SendFriendAdd(3002);
    // The record and the online notice (70/9) may come in different frames.
    ASSERT_TRUE(Pump([&] { return Named(3002, "路人甲") && Friend(3002)->online == 1; })) << server.Log();
    EXPECT_FALSE(Friends().IsStranger(3002));
    EXPECT_FALSE(Friend(3002)->read.empty());
}

TEST_F(DemoFriends, TheNoticeBellTurnsAndARefreshListsEveryFriend) {
    Enter();
    ASSERT_TRUE(Notify(2001, 1) && Notify(2002, 0));
    SendFriendNotify(2001, false);
    SendFriendNotify(2002, true);
    ASSERT_TRUE(Pump([&] { return Notify(2001, 0) && Notify(2002, 1); })) << server.Log();
    Friends().RemoveFriend(3001);
    SendFriendRefresh();
    ASSERT_TRUE(Pump([&] { return Named(3001, "阿秀"); })) << server.Log();
    EXPECT_TRUE(Named(2001, "阿明") && Named(2002, "小梅"));
}

// 阿明 writes first, unasked: his whisper reaches the chat display with his name as a link,
// and he becomes the one the chat line's whisper mode answers.
TEST_F(DemoFriends, TheFriendWhispersFirstAfterLogin) {
    Enter();
    ASSERT_TRUE(Pump([&] { return ChatHas("对你说：你上线啦！我在城东，有空一起去南郊？"); })) << server.Log();
    EXPECT_TRUE(ChatHas("[阿明]"));
    EXPECT_STREQ(g_HeroData->whisperName, "[阿明]");
    EXPECT_EQ(g_HeroData->whisperNumber, 2001);
    EXPECT_TRUE(WaitEvent("E friend whispered 2001")) << server.Log();
}
