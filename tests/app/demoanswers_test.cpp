// The demo server's answers to the window commands no tour step sends, with the program's
// own command functions and wiring: a bag item carried to another cell or page moves there,
// and every other command finds its rule (the server's event names the rule taken).
#include <gtest/gtest.h>

#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "commands/mallcommands.h"

namespace {

// The login flow with the starting bag joined into its rule and nothing else played.
std::string ScriptWithBag() {
    std::string script = LoginScript();
    const std::string play = "play bag.script", joined = JoinedServerScript("bag.script");
    for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + joined.size()))
        script.replace(at, play.size(), joined);
    return WithoutPlays(script);
}

class DemoAnswers : public ProgramWithServer {
protected:
    DemoAnswers() : ProgramWithServer(ScriptWithBag()) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_WinGame->bag && IndexOf(0x1389) == 0; })) << server.Log();
    }
    int IndexOf(int32_t id) const {
        for (int i = 0; i < Bag::kSlots; ++i)
            if (g_WinGame->bag->GetItemId(i) == id) return i;
        return -1;
    }
};

}  // namespace

// 小还丹 (first cell) carried to the twelfth cell, then onto the second page's tab: the
// server's swaps put it there, and 回气散 of the second cell stays where it was.
TEST_F(DemoAnswers, ABagItemMovesToTheCellAndThePageItWasCarriedTo) {
    Enter();
    const int other = IndexOf(0x138a);
    SendMoveItem(0x1389, 12);
    ASSERT_TRUE(Pump([&] { return IndexOf(0x1389) == 11; })) << server.Log();
    EXPECT_EQ(IndexOf(0x138a), other);
    SendMoveItemToPage(0x1389, 2);
    ASSERT_TRUE(Pump([&] { return IndexOf(0x1389) >= 24 && IndexOf(0x1389) < 48; })) << server.Log();
    EXPECT_EQ(g_WinGame->bag->GetItemId(11), 0) << "the twelfth cell is empty again";
}

TEST_F(DemoAnswers, EveryOtherWindowCommandIsAnswered) {
    Enter();
    struct Case {
        void (*send)();
        const char* event;
    };
    const Case cases[] = {
        {[] { SendMail(2002, "hi"); }, "E mail sent 2002"},
        {[] { SendFriendSearch(7777); }, "E found nobody 7777"},
        {[] { SendTribeInvite(2001); }, "E tribe invite 2001"},
        {[] { SendTribeInvite(2002); }, "E tribe invite 2002"},
        {[] { SendClearKey(5); }, "E hotkey 5 cleared"},
        {[] { SendUseItemOnPlayer(0x1389, 2002); }, "E used 1389 for 2002"},
        {[] { SendRepairItem(true, 0xc9e, 0x13a7); }, "E repair cost 13a7#"},
        {[] { SendRepairAll(true, 0xc9e); }, "E repair all cost"},
        {[] { SendLotteryStart(); }, "E lottery result"},
        {[] { SendMakeRateQuery(0x1389, 0, 0x138a); }, "E make rate 1389# 0# 138a#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        c.send();
        EXPECT_TRUE(WaitEvent(c.event)) << server.Log();
    }
    EXPECT_EQ(server.Log().find("rule failed"), std::string::npos) << server.Log();
}
