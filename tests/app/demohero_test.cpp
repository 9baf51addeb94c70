// The demo hero as the program's own wiring gets it from the test server's demo flow
// (login.script): every record that names the hero's level names the same one, and the
// level-up raises it by one. The demo's other people keep one level and one row too: a
// tribe member on his card as in the roster, the friend 阿明 in the friend list, the party
// and the roster, a party member handed the lead as the party showed him.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/demoscript.h"
#include "ui/inputfocus.h"
#include "wnd/character/lookwnd.h"

namespace {

// The demo flow with the sheet's, the party's, the friend list's and the tribe roster's
// scripts in place of their "play" (the test server plays files only from its own folder),
// and nothing else.
std::string HeroScript() {
    std::string script = ReadServerScript("login.script");
    const std::pair<std::string, std::string> plays[] = {{"play person.script", JoinedServerScript("person.script")},
                                                         {"play hud.script", JoinedServerScript("hud.script")},
                                                         {"play orgroster.script", JoinedServerScript("orgroster.script")},
                                                         {"play friends.script", JoinedServerScript("friends.script")}};
    for (const auto& [play, with] : plays)
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    return WithoutPlays(script);
}

class DemoHero : public ProgramWithServer {
protected:
    DemoHero() : ProgramWithServer(HeroScript()) {}
};

const TribeMemberRow* RosterRow(int32_t id) {
    const TribeMemberRow* rows = g_WinGame->stores.tribe.Members();
    for (int i = 0; i < TribeStore::kMembers; ++i)
        if (rows[i].id == id) return &rows[i];
    return nullptr;
}

}  // namespace

// 小龙 (number 1) and 青青 (number 2): the selection screen, the character sheet, the party
// panel and the tribe roster (its list and its member card) give each the same level.
TEST_F(DemoHero, TheLevelIsTheSameOnEveryScreen) {
    OpenSession();
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    const int level = sel.slots[0].level;
    EXPECT_EQ(sel.slots[1].level, level) << "both heroes";
    sel.SelectSlot(0);
    sel.EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_HeroData->level != 0; })) << server.Log();
    EXPECT_EQ(g_HeroData->level, level) << "the sheet and the HUD";
    ASSERT_TRUE(Pump([&] { return g_WinGame->roster.FindMember(1) >= 0; })) << server.Log();
    EXPECT_EQ(g_WinGame->roster.level[g_WinGame->roster.FindMember(1)], level) << "the party panel";
    SendTribeTalk(0xc8f, "info");
    ASSERT_TRUE(Pump([&] { return RosterRow(1) != nullptr && RosterRow(2) != nullptr; })) << server.Log();
    for (int32_t hero : {1, 2}) {
        SCOPED_TRACE(hero);
        EXPECT_EQ(RosterRow(hero)->level, level) << "the roster's list";
        EXPECT_EQ(RosterRow(hero)->cardLevel, level) << "the roster's member card";
    }
}

// "levelup" said once raises the hero by one level; said again, the server says why not
// and the level stays.
TEST_F(DemoHero, TheLevelUpRaisesTheLevelByOneOnce) {
    OpenSession();
    g_LoginScreens.selPerson->SelectSlot(0);
    const int level = g_LoginScreens.selPerson->slots[0].level;
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_HeroData->level == level; })) << server.Log();
    SetChatLineFocus(false);
    SendChannelChat(ChatChannel::kSay, "levelup");
    ASSERT_TRUE(WaitEvent("E level up"));
    ASSERT_TRUE(Pump([&] { return g_HeroData->level == level + 1; })) << server.Log();
    SendChannelChat(ChatChannel::kSay, "levelup");
    ASSERT_TRUE(WaitEvent("E level up refused"));
    Pump([] { return false; }, 300);
    EXPECT_EQ(g_HeroData->level, level + 1);
}

// Every member of the roster has the level of his row on his card; 阿明 (the friend 2001,
// the party's leader 2001, the roster's member 4) has one level in all three; a member
// handed the lead comes to the party's first row under his own name and level.
TEST_F(DemoHero, TheDemosPeopleKeepOneLevelAndOneName) {
    OpenSession();
    g_LoginScreens.selPerson->SelectSlot(0);
    g_LoginScreens.selPerson->EnterGame();
    const TeamRoster& party = g_WinGame->roster;
    const Contacts& contacts = g_WinGame->stores.contacts;
    ASSERT_TRUE(Pump([&] {
        return g_WinGame->IsVisible() && party.FindMember(2002) >= 0 && contacts.FindFriendIndex(2001) >= 0;
    })) << server.Log();
    SendTribeTalk(0xc8f, "info");
    ASSERT_TRUE(Pump([&] { return RosterRow(4) != nullptr && RosterRow(21) != nullptr; })) << server.Log();
    const TribeMemberRow* rows = g_WinGame->stores.tribe.Members();
    int members = 0;
    for (int i = 0; i < TribeStore::kMembers; ++i) {
        if (rows[i].id == 0) continue;
        ++members;
        EXPECT_EQ(static_cast<int>(rows[i].cardLevel), rows[i].level) << rows[i].id;
    }
    EXPECT_EQ(members, 40);
    const int level = party.level[party.FindMember(2001)];
    EXPECT_EQ(contacts.friends[static_cast<size_t>(contacts.FindFriendIndex(2001))]->level, level) << "the friend list";
    EXPECT_EQ(RosterRow(4)->level, level) << "the tribe roster";

    const int slot = party.FindMember(2002);
    const std::string name = party.name[slot];
    const int32_t memberLevel = party.level[slot];
    SendTeamLeader(2002);
    ASSERT_TRUE(WaitEvent("E team leader 2002"));
    ASSERT_TRUE(Pump([&] { return party.FindMember(2002) == 0; })) << server.Log();
    EXPECT_EQ(party.name[0], name);
    EXPECT_EQ(party.level[0], memberLevel);
}

// A click on a passer-by ("look 5000 + N") shows him by his own name with nothing worn;
// 侠客 (5101) keeps his words and his worn items.
TEST_F(DemoHero, APassersByLookNamesHimWithNothingWorn) {
    OpenSession();
    g_LoginScreens.selPerson->SelectSlot(0);
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible(); })) << server.Log();
    const struct {
        int32_t number;
        const char* name;
        bool wears;
    } cases[] = {{5053, "路人53", false}, {5101, "侠客", true}, {5000, "路人0", false}, {5010, "路人10", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        if (LookWnd* shown = g_WinGame->windows.Find<LookWnd>()) shown->preview.model = 0;
        SendLookPlayer(c.number);
        ASSERT_TRUE(Pump([&] {
            LookWnd* look = g_WinGame->windows.Find<LookWnd>();
            return look != nullptr && look->IsVisible() && std::string(look->playerName) == c.name;
        })) << server.Log();
        // The figure record comes last.
        ASSERT_TRUE(Pump([&] { return g_WinGame->windows.Find<LookWnd>()->preview.model != 0; })) << server.Log();
        LookWnd& look = g_WinGame->windows.Get<LookWnd>();
        int worn = 0;
        for (const LookWnd::Item& item : look.items) worn += item.picture != 0 ? 1 : 0;
        EXPECT_EQ(worn > 0, c.wears);
        look.Show(false);
    }
}
