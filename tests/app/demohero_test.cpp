// The demo hero as the program's own wiring gets it from the test server's demo flow
// (login.script): every record that names the hero's level names the same one, and the
// level-up raises it by one.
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

namespace {

// The demo flow with the sheet's, the party's and the tribe roster's scripts in place of
// their "play" (the test server plays files only from its own folder), and nothing else.
std::string HeroScript() {
    std::string script = ReadServerScript("login.script");
    const std::pair<std::string, std::string> plays[] = {{"play person.script", JoinedServerScript("person.script")},
                                                         {"play hud.script", JoinedServerScript("hud.script")},
                                                         {"play orgroster.script", JoinedServerScript("orgroster.script")}};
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
