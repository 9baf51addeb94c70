// The character sheet with the program's own wiring against the test server's demo flow:
// the letter keys open it on the character tab (C) and the tribe tab (B), a spent point
// goes out as "gift" with the totals and comes back as the hero's talents, and the tribe
// tab's request brings the status and the members, ordered.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/serverfixture.h"
#include "support/demoscript.h"
#include "core/globals.h"
#include "gamescreen/gamescreen.h"
#include "ui/inputfocus.h"
#include "wnd/character/personwnd.h"

namespace {

// The demo flow with the bag's, the sheet's and the tribe's scripts in place of their
// "play" (the test server plays files only from its own folder), without the scene, the
// skills and the repairer (who moves the worn sword out of equipment slot 1).
std::string SheetScript() {
    std::string script = ReadServerScript("login.script");
    const std::pair<std::string, std::string> plays[] = {{" ; play scene.script", ""},
                                                         {" ; play skills.script", ""},
                                                         {" ; play repair.script", ""},
                                                         {"play bag.script", JoinedServerScript("bag.script")},
                                                         {"play person.script", JoinedServerScript("person.script")},
                                                         {"play tribe.script", JoinedServerScript("tribe.script")}};
    for (const auto& [play, with] : plays)
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    return script;
}

class PersonSheet : public ProgramWithServer {
protected:
    PersonSheet() : ProgramWithServer(SheetScript()) {}

    void EnterWithTheSheetData() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_HeroData->level == 10; })) << server.Log();
        // Enter with an empty chat line hands the keys back to the game.
        SetChatLineFocus(false);
        SetGameChatLine(GameChatLine::kClosed);
    }
    PersonWnd* Sheet() { return g_WinGame->windows.Find<PersonWnd>(); }
    PackedPoint At(int rx, int ry) { return MakePackedPoint(Sheet()->x + rx, Sheet()->y + ry); }
};

}  // namespace

TEST_F(PersonSheet, KeysOpenTheTabsAndTheServerAnswersTheirLines) {
    EnterWithTheSheetData();
    g_GameScreen->OnChar('c', 0);
    ASSERT_NE(Sheet(), nullptr);
    ASSERT_TRUE(Sheet()->IsVisible());
    EXPECT_EQ(Sheet()->tab, PersonWnd::kCharacterTab);
    EXPECT_EQ(HeroAllocation::points, 2);

    // 体质 12 raised to 13 and sent as the totals; the answer brings the new talents.
    // (The test's folder holds no pictures: the buttons are pressed as the sheet presses them.)
    Sheet()->Character().plusButtons[0]->OnMouseDown(0, 0);
    Sheet()->Character().okButton.OnMouseDown(0, 0);
    ASSERT_TRUE(Pump([&] { return g_HeroData->talents[0] == 13; })) << server.Log();
    EXPECT_TRUE(ServerGot("gift 13 10 8 9 11"));
    EXPECT_EQ(HeroAllocation::pending[0], 13);
    EXPECT_EQ(HeroAllocation::points, 1);
    // Taking off equipment number 1 moves it into the bag. The worn items may come a few
    // frames after the level.
    ASSERT_TRUE(Pump([&] { return g_WinGame->bag->HasItem(96); })) << server.Log();
    Sheet()->OnRButtonDown(0, At(40, 92));
    ASSERT_TRUE(WaitEvent("E removed 1")) << server.Log();
    ASSERT_TRUE(Pump([&] { return !g_WinGame->bag->HasItem(96); })) << server.Log();
    EXPECT_TRUE(ServerGot("remove 1"));

    // B while shown hides it; B again shows the tribe tab, which asks for the tribe.
    g_GameScreen->OnChar('b', 0);
    EXPECT_FALSE(Sheet()->IsVisible());
    g_GameScreen->OnChar('b', 0);
    ASSERT_TRUE(Sheet()->IsVisible());
    EXPECT_EQ(Sheet()->tab, PersonWnd::kTribeTab);
    ASSERT_TRUE(Pump([&] { return Sheet()->Tribe().MemberCount() == 7; })) << server.Log();
    EXPECT_TRUE(ServerGot("org status"));
    const TribeTab& t = Sheet()->Tribe();
    EXPECT_STREQ(t.tribeName, "青龙部落");
    EXPECT_STREQ(t.positionName, "族长");
    // Chief, vice chief, elder, elite, warrior, then the online member before the offline.
    const int32_t order[] = {1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t.members[i].id, order[i]) << i;
    Sheet()->OnLButtonDown(0, At(60, 330 + 18 * 2 + 5));
    EXPECT_EQ(t.selectedMember, 2);

    // The applicants' sub-tab, then back to the members, which the server answers by its
    // own spelling of the request.
    Sheet()->OnLButtonDown(0, At(110, 298));
    ASSERT_TRUE(Pump([&] { return t.ApplicantCount() == 2; })) << server.Log();
    Sheet()->OnLButtonDown(0, At(40, 298));
    EXPECT_EQ(t.subTab, TribeTab::kMemberList);
    ASSERT_TRUE(Pump([&] { return ServerGot("org stutus"); })) << server.Log();
    ASSERT_TRUE(Pump([&] { return t.MemberCount() == 7; })) << server.Log();
}
