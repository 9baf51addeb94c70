// The tribe elder's skills tab with the program's own wiring against the demo flow's rules
// (login.script): every skill the elder lists has a description the run command shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "support/demoscript.h"
#include "ui/inputfocus.h"
#include "wnd/social/orgwnd.h"

namespace {

class DemoTribe : public ProgramWithServer {
protected:
    DemoTribe() : ProgramWithServer(WithoutPlays(ReadServerScript("login.script"))) {}

    void Enter() {
        OpenSession();
        g_LoginScreens.selPerson->EnterGame();
        ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible(); })) << server.Log();
        SetChatLineFocus(false);
        SetGameChatLine(GameChatLine::kClosed);
    }
};

}  // namespace

// The elder's skill rows, then each row's description asked as the tab asks it: the answer
// lands on that row (a skill without a rule would stay blank for good).
TEST_F(DemoTribe, EveryListedSkillHasItsDescription) {
    Enter();
    SendTribeTalk(0xc8f, "skill");
    ASSERT_TRUE(Pump([&] {
        const OrgWnd* org = g_WinGame->windows.Find<OrgWnd>();
        return org != nullptr && g_WinGame->stores.tribe.Skills()[2].id != 0;
    })) << server.Log();
    OrgWnd& org = *g_WinGame->windows.Find<OrgWnd>();
    org.npcId = 0xc8f;
    const struct {
        int32_t id;
        const char* starts;
    } cases[] = {{560010, "医术："}, {560020, "道学："}, {560030, "拳法修炼："}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        int row = -1;
        for (int i = 0; i < OrgWnd::kSkills; ++i)
            if (g_WinGame->stores.tribe.Skills()[i].id == c.id) row = i;
        ASSERT_GE(row, 0) << "the elder lists " << c.id;
        org.selectedSkill = row;
        org.AskSkillText();
        ASSERT_TRUE(Pump([&] { return org.SkillDescription(row).HasText(); })) << server.Log();
        EXPECT_EQ(std::strncmp(org.SkillDescription(row).Shown(), c.starts, std::strlen(c.starts)), 0)
            << org.SkillDescription(row).Shown();
    }
}
