// The demo server's answers around the player search, with the program's own wiring: a
// black-list request whose name field was emptied is answered with the player's name, and
// the party call names the roster's leader.
#include <gtest/gtest.h>

#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "ui/chatlog.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"

namespace {

class DemoFind : public ProgramWithServer {
protected:
    DemoFind() : ProgramWithServer(LoginScriptWithoutPlays()) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible(); })) << server.Log();
    }
    Contacts& Friends() {
        g_WinGame->windows.Get<FriendWnd>();
        return g_WinGame->stores.contacts;
    }
    std::string BlackName(int32_t id) {
        for (const BlacklistEntry& b : Friends().blacklist)
            if (b.id == id) return b.name;
        return "-";
    }
    bool ChatHas(const std::string& text) const {
        for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// The search in black-list mode with the name field emptied sends no name; the server's
// 32/1 still names the player (阿飞 for the scripted 5088, a made-up name for others).
TEST_F(DemoFind, ABlackListRequestWithoutANameIsAnswered) {
    Enter();
    Friends();
    struct Case {
        int32_t id;
        std::string name;
    };
    for (const Case& c : {Case{5088, "阿飞"}, Case{7777, "玩家7777"}}) {
        SCOPED_TRACE(c.id);
        FindWnd& find = g_WinGame->windows.Get<FindWnd>();
        find.OpenWithMode(FindWnd::kBlacklist);
        find.SetResult(c.id, "某人");
        find.nameBox.Clear();
        find.OnConfirm();
        ASSERT_TRUE(Pump([&] { return BlackName(c.id) == c.name; })) << server.Log();
        EXPECT_TRUE(ServerGot("black + " + std::to_string(c.id) + " ")) << server.Log();
    }
}

// "集合" in the chat brings the leader's call, naming the roster's leader 阿明.
TEST_F(DemoFind, ThePartyCallNamesTheLeader) {
    Enter();
    SendChannelChat(ChatChannel::kSay, "大家集合");
    ASSERT_TRUE(Pump([&] { return ChatHas("队长阿明"); })) << server.Log();
    EXPECT_FALSE(ChatHas("队长阿飞"));
}
