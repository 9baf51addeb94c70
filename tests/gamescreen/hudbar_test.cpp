// The HUD under the mouse of the program's game screen: the party rows' collapse and
// expand buttons, the shortcut bar's hover (selection mark, texts, "desc pf" requests), the
// wheel over the chat with the party panel and the member menu, and the VIP stack count on
// the counted state. Presses and moves go through the screen's own handlers, frames are
// drawn and read back, lines are read from the network client.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "../game/framescreen.h"
#include "core/appsound.h"
#include "engine/wfile.h"
#include "game/dakmap.h"
#include "game/gameview.h"
#include "game/skillbook.h"
#include "game/worldmapwnd.h"
#include "gamescreen/contextmenus.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/gamescreenview.h"
#include "model/herodata.h"
#include "support/sentlines.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "ui/popupmenu.h"
#include "ui/tooltip.h"
#include "world/person.h"
#include "wnd/character/petcmdwnd.h"

namespace {

PackedPoint Pt(int x, int y) { return MakePackedPoint(x, y); }

class HudBar : public FrameScreenFixture<GameScreen> {
protected:
    void SetUp() override {
        FrameScreenFixture::SetUp();
        hero_.heroNumber = 1;
        G().Show(true);
        SentCommandLines().clear();
    }
    void TearDown() override {
        ReleaseInputFocus();
        SetChatLineFocus(false);
        FrameScreenFixture::TearDown();
    }
    void Click(int x, int y) {
        G().OnLButtonDown(0, Pt(x, y));
        G().HandleLButtonUp(0, Pt(x, y));
    }
    GameScreen& G() { return static_cast<GameScreen&>(*game_); }
};

// ---- the party rows' buttons ----

// The leader 4001 without a pet on row 0, the hero skipped, 4002 with its pet on row 1;
// both rows full.
void MakeParty(GameScreen& g) {
    g.partyPanelShown = 1;
    TeamRoster& r = g.roster;
    r.memberId[0] = 4001;
    r.memberId[1] = 1;
    r.memberId[2] = 4002;
    std::snprintf(r.name[0], sizeof r.name[0], "队长");
    std::snprintf(r.name[2], sizeof r.name[2], "路人甲");
    r.petId[2] = 6006;
}

}  // namespace

TEST_F(HudBar, APartyRowsButtonCollapsesItAndTheOtherButtonExpandsItAgain) {
    MakeParty(G());
    const int row0 = 85, row1 = 85 + 67;
    const int expandX = G().panels.teamStatus.width;
    ASSERT_GT(expandX, 0);
    // What lies there without the panel; a full row puts its name panel right of the
    // portrait.
    auto right = [&] { return Area(60, row1 + 5, 80, 30); };
    auto expand = [&] { return Area(expandX, row1 + 10, 12, 18); };
    G().partyPanelShown = 0;
    Frame();
    const std::vector<uint16_t> noRight = right(), noExpand = expand();
    G().partyPanelShown = 1;
    Frame();
    EXPECT_GT(Differing(noRight, right()), 100);

    // The collapse button beside the pet frame of row 1; the edit box that had the keys
    // loses them; nothing is selected or sent.
    SelectedTarget = SelectedTargetRef();
    EditBox& box = *G().whisperTarget;
    box.focus = 1;
    SetInputFocus(&box);
    ClearRecentSoundEffects();
    Click(134 + 4, row1 + 10 + 6);
    EXPECT_EQ(G().roster.displayMode[2], 0);
    EXPECT_EQ(G().roster.displayMode[0], 1) << "only the pressed row";
    EXPECT_EQ(RecentSoundEffects(), std::vector<int>{kSoundButton});
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_EQ(SelectedTarget.Get(), nullptr);
    EXPECT_TRUE(SentCommandLines().empty());
    Frame();
    EXPECT_EQ(Differing(noRight, right()), 0) << "the compact row is only the round portrait";
    EXPECT_GT(Differing(noExpand, expand()), 20) << "and its expand button";

    // The leader's row has no pet: its collapse button stands at x 110.
    Click(110 + 4, row0 + 10 + 6);
    EXPECT_EQ(G().roster.displayMode[0], 0);

    // Over the expand button the hover cursor goes and the button is hovered.
    G().cursor.SetMode(53);
    G().OnMouseMove(0, Pt(expandX + 4, row1 + 16));
    EXPECT_NE(G().cursor.mode, 53);
    StateButton* hovered = nullptr;
    ASSERT_EQ(G().PartyRowButtonAt(expandX + 4, row1 + 16, &hovered), 2);
    EXPECT_EQ(hovered->state, kButtonHover);
    G().OnMouseMove(0, Pt(300, 300));
    EXPECT_EQ(hovered->state, kButtonNormal) << "the mouse left it";

    Click(expandX + 4, row1 + 16);
    EXPECT_EQ(G().roster.displayMode[2], 1);
    Frame();
    EXPECT_GT(Differing(noRight, right()), 100);

    // Without the party panel the buttons are not there: the press is the world's.
    G().partyPanelShown = 0;
    EXPECT_EQ(G().PartyRowButtonAt(134 + 4, row1 + 16, nullptr), -1);
    // A stored row outside the roster's slots changes nothing.
    G().partyRowClicked = 12;
    G().CollapsePartyRow();
    G().partyRowClicked = -1;
    G().ExpandPartyRow();
    EXPECT_EQ(G().roster.displayMode[2], 1);
    EXPECT_EQ(G().roster.displayMode[0], 0);
}

