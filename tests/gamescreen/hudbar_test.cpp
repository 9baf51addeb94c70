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

#include "platform/clock.h"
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
void MakeBarParty(GameScreen& g) {
    g.hudState.partyPanelShown = 1;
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
    MakeBarParty(G());
    const int row0 = 85, row1 = 85 + 67;
    const int expandX = G().panels.teamStatus.width;
    ASSERT_GT(expandX, 0);
    // What lies there without the panel; a full row puts its name panel right of the
    // portrait.
    auto right = [&] { return Area(60, row1 + 5, 80, 30); };
    auto expand = [&] { return Area(expandX, row1 + 10, 12, 18); };
    G().hudState.partyPanelShown = 0;
    Frame();
    const std::vector<uint16_t> noRight = right(), noExpand = expand();
    G().hudState.partyPanelShown = 1;
    Frame();
    EXPECT_GT(Differing(noRight, right()), 100);

    // The collapse button beside the pet frame of row 1; the edit box that had the keys
    // loses them; nothing is selected or sent.
    SelectedTarget = SelectedTargetRef();
    EditBox& box = *G().chat.whisperTarget;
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
    G().cursor.SetMode(CursorMode::kAttackStart);
    G().OnMouseMove(0, Pt(expandX + 4, row1 + 16));
    EXPECT_NE(G().cursor.Mode(), CursorMode::kAttackStart);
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
    G().hudState.partyPanelShown = 0;
    EXPECT_EQ(G().PartyRowButtonAt(134 + 4, row1 + 16, nullptr), -1);
    // A stored row outside the roster's slots changes nothing.
    G().hudState.partyRowClicked = 12;
    G().CollapsePartyRow();
    G().hudState.partyRowClicked = -1;
    G().ExpandPartyRow();
    EXPECT_EQ(G().roster.displayMode[2], 1);
    EXPECT_EQ(G().roster.displayMode[0], 0);
}

// ---- the shortcut bar's hover ----

namespace {

// Shortcut slot 0 holds skill 5101 of the profession table's first entry.
SkillEntry& BindSkill(GameScreen& g) {
    ShortcutSlot& s = *g.skills.Shortcut(0);
    s.skillId = 5101;
    s.position = 1;
    SkillEntry& e = g.skills.profession.entries[0][0];
    e = SkillEntry();
    e.id = 5101;
    e.targetMode = 1;
    return e;
}

}  // namespace

TEST_F(HudBar, ASkillSlotAsksForItsTextUntilItArrivesAndShowsTheSelectionMark) {
    SkillEntry& e = BindSkill(G());
    const long now = static_cast<long>(CalendarTime());  // the clock the bar reads
    struct Case {
        std::string before;
        bool asks;
        const char* shown;
    } cases[] = {
        {"", true, ""},
        {"X" + std::to_string(now - 2), false, ""},
        {"X" + std::to_string(now - 11), true, ""},   // the answer never came: asked again
        {"劈砍：向目标劈出一刀。", false, "劈砍：向目标劈出一刀。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        std::snprintf(e.description, sizeof e.description, "%s", c.before.c_str());
        G().cursor.SetMode(CursorMode::kAttackStart);
        G().OnMouseMove(0, Pt(374 + 10, 570));
        EXPECT_EQ(SentCommandLines(), c.asks ? std::vector<std::string>{"desc pf 5101\r\n"} : std::vector<std::string>{});
        SentCommandLines().clear();
        if (c.asks) {
            EXPECT_EQ(e.description[0], 'X');
        }
        EXPECT_STREQ(G().tooltip->text, c.shown);
        EXPECT_EQ(G().tooltip->anchor[2], 395);
        EXPECT_EQ(G().tooltip->anchor[0], 540);
        EXPECT_EQ(G().hudState.selectedShortcut, 1);
        EXPECT_NE(G().cursor.Mode(), CursorMode::kAttackStart);
    }

    // The hovered slot carries the selection mark; the mouse elsewhere takes it away.
    G().tooltip->SetText("");
    Frame();
    const std::vector<uint16_t> selected = Area(377, 553, 40, 40);
    G().OnMouseMove(0, Pt(300, 300));
    EXPECT_EQ(G().hudState.selectedShortcut, 0);
    Frame();
    EXPECT_GT(Differing(selected, Area(377, 553, 40, 40)), 20);

    // On page 2 the same column is slot 20, its tooltip at the same place.
    ShortcutSlot& s20 = *G().skills.Shortcut(20);
    s20 = *G().skills.Shortcut(0);
    G().hudState.shortcutPage = 2;
    G().OnMouseMove(0, Pt(374 + 10, 570));
    EXPECT_EQ(G().hudState.selectedShortcut, 21);
    EXPECT_EQ(G().tooltip->anchor[2], 395);
}

TEST_F(HudBar, AnItemSlotShowsItsNameWithWhatThePotionGives) {
    struct Case {
        int32_t picture;
        const char* text;
    } cases[] = {
        {9100, "小还丹 加生命200"},   {9101, "小还丹 加生命400"},     {9102, "小还丹 加生命800"},
        {9110, "小还丹 加法力150"},   {9111, "小还丹 加法力450"},     {9112, "小还丹 加法力900"},
        {9120, "小还丹 加生命1400"},  {9121, "小还丹 加法力1500"},    {9103, "小还丹 生命法力全满"},
        {9109, "小还丹 生命法力全满"}, {9113, "小还丹 生命法力全满"},  {9119, "小还丹 生命法力全满"},
        {9122, "小还丹 生命法力全满"}, {9125, "小还丹 生命法力全满"},  {9126, "小还丹"},
        {9099, "小还丹"},             {201, "小还丹"},
    };
    ShortcutSlot& s = *G().skills.Shortcut(3);
    std::snprintf(s.itemName, sizeof s.itemName, "小还丹");
    s.count = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        s.picture = c.picture;
        G().OnMouseMove(0, Pt(374 + 3 * 37 + 10, 570));
        EXPECT_STREQ(G().tooltip->text, c.text);
        EXPECT_EQ(G().tooltip->anchor[2], 389 + 3 * 37);
        EXPECT_EQ(G().hudState.selectedShortcut, 0) << "only skills are selected";
    }
    EXPECT_TRUE(SentCommandLines().empty());

    // A name is shown as it is, never as a format.
    std::snprintf(s.itemName, sizeof s.itemName, "%%s%%n");
    s.picture = 9100;
    G().OnMouseMove(0, Pt(374 + 3 * 37 + 10, 570));
    EXPECT_STREQ(G().tooltip->text, "%s%n 加生命200");

    // An empty slot and the bar slid away show nothing.
    G().tooltip->SetText("");
    G().OnMouseMove(0, Pt(374 + 6 * 37 + 10, 570));
    EXPECT_STREQ(G().tooltip->text, "");
    G().frame.skillBar.offset = 60;
    G().OnMouseMove(0, Pt(374 + 3 * 37 + 10, 570));
    EXPECT_STREQ(G().tooltip->text, "");
}

// ---- the wheel ----

TEST_F(HudBar, TheWheelUpShowsThePartyPanelAndClosesTheMemberMenu) {
    GameScreenView view;
    PopupMenu& member = G().Menus().Menu(ContextMenuKind::kMember);
    member.AddItem("私聊", 0);
    member.Show(20, 100);
    G().panels.partySwitch = 0;

    // Down: only the chat moves.
    view.ScrollChatDisplay(0);
    EXPECT_TRUE(member.IsOpen());
    EXPECT_EQ(G().panels.partySwitch, 0);
    // Over the world map the wheel is not the screen's.
    G().windows.Get<WorldMapWnd>().Show(true);
    view.ScrollChatDisplay(1);
    EXPECT_TRUE(member.IsOpen());
    EXPECT_EQ(G().panels.partySwitch, 0);
    G().windows.Get<WorldMapWnd>().Show(false);

    view.ScrollChatDisplay(1);
    EXPECT_FALSE(member.IsOpen());
    EXPECT_EQ(G().panels.partySwitch, 1);

    // The middle button: back to the newest line, the party panel on, the menu left.
    G().panels.partySwitch = 0;
    member.Show(20, 100);
    view.ScrollChatDisplay(2);
    EXPECT_TRUE(member.IsOpen());
    EXPECT_EQ(G().panels.partySwitch, 1);
    // Another value only marks the chat for drawing.
    G().panels.partySwitch = 0;
    G().chat.log->newText = 0;
    view.ScrollChatDisplay(7);
    EXPECT_EQ(G().panels.partySwitch, 0);
    EXPECT_EQ(G().chat.log->newText, 1);

    // With the party panel switched off the rows are neither drawn nor pressed; the wheel
    // brings them back.
    G().Menus().CloseAll();
    Frame();
    const std::vector<uint16_t> none = Area(0, 85, 140, 60);
    MakeBarParty(G());
    Frame();
    EXPECT_EQ(Differing(none, Area(0, 85, 140, 60)), 0);
    EXPECT_EQ(G().PartyRowAt(20, 100), -1);
    view.ScrollChatDisplay(1);
    Frame();
    EXPECT_GT(Differing(none, Area(0, 85, 140, 60)), 100);
    EXPECT_EQ(G().PartyRowAt(20, 100), 0);
}

// ---- the pet bar ----

TEST_F(HudBar, TheExpandedPetBarTakesTheMoveBeforeTheWorldMap) {
    PetCmdWnd& bar = G().windows.Get<PetCmdWnd>();
    bar.Show(true);
    G().windows.Get<WorldMapWnd>().Show(true);
    // Its first order cell: the attack order's tooltip.
    G().OnMouseMove(0, Pt(bar.x + 10, bar.y + 10));
    EXPECT_STREQ(G().tooltip->text, "攻击（F1）");
    // Collapsed, the world map has the move.
    G().tooltip->SetText("");
    bar.hidden = 1;
    G().OnMouseMove(0, Pt(bar.x + 10, bar.y + 10));
    EXPECT_STREQ(G().tooltip->text, "");
    G().windows.Get<WorldMapWnd>().Show(false);
}

// ---- the counted state's stack ----

TEST_F(HudBar, AVipSeesTheStackCountOnTheCountedState) {
    ASSERT_EQ(WFile::OpenDataFile("menu/pic.dat"), 0);  // the state icons
    CreateOwnPerson();
    Person* own = OwnPerson;
    own->real_id = 1;
    StateTypes().stateId[3] = 810004;
    own->stateCount = 1;
    own->states[0] = PersonStateRecord();
    own->states[0].typeIndex = 3;
    own->states[0].seconds = 100;
    hero_.stateIndex = 3;  // the counted state: no seconds drawn
    struct Case {
        uint8_t vip;
        int32_t stack;
        bool count;
    } cases[] = {{1, 7, true}, {0, 7, false}, {1, 0, false}};
    std::vector<uint16_t> areas[3];
    for (int i = 0; i < 3; ++i) {
        hero_.vipFlag = cases[i].vip;
        hero_.stateStack = cases[i].stack;
        Frame();
        ASSERT_EQ(own->stateCount, 1);
        areas[i] = Area(145 + 15, 27 + 10, 10, 14);
    }
    // Green digits at (x + 15, y + 10) of the icon in the first row only for the VIP.
    auto green = [](const std::vector<uint16_t>& a) {
        int n = 0;
        for (uint16_t p : a) n += p == 0x07E0;
        return n;
    };
    EXPECT_GT(green(areas[0]), 3);
    EXPECT_EQ(green(areas[1]), 0);
    EXPECT_EQ(green(areas[2]), 0);
    StateTypes().stateId[3] = 0;
    WFile::CloseDataFile("menu/pic.dat");
}
