// The game screen's mouse over the HUD: a ground press that ends a navigation, the pet
// portrait and party rows under the left press, the pet panel drag, and the hover texts of
// the party rows, the state icons and the mini-map. Everything goes through the screen's
// own press, move and release handlers; lines are read from the network client.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "engine/wcanvas.h"
#include "game/followpath.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "ui/buttons.h"
#include "game/minimap.h"
#include "game/worldmapwnd.h"
#include "game/wingame.h"
#include "game/hudpanels.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "../game/worldscreen.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/worldmap.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/friendwnd.h"
#include "game/skillbook.h"

namespace {

constexpr uint32_t kMouseStagesStart = 90000;

class MouseStages : public WorldScreenFixture<GameScreen> {
protected:
    MouseStages() : WorldScreenFixture(kMouseStagesStart) {}
    void SetUp() override {
        ResetSession();
        hero_.mapNumber = 1;
        MakeScreen();
        game_->Show(true);
        PlaceHero();
    }
    void TearDown() override {
        RemoveWorld();
        ReleaseInputFocus();
        SetChatLineFocus(false);
        SetCurrentBranding(FirstBranding());
    }
    // A press and its release at one point.
    void Click(PackedPoint p) {
        game_->OnLButtonDown(0, p);
        screen().HandleLButtonUp(0, p);
    }
    // The hero has walked what its ring held and the server answered the walk.
    void StepsWalked() {
        UnfilePersonFromMap(own_);
        own_->begin = own_->end;
        Place(own_, own_->end_x, own_->end_y);
        own_->action = 1;
        hero_.walkPending = 0;
    }
    // Frames of path following with the server answering every walk.
    void Follow(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(100);
            game_->Navigation().JoinWorker();
            game_->FollowPath(*own_);
            StepsWalked();
        }
    }
    std::vector<std::string> ChatLines() {
        std::vector<std::string> lines;
        for (const ChatLogBox::Line& l : game_->chat.log->Lines()) lines.push_back(l.text);
        return lines;
    }
    bool ChatHas(const std::string& text) {
        for (const std::string& l : ChatLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// ---- the map click ----

TEST_F(MouseStages, AGroundPressDuringANavigationEndsItAndTheHeroStaysWhereItWalked) {
    WorldMap& world = game_->Navigation();
    world.BuildCoarseGrid();
    world.destMap = 1;
    world.destX = 160;
    world.destY = 130;
    game_->navigation->WalkTo(160, 130, 0);
    Follow(3);
    ASSERT_TRUE(world.Navigating());
    ASSERT_GT(own_->end_x, 100) << "the navigation walks east";
    SentLines();

    // A press on the ground west of the hero.
    const int fromX = own_->end_x, fromY = own_->end_y;
    clock_.Advance(1000);
    Click(At(406 - 3 * 48 + 24, 318 - 16));
    EXPECT_TRUE(ChatHas("寻路被取消"));
    EXPECT_FALSE(world.Navigating());
    EXPECT_EQ(world.destMap, -1);

    // Long after, the hero stands on the pressed cell: nothing walked it back east.
    Follow(200);
    EXPECT_EQ(own_->end_x, fromX - 3);
    EXPECT_EQ(own_->end_y, fromY);
    EXPECT_FALSE(world.Navigating());

    // A walk without a navigation says nothing.
    const size_t before = ChatLines().size();
    clock_.Advance(1000);
    Click(CellAt(101, 100));
    EXPECT_EQ(ChatLines().size(), before);
}

TEST_F(MouseStages, APressOnTheMiniMapWalksNowhereAndBesideItWalks) {
    ASSERT_EQ(game_->hudState.minimapShown, 1);
    const HudButtons& hud = *game_->hudButtons;
    const int w = hud.minimap.MaskWidth();
    ASSERT_GT(w, 0);
    const int circleW = hud.mapCircle.IsLoaded() ? hud.mapCircle.width : 0;
    const int cx = 807 - circleW + w / 2, cy = 14 + w / 2;
    const int fromX = own_->end_x, fromY = own_->end_y;
    // The disc's centre and a point just inside its lower edge.
    for (const PackedPoint p : {MakePackedPoint(cx, cy), MakePackedPoint(cx, cy + w / 2 - 3)}) {
        clock_.Advance(1000);
        Click(p);
        Follow(60);
        EXPECT_EQ(own_->end_x, fromX);
        EXPECT_EQ(own_->end_y, fromY);
    }
    // Below the disc the ground takes the press.
    clock_.Advance(1000);
    Click(MakePackedPoint(cx, cy + w / 2 + 40));
    Follow(60);
    EXPECT_NE(std::make_pair(own_->end_x, own_->end_y), std::make_pair(fromX, fromY));
}

// ---- the pet portrait and the pet panel ----

namespace {

// The hero's one summoned pet, selected: its portrait at the panel point + 5.
void SummonPet(HeroData& hero, int32_t id) {
    hero.petCount = 1;
    hero.selectedPet = 0;
    hero.pets[0].id = id;
}

}  // namespace

TEST_F(MouseStages, ThePetPortraitAimsTheArmedCommandAtThePetOrSaysItIsTooFar) {
    SummonPet(hero_, 5005);
    const PackedPoint portrait = At(game_->panels.petPanelX + 15, game_->panels.petPanelY + 15);

    // Out of view: the message, the mode left, nothing sent.
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(300));
    Click(portrait);
    EXPECT_EQ(game_->chat.log->Last(), "法术无法使用：你离你的宠物太远。");
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_TRUE(SentLines().empty());

    // In view: it becomes the target and takes the cast.
    Person* pet = Add(5005, 102, 101, 0);
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(300));
    Click(portrait);
    EXPECT_EQ(SentLines(), std::vector<std::string>{"pf 300 5005\r\n"});
    EXPECT_EQ(SelectedTarget.Get(), pet);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);

    // Without an armed command the press only selects, and never walks the hero.
    SelectedTarget = SelectedTargetRef();
    Click(portrait);
    EXPECT_EQ(SelectedTarget.Get(), pet);
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(own_->end_x, 100);
}

TEST_F(MouseStages, ThePetPanelIsDraggedByItsFrameAndStaysWhereItIsLetGo) {
    SummonPet(hero_, 5005);
    const int x0 = game_->panels.petPanelX, y0 = game_->panels.petPanelY;
    // A press on the frame beside the portrait, a move, the release, another move.
    game_->OnLButtonDown(0, At(x0 + 60, y0 + 30));
    game_->OnMouseMove(0, At(x0 + 160, y0 + 130));
    EXPECT_EQ(game_->panels.petPanelX, x0 + 100);
    EXPECT_EQ(game_->panels.petPanelY, y0 + 100);
    screen().HandleLButtonUp(0, At(x0 + 160, y0 + 130));
    game_->OnMouseMove(0, At(x0 + 300, y0 + 300));
    EXPECT_EQ(game_->panels.petPanelX, x0 + 100);
    EXPECT_TRUE(SentLines().empty()) << "the press walked the hero";

    // The portrait went with it.
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(300));
    Add(5005, 102, 101, 0);
    Click(At(x0 + 115, y0 + 115));
    EXPECT_EQ(SentLines(), std::vector<std::string>{"pf 300 5005\r\n"});

    // Without a summoned pet the same place is the world.
    hero_.petCount = 0;
    clock_.Advance(1000);
    Click(At(x0 + 160, y0 + 130));
    EXPECT_FALSE(SentLines().empty());
}

// ---- the party rows ----

namespace {

// The roster: the hero (player 1) first, then member 4002 on row 0 with its pet 6006.
void MakeParty(WinGame& g) {
    g.hudState.partyPanelShown = 1;
    g.panels.partySwitch = 1;
    TeamRoster& r = g.roster;
    r.memberId[0] = 1;
    r.memberId[1] = 4002;
    std::snprintf(r.name[1], sizeof r.name[1], "路人甲");
    r.displayMode[1] = 1;
    r.petId[1] = 6006;
    std::snprintf(r.petName[1], sizeof r.petName[1], "小白");
    r.profession[1] = 2;
    r.level[1] = 35;
    r.map[1] = 101;
    r.cellX[1] = 120;
    r.cellY[1] = 88;
}

}  // namespace

TEST_F(MouseStages, AMemberPortraitOrItsPetIconAimsTheArmedCommand) {
    MakeParty(*game_);
    const PackedPoint portrait = At(20, 100), petIcon = At(118, 100);

    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(300));
    Click(portrait);
    EXPECT_EQ(game_->chat.log->Last(), "法术无法使用：你离 路人甲 太远。");
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(300));
    Click(petIcon);
    EXPECT_EQ(game_->chat.log->Last(), "法术无法使用：你离 小白 太远。");
    EXPECT_TRUE(SentLines().empty());

    Person* member = Add(1002, 103, 100, 0, 1);  // player 4002
    Person* pet = Add(6006, 103, 101, 0);
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(300));
    Click(portrait);
    EXPECT_EQ(SelectedTarget.Get(), member);
    game_->cursor.SetMode(CursorMode::kTargeted, PendingCast(301));
    Click(petIcon);
    EXPECT_EQ(SelectedTarget.Get(), pet);
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"pf 300 4002\r\n", "pf 301 6006\r\n"}));

    // A compact row is only the portrait: its pet icon's place is the world again.
    game_->roster.displayMode[1] = 0;
    SelectedTarget = SelectedTargetRef();
    Click(At(30, 100));
    EXPECT_EQ(SelectedTarget.Get(), member);
    clock_.Advance(1000);
    Click(petIcon);
    EXPECT_NE(SelectedTarget.Get(), pet);
}

TEST_F(MouseStages, AMemberPortraitShowsClassLevelAndPlaceInEachBranding) {
    MakeParty(*game_);
    {
        // The world map's files name the maps; they are read where the game lies.
        ScopedCwd gameDir(ZV_GAME_DIR);
        game_->windows.Get<WorldMapWnd>();
    }
    struct Case {
        const Branding* branding;
        int32_t cls, map;
        const char* text;
    } cases[] = {
        {&FirstBranding(), 2, 101, "职业：剑客\n等级：35\n位置：南郊(120,088)"},
        {&FirstBranding(), 1, 101, "职业：刀客\n等级：35\n位置：南郊(120,088)"},
        {&SecondBranding(), 1, 101, "职业：武士\n等级：35\n位置：南郊(120,088)"},
        {&SecondBranding(), 5, 101, "职业：祭师\n等级：35\n位置：南郊(120,088)"},
        {&FirstBranding(), 3, 777, "职业：法师\n等级：35\n位置：(120,088)"},
        {&FirstBranding(), 6, 101, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetCurrentBranding(*c.branding);
        game_->roster.profession[1] = c.cls;
        game_->roster.map[1] = c.map;
        game_->cursor.SetMode(CursorMode::kAttackStart);
        game_->OnMouseMove(0, At(20, 100));
        EXPECT_STREQ(game_->tooltip->text, c.text);
        EXPECT_EQ(game_->tooltip->anchor[2], 70);
        EXPECT_EQ(game_->tooltip->anchor[0], 85);
        EXPECT_NE(game_->cursor.Mode(), CursorMode::kAttackStart) << "the hover cursor stays over the panel";
    }
}

// ---- the state icons ----

TEST_F(MouseStages, AHeroStateIconShowsItsTextOrAsksForItOnceASecond) {
    StateTypes().stateId[3] = 810004;
    own_->stateCount = 2;
    own_->states[0].typeIndex = 3;
    own_->states[0].topRow = 1;
    own_->states[1].typeIndex = 4;
    std::snprintf(own_->states[1].text, sizeof own_->states[1].text, "力量提升");

    game_->OnMouseMove(0, At(150, 10));
    game_->OnMouseMove(0, At(152, 12));
    EXPECT_EQ(SentLines(), std::vector<std::string>{"desc loop 1 810004\r\n"});
    clock_.Advance(1000);
    game_->OnMouseMove(0, At(150, 10));
    EXPECT_EQ(SentLines(), std::vector<std::string>{"desc loop 1 810004\r\n"});

    game_->OnMouseMove(0, At(150, 30));
    EXPECT_STREQ(game_->tooltip->text, "力量提升");
    EXPECT_EQ(game_->tooltip->anchor[2], 155);
    EXPECT_EQ(game_->tooltip->anchor[0], 66);
    // Beside the last icon of a row nothing is asked.
    game_->OnMouseMove(0, At(150 + 24, 10));
    EXPECT_TRUE(SentLines().empty());
    StateTypes().Clear();
}

TEST_F(MouseStages, ATargetStateIconAsksByPlayerNumberOrServerId) {
    StateTypes().stateId[5] = 820001;
    Person* monster = Add(0x2002, 103, 100, 130);
    monster->stateCount = 1;
    monster->states[0].typeIndex = 5;
    monster->states[0].topRow = 1;
    SelectedTarget = PersonRef::To(monster);
    ASSERT_TRUE(IsSelectedTargetValid());
    const int left = 357 + game_->panels.lockStatus.width;
    game_->OnMouseMove(0, At(left + 5, 5));
    EXPECT_EQ(SentLines(), std::vector<std::string>{"desc loop 2002# 820001\r\n"});

    Person* player = Add(1003, 104, 100, 0, 1);
    player->stateCount = 1;
    player->states[0] = monster->states[0];
    SelectedTarget = PersonRef::To(player);
    clock_.Advance(1000);
    game_->OnMouseMove(0, At(left + 5, 5));
    EXPECT_EQ(SentLines(), std::vector<std::string>{"desc loop 4003 820001\r\n"});
    std::snprintf(player->states[0].text, sizeof player->states[0].text, "中毒");
    game_->OnMouseMove(0, At(left + 5, 5));
    EXPECT_STREQ(game_->tooltip->text, "中毒");
    EXPECT_EQ(game_->tooltip->anchor[2], 367);
    StateTypes().Clear();
}

// The target's cultivation line names its level in the tooltip; beside the drawn icons and
// without a level it says nothing.
TEST_F(MouseStages, TheTargetsCultivationLineNamesItsLevel) {
    Person* player = Add(1004, 104, 100, 0, 1);
    SelectedTarget = PersonRef::To(player);
    ASSERT_TRUE(IsSelectedTargetValid());
    struct Case {
        int32_t rank;
        int x;
        const char* text;
    };
    const Case cases[] = {{4, 357 + 5, "修为等级：4级"}, {4, 357 + RankIconsWidth(4) + 3, ""}, {0, 357 + 5, ""}};
    for (const Case& c : cases) {
        player->rankValue = c.rank;
        game_->tooltip->SetText("");
        game_->OnMouseMove(0, At(c.x, 36));
        EXPECT_STREQ(game_->tooltip->text, c.text) << c.rank << " at " << c.x;
        if (c.text[0] != 0) {
            EXPECT_EQ(game_->tooltip->anchor[2], 417);
        }
    }
    EXPECT_TRUE(SentLines().empty());
}

// ---- the aimed ground area and the tutorial helper ----

TEST_F(MouseStages, TheAimedAreaFollowsTheMouseWithinItsSize) {
    TargetArea& area = game_->targetArea;
    area.active = 1;
    area.x1 = area.x2 = 100;
    area.y1 = area.y2 = 100;
    area.width = area.height = 5;
    game_->OnMouseMove(0, CellAt(102, 101));
    EXPECT_EQ(area.x2, 102);
    EXPECT_EQ(area.y2, 101);
    game_->OnMouseMove(0, CellAt(93, 107));
    EXPECT_EQ(area.x2, 96);
    EXPECT_EQ(area.y2, 104);
    area.active = 0;
    game_->OnMouseMove(0, CellAt(101, 101));
    EXPECT_EQ(area.x2, 96) << "an area no longer aimed stays";
}

// The switched-on tutorial helper takes a move over its area before anything else and the
// screen handles it no further; it takes no press, which reaches the world.
TEST_F(MouseStages, TheTutorialHelperTakesTheMoveFirstButNoPress) {
    TutorialHelper& helper = screen().tutorialHelper;
    const PackedPoint area = At(helper.x + 30, helper.y + 20);
    game_->OnMouseMove(0, area);
    EXPECT_EQ(game_->mouse.lastX, helper.x + 30) << "resting, it leaves the move to the screen";

    helper.SetActive(true);
    game_->OnMouseMove(0, At(300, 300));
    ASSERT_EQ(game_->mouse.lastX, 300);
    game_->cursor.SetMode(CursorMode::kAttack);
    EXPECT_EQ(game_->OnMouseMove(0, At(helper.x + 4, helper.y + 20)), 1);
    EXPECT_EQ(game_->mouse.lastX, 300) << "the move went on past the helper";
    EXPECT_NE(game_->cursor.Mode(), CursorMode::kAttack) << "the move over it ends the cursor mode";
    game_->OnMouseMove(0, At(helper.x - 1, helper.y + 20));
    EXPECT_EQ(game_->mouse.lastX, helper.x - 1);

    Click(At(helper.x + 4, helper.y + 20));
    EXPECT_FALSE(SentLines().empty()) << "the press walks the hero";
}

// ---- the mini-map ----

TEST_F(MouseStages, TheMiniMapNamesThePlaceThePetOrTheMemberUnderThePointer) {
    ASSERT_NE(game_->map, nullptr);
    MakeParty(*game_);
    game_->roster.map[1] = 1;  // the hero's map
    game_->roster.cellX[1] = 100;
    game_->roster.cellY[1] = 100;
    GameMap& map = *game_->map;
    map.positionCount = 1;
    map.positions[0] = MapPosition{0, 100, 100, {}};
    std::snprintf(map.positions[0].name, sizeof map.positions[0].name, "东门");
    {
        ScopedCwd gameDir(ZV_GAME_DIR);
        WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
        DrawMinimap(*game_, &canvas, 0, 0);
    }
    // The hero's cell is drawn at the round picture's centre.
    const Minimap& mini = game_->hudButtons->minimap;
    ASSERT_GT(mini.MaskWidth(), 0);
    const int circleW = game_->hudButtons->mapCircle.IsLoaded() ? game_->hudButtons->mapCircle.width : 0;
    const int cx = 807 - circleW + mini.MaskWidth() / 2, cy = 14 + mini.MaskHeight() / 2;

    game_->cursor.SetMode(CursorMode::kAttackStart);
    game_->OnMouseMove(0, At(cx + 3, cy - 3));
    EXPECT_STREQ(game_->tooltip->text, "东门") << "the map's places come first";
    EXPECT_EQ(game_->tooltip->anchor[0], cy + 25);
    EXPECT_NE(game_->cursor.Mode(), CursorMode::kAttackStart);

    // The own summoned pets come before the party; a following pet is on the hero's map
    // wherever its record last said it was.
    map.positionCount = 0;
    Add(5001, 100, 100, 2);
    hero_.pets[0] = SummonedPetEntry{};
    hero_.pets[0].id = 5001;
    std::snprintf(hero_.pets[0].name, sizeof hero_.pets[0].name, "小白");
    struct PetCase {
        const char* name;
        int32_t map, orderState;
        const char* shown;
    } pets[] = {
        {"on this map", 1, 0, "小白"},
        {"following from another map", 7, 2, "小白"},
        {"left on another map", 7, 0, "路人甲"},
    };
    for (const PetCase& c : pets) {
        SCOPED_TRACE(c.name);
        hero_.pets[0].mapNumber = c.map;
        hero_.pets[0].orderState = c.orderState;
        game_->OnMouseMove(0, At(cx, cy));
        EXPECT_STREQ(game_->tooltip->text, c.shown);
        EXPECT_EQ(game_->tooltip->anchor[0], cy + 25);
    }

    hero_.pets[0].id = 0;
    game_->OnMouseMove(0, At(cx, cy));
    EXPECT_STREQ(game_->tooltip->text, "路人甲");

    // Away from every mark the disc shows nothing and the world is not hovered.
    game_->cursor.SetMode(CursorMode::kAttackStart);
    game_->OnMouseMove(0, At(cx + 12, cy + 12));
    EXPECT_STREQ(game_->tooltip->text, "");
    EXPECT_NE(game_->cursor.Mode(), CursorMode::kAttackStart);
}

// ---- the own portrait ----

TEST_F(MouseStages, TheOwnPortraitSelectsOnlyWhileTheButtonColumnStandsStill) {
    struct Case {
        const char* name;
        uint8_t hiding, showing, state;
        bool selects;
    } cases[] = {
        {"at rest", 0, 0, 0, true},
        {"sliding out", 1, 0, 0, false},
        {"sliding in", 0, 1, 1, false},
        {"hidden", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectedTarget = SelectedTargetRef();
        game_->frame.hudButtons.hiding = c.hiding;
        game_->frame.hudButtons.showing = c.showing;
        game_->frame.hudButtons.state = c.state;
        Click(At(40, 50));
        EXPECT_EQ(SelectedTarget.Get() == own_, c.selects);
    }
}

// ---- the collapsed pet bar ----

TEST_F(MouseStages, TheCollapsedPetBarLeavesTheShortcutBarItsPresses) {
    g_ClientConfig.local_action = 0;
    hero_.mp = 100;
    SkillBook& skills = game_->skills;
    ShortcutSlot& slot = *skills.shortcuts.At(1);
    slot.skillId = 5101;
    slot.position = 1;
    SkillEntry& e = skills.profession.entries[0][0];
    e = SkillEntry();
    e.id = 5101;
    e.targetMode = 1;
    e.range = 3;

    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    bar.Show(true);
    // Collapsed: slid down by its height, only its show button above the shortcut bar.
    bar.y += bar.height;
    bar.hidden = 1;
    ASSERT_TRUE(bar.HitTest(374 + 37 + 5, 570));
    SentCommandLines().clear();
    Click(At(374 + 37 + 5, 570));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"pf 5101\r\n"}) << "the slot under the bar casts";

    // Its show button, above the shortcut bar, still opens it.
    Click(At(bar.x + 8, bar.y - 5));
    EXPECT_TRUE(bar.showing != 0 || bar.hidden == 0);
}

// The expanded pet bar shown after the friend window stands in front of it in the stack; the
// strip above the bar belongs to it only over its hide button, so the friend window's 查找
// there still opens the friend filter and still lights up under the pointer.
TEST_F(MouseStages, TheStripAboveThePetBarLeavesTheWindowsBehindItTheirButtons) {
    FriendWnd& friends = game_->windows.Get<FriendWnd>();
    friends.Show(true);
    friends.x = 584;
    friends.y = 177;
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    bar.Show(true);
    bar.y = 502;
    ASSERT_EQ(ActiveWindowStack().entries[0], &bar);
    const PackedPoint search = At(584 + 72 + 32, 177 + 295 + 11);
    game_->OnMouseMove(0, search);
    EXPECT_EQ(friends.Button(FriendWnd::kSearch)->state, kButtonHover);
    Click(search);
    EXPECT_TRUE(game_->windows.Get<FindFriendWnd>().IsVisible());

    // Over its hide button the strip is still the bar's.
    EXPECT_TRUE(bar.HitTest(bar.x + 8, bar.y - 5));
    EXPECT_FALSE(bar.HitTest(bar.x + 100, bar.y - 5));
    Click(At(bar.x + 8, bar.y - 5));
    EXPECT_TRUE(bar.hiding != 0 || bar.hidden != 0);
}

// The strip above the expanded pet bar shows the ground except for the hide button: a press
// there beside the button walks the hero; one on the button folds the bar and walks nowhere.
TEST_F(MouseStages, APressOnTheGroundAboveThePetBarWalks) {
    PetCmdWnd& bar = game_->windows.Get<PetCmdWnd>();
    bar.Show(true);
    bar.y = 502;
    ASSERT_EQ(ActiveWindowStack().entries[0], &bar);
    struct Case {
        const char* what;
        int dx, dy;
        bool walks;
    } cases[] = {{"beside the hide button", 150, -10, true},
                 {"at the strip's far end", 320, -18, true},
                 {"on the hide button", 8, -5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fromX = own_->end_x, fromY = own_->end_y;
        clock_.Advance(1000);
        Click(At(bar.x + c.dx, bar.y + c.dy));
        Follow(60);
        EXPECT_EQ(std::make_pair(own_->end_x, own_->end_y) != std::make_pair(fromX, fromY), c.walks);
        EXPECT_EQ(bar.hiding != 0 || bar.hidden != 0, !c.walks);
    }
}

// ---- the chat display ----

TEST_F(MouseStages, APressLevelWithTheLockedChatsScrollBarShowsTheNewestLines) {
    ChatLogBox& log = *game_->chat.log;
    for (int i = 0; i < 40; ++i) log.AddMessage(("line " + std::to_string(i)).c_str());
    const int newest = log.FirstShownOffset();
    ASSERT_GT(newest, 0);
    OthersWnd& others = *game_->windows.Find<OthersWnd>();
    // The bar dragged sideways leaves the ground on its left free.
    others.x = 300;
    ImageButton& lock = *others.ButtonAt(OthersWnd::kLockButton);
    Click(At(others.x + lock.rect.x + lock.rect.width / 2, others.y + lock.rect.y + lock.rect.height / 2));
    ASSERT_EQ(game_->chat.locked, 1);
    const int barTop = others.y + 6, barRight = others.x + 28 + 10;

    struct Case {
        int x, y;
        bool newest;
    } cases[] = {
        {100, barTop + 40, true},   {20, barTop, true},        {100, barTop + 94, true},
        {100, barTop - 1, false},   {100, barTop + 95, false}, {barRight + 40, barTop + 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        log.ShowFromOffset(0);
        clock_.Advance(1000);
        game_->OnLButtonDown(0, At(c.x, c.y));
        screen().HandleLButtonUp(0, At(c.x, c.y));
        EXPECT_EQ(log.FirstShownOffset(), c.newest ? newest : 0);
        if (c.newest) {
            EXPECT_TRUE(SentLines().empty()) << "the press walks nowhere";
        }
        SentLines();
    }

    // Unlocked, the same press is a press on the ground.
    Click(At(others.x + lock.rect.x + lock.rect.width / 2, others.y + lock.rect.y + lock.rect.height / 2));
    ASSERT_EQ(game_->chat.locked, 0);
    log.ShowFromOffset(0);
    clock_.Advance(1000);
    Click(At(100, barTop + 40));
    EXPECT_EQ(log.FirstShownOffset(), 0);
}
