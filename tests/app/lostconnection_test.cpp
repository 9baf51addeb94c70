// A lost connection in the middle of play, with the demo's contacts, stall, party and every
// trade, social and guide window open: the program goes back to the server list, each
// window is left as its own reset says (hidden, emptied or kept), the stall lets go of the
// bag and of the hero's sign, and the auto reply stays on for the next session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "game/bag.h"
#include "game/wingame.h"
#include "gamescreen/windowclasses.h"
#include "model/teamroster.h"
#include "screens/serverwnd.h"
#include "support/demoscript.h"
#include "support/traderecords.h"
#include "ui/gamewindow.h"

namespace {

// Builds the server script in two passes: each "play" of the five listed scripts gives way to that
// script's own text, then WithoutPlays deals with the plays still left. The demo's bag, stall,
// contacts and mail data thus arrive as part of the one script the fixture hands to the test
// server.
std::string LostConnectionDemoScript() {
    std::string script = ReadServerScript("login.script");
    for (const char* name : {"bag.script", "stall.script", "friends.script", "mail.script", "hud.script"}) {
        const std::string play = std::string("play ") + name, with = JoinedServerScript(name);
        // The search resumes behind the text just put in, at + with.size(), so an inserted script
        // that mentions its own "play" line is not expanded again and the loop ends.
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    }
    // Has to come last: run before the loop, it would take away the very "play" lines the loop
    // looks for.
    return WithoutPlays(script);
}

// Every window of the trade, social and guide sets that the session can open; the
// master, election and gourd windows are left to their own tests.
template <class... W>
struct WindowList {
    // The fold over the comma operator shows the windows one after the other, in the order of the
    // type list.
    static void OpenAll(GameWindowTable& t) { (t.Get<W>().Show(true), ...); }
    // Find gives a pointer that can be null for a window the table does not hold, and the loops in
    // the test use it unchecked, so OpenAll has to run before this.
    static std::vector<std::pair<const char*, GameWindowBase*>> All(GameWindowTable& t) {
        return {{GameScreenWindowName(WindowClassIdOf<W>()), t.Find<W>()}...};
    }
};
using SessionWindows =
    WindowList<ItemWnd, ShopWnd, ItemMallWnd, DistributeWnd, DiceWnd, ExchangeWnd, PawnWnd, StallWnd, GiveWnd,
               RepairWnd, StealWnd, ConsignWnd, MakeWnd, DecompoundWnd, EquipRefineWnd, SparCompoundWnd, CompoundWnd,
               LifeCsWnd, LifeMakeWnd, MetCompWnd, LotteryWnd, FriendWnd, ChatWnd, FindWnd, AutoReplyWnd,
               FindFriendWnd, OrgWnd, LookOrgWnd, LookOrgTravelWnd, CheckOrgStateWnd, OrgStateWnd, SysMsgWnd,
               OnLineMsgWnd, GmHelpWnd, TalkWnd, QuestWnd, AnswerWnd, TipsWnd, TakeTaskWnd, HelpWnd, NpcFindWnd,
               BookWnd>;

// Adds to the server fixture a way into play and a way out of it: a test calls Enter, fills the
// windows, calls Drop and then looks at what is left.
class LostConnection : public ProgramWithServer {
protected:
    LostConnection() : ProgramWithServer(LostConnectionDemoScript()) {}

    // Reads g_WinGame at each call, which SetUp creates and TearDown deletes, so it is usable only
    // between the two.
    GameWindowTable& Windows() { return g_WinGame->windows; }
    // A visible game screen is not enough: the wait also covers contact 2001 and a member in
    // roster slot 1, because the server's records arrive over several receive steps and the tests
    // need them in place.
    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] {
            return g_WinGame->IsVisible() && g_WinGame->stores.contacts.IsFriend(2001) &&
                   g_WinGame->roster.memberId[1] != 0;
        })) << server.Log();
    }
    // The server closes the connection and the client notices while Pump runs its receive step.
    // Both conditions are awaited, the stop flag and the hidden game screen, so the checks that
    // follow see the finished switch and not a state halfway.
    void Drop() {
        ASSERT_TRUE(server.Command("close"));
        ASSERT_TRUE(Pump([&] { return NetStopFlag.load() == 1 && !g_WinGame->IsVisible(); })) << server.Log();
    }
};

}  // namespace

TEST_F(LostConnection, EveryWindowResetsAsItsOwnRulesSayAndTheServerListComesBack) {
    Enter();
    GameWindowTable& w = Windows();

    // The stall opens and puts the bag's first item on sale: its slot is locked.
    SendOpenStall();
    // The request travels to the server and back, so the store is open only after some receive
    // steps.
    ASSERT_TRUE(Pump([&] { return g_WinGame->stores.stall.IsOpen(); })) << server.Log();
    StallWnd& stall = w.Get<StallWnd>();
    // An empty first slot (item id 0) would leave nothing to put on sale, so the test stops here
    // in that case.
    const int32_t firstItem = g_WinGame->bag->slots[0].itemId;
    ASSERT_NE(firstItem, 0);
    // OnPriceOk takes no arguments and works from the window's state, so the row and the price are
    // set before it.
    stall.selectedItemRow = 0;
    stall.priceBox.SetText("500");
    stall.OnPriceOk();
    // Bit 0 of the slot's flags is the sale lock. It is masked out because other bits may be set
    // as well: flags of 5 give 5 & 1 = 1, locked, and flags of 4 give 0.
    ASSERT_TRUE(Pump([&] { return (g_WinGame->bag->slots[0].flags & 1) != 0; })) << server.Log();
    ASSERT_EQ(OwnPerson->shopflag, 1);

    // Something in every list that keeps one.
    AutoReplyWnd& autoReply = w.Get<AutoReplyWnd>();
    autoReply.active = 1;
    std::snprintf(autoReply.replies[0], sizeof autoReply.replies[0], "%s", "稍后回复");
    ChatWnd& chat = w.Get<ChatWnd>();
    chat.OpenWith(2001, "阿明");
    chat.AppendConversation(2001, "阿明", "你好");
    chat.AppendHistory(2001, "阿明", "你好");
    SysMsgWnd& sys = w.Get<SysMsgWnd>();
    sys.AddNotice("公告一");
    sys.AddMessage(1, "世界消息");
    // Any tab but the first will do; otherwise the later check for tab 0 would hold without a
    // reset.
    sys.SetCurrentTab(3);
    OnLineMsgWnd& bulletin = w.Get<OnLineMsgWnd>();
    bulletin.SetText("今日公告");
    TalkWnd& talk = w.Get<TalkWnd>();
    talk.SetDialogue("欢迎光临");
    // Away from the home position 180, 255, so that the return to it shows.
    talk.x = 20;
    talk.y = 20;
    AnswerWnd& answer = w.Get<AnswerWnd>();
    answer.history[0] = 5088;
    answer.historyWrite = 1;
    w.Get<ExchangeWnd>();
    KnowPartner(g_WinGame->stores.trade, 88, "阿明");
    // Set by hand to a value that must survive the drop, unlike the lists around it.
    w.Get<CheckOrgStateWnd>().rowCount = 2;
    // Lists that were empty from the start would make the later "contacts emptied" check pass
    // without proving anything.
    ASSERT_GT(g_WinGame->stores.contacts.friends.size(), 0u);
    ASSERT_GT(g_WinGame->stores.contacts.blacklist.size(), 0u);

    SessionWindows::OpenAll(w);
    // Confirms the starting state, since a window that never opened would also count as hidden
    // after the drop.
    for (auto& [name, window] : SessionWindows::All(w)) ASSERT_TRUE(window->IsVisible()) << name;
    ASSERT_GT(ActiveWindowStack().count, 5);

    // The references taken above are used again after this call, so the reset has to work on the
    // same window objects and must not replace them.
    Drop();

    // The start screens are back on the server list, the game screen is gone.
    ASSERT_NE(g_LoginScreens.server, nullptr);
    EXPECT_TRUE(g_LoginScreens.server->IsVisible());
    EXPECT_FALSE(g_WinGame->IsVisible());

    // Every window is hidden, the same object as before, and out of the stack but for the
    // others bar.
    for (auto& [name, window] : SessionWindows::All(w)) {
        EXPECT_FALSE(window->IsVisible()) << name;
        // Only the entries below count belong to the stack, so the scan stops there.
        for (int i = 0; i < ActiveWindowStack().count; ++i) EXPECT_NE(ActiveWindowStack().entries[i], window) << name;
    }

    // What each window's own reset leaves.
    struct Kept {
        const char* what;
        // A function and not a plain bool, so each condition is evaluated in the loop at the end,
        // with its label at hand for the failure message.
        std::function<bool()> holds;
    };
    const Kept kept[] = {
        {"stall closed and empty", [&] { const StallStore& kept = g_WinGame->stores.stall;
             return !kept.IsOpen() && kept.Item(0).itemId == 0 && kept.Income() == 0; }},
        {"stall's bag slots unlocked", [&] {
             // Looks at every slot, not just the one put on sale, and fails at the first lock bit
             // still set.
             for (int k = 0; k < Bag::kSlots; ++k)
                 if ((g_WinGame->bag->slots[k].flags & 1) != 0) return false;
             return true;
         }},
        {"no stall sign over the hero", [&] { return OwnPerson->shopflag == 0 && g_HeroData->stallOpen == 0; }},
        {"auto reply kept on with its text",
         [&] { return autoReply.active == 1 && std::strcmp(autoReply.replies[0], "稍后回复") == 0; }},
        {"contacts emptied", [&] {
             const Contacts& f = g_WinGame->stores.contacts;
             // Row -1 means that no friend is selected; a kept row would point into a list that is
             // now empty.
             return f.friends.empty() && f.strangers.empty() && f.blacklist.empty() &&
                    w.Get<FriendWnd>().SelectedFriendRow() == -1;
         }},
        {"chat without partner or lines", [&] {
             return chat.partnerId == 0 && chat.conversation.LineCount() == 0 && chat.history.LineCount() == 0 &&
                    chat.historyShown == 0;
         }},
        {"system messages emptied, first tab", [&] {
             // Notices and messages may lie in different tabs, so each tab from 0 to kTabs - 1 has
             // to be empty.
             for (int t = 0; t < SysMsgWnd::kTabs; ++t)
                 if (!sys.Lines(t).empty()) return false;
             return sys.CurrentTab() == 0;
         }},
        {"bulletin keeps its text", [&] { return bulletin.text.LineCount() > 0; }},
        {"dialogue home and empty", [&] { return talk.x == 180 && talk.y == 255 && talk.Body()[0] == 0; }},
        {"prompt history emptied", [&] { return answer.history[0] == 0 && answer.historyWrite == 0; }},
        {"trade forgets its partner", [&] { return g_WinGame->stores.trade.PartnerName()[0] == 0; }},
        {"tribe table keeps its rows", [&] { return w.Get<CheckOrgStateWnd>().rowCount == 2; }},
        {"party roster emptied", [&] {
             for (int s = 0; s < TeamRoster::kSlots; ++s)
                 if (g_WinGame->roster.memberId[s] != 0) return false;
             return true;
         }},
    };
    // EXPECT and not ASSERT: one window that breaks its rule does not hide the results of the
    // others.
    for (const Kept& k : kept) EXPECT_TRUE(k.holds()) << k.what;
}

// The master's windows hold the session's relations, minutes and merit: after a lost
// connection the next login (perhaps another character) starts them empty.
TEST_F(LostConnection, TheSeparationRewardAndMeritWindowsForgetTheSession) {
    Enter();
    GameWindowTable& w = Windows();
    UnchainRelationWnd& unchain = w.Get<UnchainRelationWnd>();
    // Adds apprentices 4100, 4101 and 4102 under master 1001, straight into the store and without
    // the server.
    for (int k = 0; k < 3; ++k) {
        RelationEntry relation;
        relation.apprenticeId = 4100 + k;
        relation.masterId = 1001;
        std::snprintf(relation.apprenticeName, sizeof relation.apprenticeName, "徒弟%d", k);
        g_WinGame->stores.relations.AddRelation(relation);
    }
    // Index 2 is the last of the three relations. Both this and the top row differ from their
    // reset values, -1 and 0, so the reset is visible.
    unchain.selected = 2;
    unchain.topRow = 1;
    ApprenticeRewardWnd& reward = w.Get<ApprenticeRewardWnd>();
    reward.minutes = 90;
    reward.upgradeContribution = 12000;
    reward.minutesBox.SetText("30");
    // The button pointer may be null, so its state is set only when it exists.
    if (reward.claimButton) reward.claimButton->state = kButtonNormal;
    MeritWnd& merit = w.Get<MeritWnd>();
    // Both values are nonzero, so the zeros expected after the drop can come only from a reset.
    merit.SetValues(40, 3);
    merit.meritBox.SetText("10");
    unchain.Show(true);
    reward.Show(true);
    merit.Show(true);

    Drop();

    struct Expect {
        const char* what;
        std::function<bool()> holds;
    };
    // The lambdas hold references to the three windows and read them only in the loop below, after
    // the drop.
    const Expect expects[] = {
        {"separation window hidden", [&] { return !unchain.IsVisible(); }},
        {"every relation cleared", [&] { return unchain.FilledCount() == 0 && unchain.RelationAt(2).apprenticeId == 0; }},
        {"no relation selected, list at its top", [&] { return unchain.selected == -1 && unchain.topRow == 0; }},
        {"reward window hidden", [&] { return !reward.IsVisible(); }},
        {"no minutes or upgrade experience", [&] { return reward.minutes == 0 && reward.upgradeContribution == 0; }},
        {"minutes box empty, claim disabled", [&] { return reward.minutesBox.GetText()[0] == 0 && !reward.ClaimEnabled(); }},
        {"merit window hidden", [&] { return !merit.IsVisible(); }},
        {"no merit points or stars", [&] { return merit.meritPoints == 0 && merit.starLevel == 0; }},
        {"merit box empty", [&] { return merit.meritBox.GetText()[0] == 0; }},
    };
    for (const Expect& e : expects) EXPECT_TRUE(e.holds()) << e.what;
}
