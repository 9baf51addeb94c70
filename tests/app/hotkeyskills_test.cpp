// The server's binding of a hotkey key to a skill id, with the program's own wiring: the
// game screen's skills find the skill by id for the hotkey bar.
#include <gtest/gtest.h>

#include "app/serverfixture.h"
#include "game/hotkeybar.h"
#include "game/inventorylinks.h"
#include "game/skillbook.h"
#include "game/wingame.h"

namespace {

class HotkeySkills : public ProgramWithServer {};

}  // namespace

TEST_F(HotkeySkills, TheDemoFlowsBindingFindsItsSkillInTheTables) {
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    g_LoginScreens.selPerson->EnterGame();
    const HotkeyBar& bar = g_WinGame->hotkeys;
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && bar.slots[0].kind == HotkeyBar::kSkill; })) << server.Log();
    EXPECT_EQ(bar.slots[0].skillId, 5101);
    EXPECT_EQ(bar.slots[0].table, 0);
    EXPECT_EQ(bar.slots[0].entry, 0);
    SkillPlace place;
    ASSERT_TRUE(g_WinGame->skills.FindSkill(510020, &place));
    EXPECT_EQ(place.kind, 1);
    EXPECT_EQ(g_WinGame->skills.SkillIdAt(place), 510020);
    EXPECT_FALSE(g_WinGame->skills.FindSkill(999, &place)) << "no basic skill of that id";
    EXPECT_FALSE(g_WinGame->skills.FindSkill(4242, &place));
    // An unknown id leaves the slot as it was.
    ApplyHotkeyBinding(g_WinGame, 42, "4242");
    EXPECT_EQ(bar.slots[1].kind, HotkeyBar::kEmpty);
}
