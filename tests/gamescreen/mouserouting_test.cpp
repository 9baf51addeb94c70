// The game screen's mouse routing: the order in which a left press, a move and a right
// press are offered (the quit window alone, windows before the world, the chat controls,
// the others bar's grid), the hover cursor modes over persons and ground, the held modes
// under the right button and the releases. Lines are read from the network client.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/clientconfig.h"
#include "engine/wcanvas.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/dakmap.h"
#include "game/gamewindowtable.h"
#include "game/otherswnd.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "core/appsound.h"
#include "wnd/trade/pawnwnd.h"
#include "game/hudbuttons.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "../game/worldscreen.h"
#include "game/worldmapwnd.h"
#include "screens/quitwnd.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/listctrl.h"
#include "ui/linktag.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"
#include "wnd/guide/bookwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/character/lookwnd.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/packwindow.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

using M = CursorMode;

constexpr uint32_t kMouseRoutingStart = 80000;

class MouseRouting : public WorldScreenFixture<GameScreen> {
protected:
    MouseRouting() : WorldScreenFixture(kMouseRoutingStart) {}
    void SetUp() override { EnterShownScreen(); }
    void TearDown() override { LeaveScreen(); }
    // A point on a person's figure.
    PackedPoint On(const Person* p) {
        int bx, by;
        game_->PersonBasePoint(*p, &bx, &by);
        return At(bx, by - 20);
    }
    std::vector<std::string> Sent() { return SentLines(); }
    // A window with nothing but its close button, at (x, y): a press beside the button
    // drags it, a move over the button lights it, a right press hides it.
    template <class W>
    W& PlainWindow(int x, int y) {
        W& w = game_->windows.template Get<W>();
        w.x = x;
        w.y = y;
        return w;
    }
    // A point of a window beside its close button, and one on the button.
    static PackedPoint Beside(const PackWindow& w) { return At(w.x + w.width / 4, w.y + w.height / 2); }
    static PackedPoint OnClose(const PackWindow& w) {
        const ImageButton& b = *w.CloseButton();
        return At(w.x + b.rect.x + b.rect.width / 2, w.y + b.rect.y + b.rect.height / 2);
    }
};

}  // namespace

// ---- the left press ----

TEST_F(MouseRouting, TheQuitWindowTakesEveryPressAndMoveAlone) {
    QuitWnd& quit = screen().QuitWindow();
    // A window under the pointer, in front of the world, that the quit window stands over.
    const PackedPoint world = CellAt(102, 102);
    HelpWnd& other = PlainWindow<HelpWnd>(PackedX(world) - 20, PackedY(world) - 20);
    ASSERT_NE(other.CloseButton(), nullptr);
    quit.Show(true);  // it puts the other windows away: the one under the pointer shows again
    other.Show(true);
    ASSERT_TRUE(quit.IsVisible());
    ClearHoveredButtons();

    // Beside its buttons the press and the move reach nothing: no walk, no command, no
    // window dragged, no button lit.
    EXPECT_EQ(game_->OnLButtonDown(0, world), 0);
    game_->OnMouseMove(0, OnClose(other));
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    EXPECT_EQ(ImageButton::Hovered(), nullptr);
    EXPECT_TRUE(quit.IsVisible());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(own_->end_x, 100);
    EXPECT_EQ(own_->end_y, 100);

    // Its cancel button takes the press.
    ImageButton* cancel = quit.cancelButton;
    ASSERT_NE(cancel, nullptr);
    const PackedPoint onCancel = At(quit.x + cancel->rect.x + cancel->rect.width / 2,
                                    quit.y + cancel->rect.y + cancel->rect.height / 2);
    EXPECT_EQ(game_->OnLButtonDown(0, onCancel), 1);
    EXPECT_EQ(g_WindowDrag.window, nullptr);

    // A right press beside its buttons closes it, and nothing else happens.
    quit.Show(true);
    other.Show(true);
    EXPECT_EQ(game_->OnRButtonDown(0, world), 0);
    EXPECT_FALSE(quit.IsVisible());
    EXPECT_TRUE(other.IsVisible()) << "a right press on it would have hidden it";
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(own_->end_x, 100);
    EXPECT_EQ(own_->end_y, 100);
}

TEST_F(MouseRouting, AShownWindowTakesThePressBeforeTheWorld) {
    HelpWnd& front = PlainWindow<HelpWnd>(100, 100);
    BookWnd& other = PlainWindow<BookWnd>(100, 100);
    other.Show(true);
    front.Show(true);  // in front
    const PackedPoint inside = Beside(front);
    ASSERT_EQ(ActiveWindowStack().entries[0], &front);
    EXPECT_EQ(game_->OnLButtonDown(0, inside), 1);
    EXPECT_EQ(g_WindowDrag.window, &front) << "the press drags the front window";
    EXPECT_TRUE(Sent().empty());
    screen().HandleLButtonUp(0, inside);

    // The window behind, hit where the front one is not, comes to the front.
    other.x = front.x + front.width + 10;
    EXPECT_EQ(game_->OnLButtonDown(0, Beside(other)), 1);
    EXPECT_EQ(g_WindowDrag.window, &other);
    EXPECT_EQ(ActiveWindowStack().entries[0], &other);
    screen().HandleLButtonUp(0, Beside(other));

    // Hidden windows let the press through to the world: the hero walks.
    front.Show(false);
    other.Show(false);
    game_->OnLButtonDown(0, inside);
    const auto lines = Sent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("go2 100,100 ", 0), 0u) << lines[0];
    EXPECT_EQ(g_WindowDrag.window, nullptr);
}

// A press beside a window's controls drags it: it follows the held button's moves and
// stays where the release leaves it.
TEST_F(MouseRouting, APressedWindowFollowsTheHeldMouseUntilTheRelease) {
    BookWnd& book = PlainWindow<BookWnd>(100, 100);
    book.Show(true);
    const PackedPoint press = Beside(book);
    game_->OnMouseMove(0, press);
    game_->OnLButtonDown(MK_LBUTTON, press);
    game_->OnMouseMove(MK_LBUTTON, At(PackedX(press) + 30, PackedY(press) - 20));
    game_->OnMouseMove(MK_LBUTTON, At(PackedX(press) + 50, PackedY(press) + 10));
    EXPECT_EQ(book.x, 150);
    EXPECT_EQ(book.y, 110);
    screen().HandleLButtonUp(0, At(PackedX(press) + 50, PackedY(press) + 10));
    game_->OnMouseMove(0, At(PackedX(press) + 90, PackedY(press) + 40));
    EXPECT_EQ(book.x, 150);
    EXPECT_EQ(book.y, 110);
}

TEST_F(MouseRouting, AnOpenOrderListTakesPressesOnRowsBelowTheWindow) {
    g_HeroData->level = 115;  // every level entry
    LifeCsWnd* made = nullptr;
    {
        ScopedCwd game(ZV_GAME_DIR);
        made = &PlainWindow<LifeCsWnd>(200, 100);
    }
    LifeCsWnd& w = *made;
    w.Show(true);
    w.FillLists();
    const int bottom = w.y + w.height;
    const int arrowY[3] = {101, 123, 143};
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        const PackedPoint arrow = At(w.x + 202 + 6, w.y + arrowY[which] + 6);
        EXPECT_EQ(game_->OnLButtonDown(0, arrow), 1);
        screen().HandleLButtonUp(0, arrow);
        PopupMenu& list = *w.List(which);
        ASSERT_TRUE(list.IsOpen());
        // The last entry, below the window's bottom edge.
        const int row = list.Count() - 1;
        const int rowY = list.y + row * list.rowHeight + list.rowHeight / 2;
        ASSERT_GT(rowY, bottom) << "the row hangs below the window";
        const PackedPoint onRow = At(list.x + 12, rowY);
        EXPECT_EQ(game_->OnLButtonDown(0, onRow), 1);
        screen().HandleLButtonUp(0, onRow);
        EXPECT_EQ(which == 1 ? w.levelChoice : w.qualityChoice, row);
        EXPECT_FALSE(list.IsOpen());
        EXPECT_TRUE(Sent().empty()) << "the press never reaches the world";
        EXPECT_EQ(own_->end_x, 100);
        // Closed, the same point is the world's again.
        EXPECT_FALSE(w.HitTest(PackedX(onRow), PackedY(onRow)));
    }
}

TEST_F(MouseRouting, TheChatControlsTakeTheirPresses) {
    // The whisper-target box takes the keyboard.
    EXPECT_EQ(game_->OnLButtonDown(0, At(40, 575)), 1);
    EXPECT_EQ(InputFocusTarget(), game_->chat.whisperTarget.get());
    EXPECT_EQ(game_->chat.whisperTarget->focus, 1);
    // A press inside the chat input gives it the focus flag and takes it from the box.
    game_->OnLButtonDown(0, At(150, 578));
    EXPECT_TRUE(ChatLineHasFocus());
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_EQ(game_->chat.whisperTarget->focus, 0);
    EXPECT_TRUE(Sent().empty());
}

// A channel picked from the menu drops the whisper target typed beside the chat line.
TEST_F(MouseRouting, PickingAChannelEmptiesTheWhisperTarget) {
    game_->chat.whisperTarget->SetText("4321");
    game_->hudButtons->channelMenuOpen = 1;
    EXPECT_EQ(game_->OnLButtonDown(0, At(50, HudButtons::kChannelRowY + 5)), 1);
    EXPECT_STREQ(game_->chat.whisperTarget->text, "");
    EXPECT_EQ(game_->hudButtons->channelMenuOpen, 0);
}

// A HUD or side button clicks and takes the keyboard from the edit box that held it.
TEST_F(MouseRouting, HudButtonsClickAndTakeTheKeyboard) {
    struct Case {
        const char* name;
        StateButton* button;
    };
    const Case cases[] = {{"window column", game_->hudButtons->windowButton(HudButtons::kCharacter)},
                          {"side button", game_->hudButtons->secondary(HudButtons::kMapClose)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        game_->OnLButtonDown(0, At(40, 575));  // the whisper box takes the keyboard
        ASSERT_EQ(InputFocusTarget(), game_->chat.whisperTarget.get());
        TakeSounds();
        const WidgetRect& r = c.button->rect;
        EXPECT_EQ(game_->OnLButtonDown(0, At(r.x + r.width / 2, r.y + r.height / 2)), 1);
        const std::vector<int> sounds = TakeSounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), kSoundButton);  // a window it opens may add its own
        EXPECT_EQ(InputFocusTarget(), nullptr);
        screen().HandleLButtonUp(0, At(r.x + r.width / 2, r.y + r.height / 2));
    }
}

// In the storage carry mode a press outside the storage window puts the carried slot back.
TEST_F(MouseRouting, APressOutsideTheStorageEndsItsCarry) {
    PawnWnd& pawn = game_->windows.Get<PawnWnd>();
    StorageStore& box = game_->stores.storage;
    box.Apply(StorageSlotRecord{1, 3, 209, 3, 0, 1, "宝石"});
    box.PickUp(3);
    game_->cursor.SetMode(CursorMode::kCarryStorage, "");
    EXPECT_EQ(game_->OnLButtonDown(0, CellAt(103, 103)), 1);
    EXPECT_FALSE(pawn.IsCarrying());
    EXPECT_EQ(box.At(2).hidden, 0);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_TRUE(Sent().empty()) << "no walk";
}

// The screen's own ends of a storage drag (a right press, Escape) show the dragged item in
// its cell again and leave the box open.
TEST_F(MouseRouting, EveryEndOfAStorageDragShowsTheItemAgain) {
    PawnWnd& pawn = game_->windows.Get<PawnWnd>();
    StorageStore& box = game_->stores.storage;
    box.Apply(StorageSlotRecord{1, 3, 209, 3, 0, 1, "宝石"});
    pawn.Show(true);
    SentLines();
    const PackedPoint cell = At(pawn.x + PawnWnd::kGridX + 2 * PawnWnd::kCell + 19, pawn.y + PawnWnd::kGridY + 19);
    const struct {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"right press", [&] { game_->OnRButtonDown(0, CellAt(103, 103)); }},
        {"Escape", [&] { game_->OnKey(VK_ESCAPE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game_->cursor.SetMode(CursorMode::kNormal);
        EXPECT_EQ(game_->OnLButtonDown(0, cell), 1);
        ASSERT_EQ(game_->cursor.Mode(), CursorMode::kCarryStorage);
        ASSERT_EQ(box.At(2).hidden, 1);
        c.end();
        EXPECT_NE(game_->cursor.Mode(), CursorMode::kCarryStorage);
        EXPECT_FALSE(pawn.IsCarrying());
        EXPECT_EQ(box.At(2).hidden, 0) << "the item is drawn again";
        EXPECT_TRUE(pawn.IsVisible());
    }
    EXPECT_TRUE(Sent().empty());
}

// The storage box's hovered cell and tab lose their marks once the mouse is elsewhere.
TEST_F(MouseRouting, TheStorageHoverMarksGoWhenTheMouseLeaves) {
    PawnWnd& pawn = game_->windows.Get<PawnWnd>();
    StorageStore& box = game_->stores.storage;
    box.Apply(StorageOpenRecord{1, 0xc8b, 3});
    pawn.Opened();
    box.Apply(StorageSlotRecord{1, 3, 209, 3, 0, 1, "宝石"});
    pawn.Show(true);
    const PackedPoint cell = At(pawn.x + PawnWnd::kGridX + 2 * PawnWnd::kCell + 19, pawn.y + PawnWnd::kGridY + 19);
    const PackedPoint tab = At(pawn.x + PawnWnd::kTabX + PawnWnd::kTabStep + 20, pawn.y + PawnWnd::kTabY + 8);
    game_->OnMouseMove(0, cell);
    EXPECT_EQ(pawn.hoveredSlot, 3);
    game_->OnMouseMove(0, CellAt(103, 103));
    EXPECT_EQ(pawn.hoveredSlot, 0);
    game_->OnMouseMove(0, tab);
    ASSERT_EQ(pawn.hoveredTab, 1);
    EXPECT_EQ(pawn.Tabs().Button(1)->state, kButtonPressed);
    game_->OnMouseMove(0, CellAt(103, 103));
    EXPECT_EQ(pawn.hoveredTab, -1);
    EXPECT_EQ(pawn.Tabs().Button(1)->state, kButtonNormal) << "drawn with its plain frame";
}

// Putting the screen away brings the HUD button column home at rest.
TEST_F(MouseRouting, HidingTheScreenBringsTheButtonColumnHome) {
    game_->frame.hudButtons.offset = 56;
    game_->frame.hudButtons.state = 1;
    game_->frame.hudButtons.hiding = 1;
    StateButton* b = game_->hudButtons->windowButton(HudButtons::kItem);
    ASSERT_NE(b, nullptr);
    b->state = kButtonPressed;
    game_->Show(false);
    EXPECT_EQ(game_->frame.hudButtons.offset, 0);
    EXPECT_EQ(game_->frame.hudButtons.state, 0);
    EXPECT_EQ(game_->frame.hudButtons.hiding, 0);
    EXPECT_EQ(b->state, kButtonNormal);
    game_->Show(true);
}

// The tutorial figure swallows a right press on it: the window under it gets nothing.
TEST_F(MouseRouting, TheTutorialFigureSwallowsTheRightPress) {
    TutorialHelper& helper = screen().tutorialHelper;
    helper.SetActive(true);
    HelpWnd& help = PlainWindow<HelpWnd>(helper.x - 20, helper.y - 20);
    help.Show(true);
    ASSERT_TRUE(help.HitTest(helper.x + 5, helper.y + 5));
    EXPECT_EQ(game_->OnRButtonDown(0, At(helper.x + 5, helper.y + 5)), 1);
    EXPECT_TRUE(help.IsVisible()) << "the window's right press would hide it";
    helper.state = TutorialHelper::kInactive;
    game_->OnRButtonDown(0, At(helper.x + 5, helper.y + 5));
    EXPECT_FALSE(help.IsVisible());
}

TEST_F(MouseRouting, TheEmoteGridPassesPressesWithoutAnEmoteOn) {
    OthersWnd* others = game_->windows.Find<OthersWnd>();
    ASSERT_NE(others, nullptr);
    others->panelState = 1;
    // (629, 449) is cell 9 + 10 * 9 = 99: no emote; the press reaches the world.
    game_->OnLButtonDown(0, At(629, 449));
    EXPECT_EQ(others->panelState, 1);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(MouseRouting, APhraseOfTheGridGoesIntoTheChatInput) {
    OthersWnd* others = game_->windows.Find<OthersWnd>();
    ASSERT_NE(others, nullptr);
    others->panelState = 2;
    // Row 0, column 1: (100..169, 50..69) is the second phrase.
    EXPECT_EQ(game_->OnLButtonDown(0, At(105, 55)), 1);
    EXPECT_STREQ(game_->chat.edit->text, "*smile");
    EXPECT_TRUE(ChatLineHasFocus());
    EXPECT_EQ(others->panelState, 0);
    EXPECT_TRUE(Sent().empty());

    // An empty entry (row 19) leaves the panel open and the text alone.
    others->panelState = 2;
    game_->OnLButtonDown(0, At(105, 445));
    EXPECT_EQ(others->panelState, 2);
    EXPECT_STREQ(game_->chat.edit->text, "*smile");
}

TEST_F(MouseRouting, ADeadHeroAsksForItsDescriptionOnAnyWorldPress) {
    own_->if_die = 1;
    EXPECT_EQ(game_->OnLButtonDown(0, CellAt(103, 103)), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc me\r\n"});
    EXPECT_EQ(own_->end_x, 100);
}

TEST_F(MouseRouting, TheOwnPortraitSelectsTheOwnPerson) {
    EXPECT_EQ(game_->OnLButtonDown(0, At(40, 50)), 1);
    EXPECT_EQ(SelectedTarget.Get(), own_);
    EXPECT_TRUE(Sent().empty());
}

// ---- hover ----

TEST_F(MouseRouting, HoverSetsTheCursorModeByWhatIsUnderTheMouse) {
    Person* npc = Add(2001, 99, 101, 128);
    Person* monster = Add(2002, 101, 101, 130);
    Person* player = Add(2003, 98, 102, 5, 1);
    Add(2004, 104, 97, 0, 0, kPersonGroundItem);
    struct Case {
        const char* name;
        CursorMode modeBefore;
        PackedPoint point;
        int vk;
        CursorMode modeAfter;
        Person* hovered;
    } cases[] = {
        {"NPC", M::kNormal, On(npc), 0, M::kTalkStart, npc},
        {"monster", M::kNormal, On(monster), 0, M::kAttackStart, monster},
        {"monster in the attack mode keeps it", M::kAttack, On(monster), 0, M::kAttack, monster},
        {"player with Ctrl", M::kNormal, On(player), VK_CONTROL, M::kInspectStart, player},
        {"ground item", M::kNormal, CellAt(104, 97), 0, M::kPickUpStart, nullptr},
        {"empty ground cancels (to the mode's end state)", M::kAttackStart, CellAt(95, 95), 0, M::kAttackEnd, nullptr},
        {"empty ground cancels", M::kPlaceTarget, CellAt(95, 95), 0, M::kNormal, nullptr},
        {"a held mode stays over ground", M::kGive, CellAt(95, 95), 0, M::kGive, nullptr},
        {"a held mode stays over a monster", M::kTargeted, On(monster), 0, M::kTargeted, monster},
        {"ground target: nobody is hovered", M::kGroundTarget, On(monster), 0, M::kGroundTarget, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheHeroView().hovered.Clear();
        game_->cursor.SetMode(c.modeBefore);
        SetKeyDown(VK_CONTROL, c.vk == VK_CONTROL);
        game_->OnMouseMove(0, c.point);
        EXPECT_EQ(game_->cursor.Mode(), c.modeAfter);
        if (c.hovered != nullptr) {
            EXPECT_EQ(TheHeroView().hovered.Get(), c.hovered);
        } else if (std::strcmp(c.name, "ground item") != 0) {
            EXPECT_EQ(TheHeroView().hovered.Get(), nullptr);
        }
    }
    EXPECT_TRUE(Sent().empty());
}

// A walker keeps its cell until the step ends and is drawn off it by its step offset; the
// scene is drawn from the view base, which stays where the view was last centred while the
// hero walks. Wherever the creature's figure is drawn along its step, and whether or not the
// hero has walked since the view was centred, a press on the figure attacks it: also when
// the pointer stood still while the creature came under it (the hover left over ground).
TEST_F(MouseRouting, APressOnAWalkingCreatureAttacksItAllAlongItsStep) {
    g_ClientConfig.local_action = 0;  // the attack line goes out with the press
    g_ClientConfig.RunMode = 1;       // walk lines leave the hero where it is
    own_->cloth = 10003;
    own_->LoadAppearance();
    ASSERT_GT(own_->maxframe, 2);
    // The game area lies at (96, 64) of the back canvas that persons are drawn on.
    auto drawn = [](const Person& p) {
        int x, y;
        PersonFigurePoint(p, &x, &y);
        return std::pair<int, int>{x - 96, y - 64};
    };
    struct View {
        const char* name;
        const char* heroSteps;  // walked before the creature steps
    } views[] = {{"the view centred on the hero", ""}, {"the hero walked two east and one north", "18"}};
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        TearDown();
        SetUp();
        g_ClientConfig.local_action = 0;
        g_ClientConfig.RunMode = 1;
        own_->cloth = 10003;
        own_->LoadAppearance();
        if (v.heroSteps[0] != 0) {
            g_ClientConfig.RunMode = 0;
            own_->QueueWalkDigits(v.heroSteps, 0);
            for (int i = 0; i < 400 && (own_->end_x != own_->x || own_->end_y != own_->y || own_->CountDir >= 0); ++i)
                own_->Update(nullptr, 0);
            g_ClientConfig.RunMode = 1;
            ASSERT_EQ(own_->x, 102);
            ASSERT_EQ(own_->y, 101);
            ASSERT_EQ(TheHeroView().recentres, 0u);
            ASSERT_NE(drawn(*own_), (std::pair<int, int>{430, 302})) << "the hero walked on a still view";
        }
        // A slime walking west to the cell beside the hero (an attack from there).
        Person* slime = Add(2002, own_->x + 2, own_->y + 1, 130);
        slime->cloth = 1201;
        slime->LoadAppearance();
        slime->QueueWalkDigits("5", 0);
        const int startX = slime->x;
        int between = 0, probed = 0;
        for (int frame = 0; frame < 5000 && slime->x == startX; ++frame) {
            slime->Update(nullptr, 0);
            // Probed every few pixels of the step.
            if (slime->x != startX || std::abs(slime->deltax - probed) < 6) continue;
            probed = slime->deltax;
            ++between;
            const auto [fx, fy] = drawn(*slime);
            for (const auto& [dx, dy] : {std::pair{0, -4}, std::pair{-12, -20}, std::pair{12, -30}}) {
                SCOPED_TRACE(testing::Message() << "step offset " << slime->deltax << ", point " << dx << "," << dy);
                // The pointer last moved over empty ground; the creature came under it.
                game_->OnMouseMove(0, At(60, 200));
                game_->OnLButtonDown(0, At(fx + dx, fy + dy));
                screen().HandleLButtonUp(0, At(fx + dx, fy + dy));
                const std::vector<std::string> lines = Sent();
                EXPECT_NE(std::find(lines.begin(), lines.end(), "kill 7d2#\r\n"), lines.end())
                    << (lines.empty() ? "nothing sent" : lines.front());
                g_Session.walkTimer = timeGetTime();
                if (g_HeroData != nullptr) g_HeroData->walkPending = 0;
            }
        }
        EXPECT_GT(between, 3) << "the slime was drawn between its cells";
        EXPECT_EQ(slime->x, startX - 1);
    }
}

TEST_F(MouseRouting, TheMinimapCornerShowsTheWorldMapTooltip) {
    game_->cursor.SetMode(CursorMode::kAttackStart);
    game_->OnMouseMove(0, At(700, 10));
    EXPECT_STREQ(game_->tooltip->text, "世界地图（M）");
    EXPECT_EQ(game_->tooltip->anchor[2], 700);
    EXPECT_EQ(game_->tooltip->anchor[0], 38);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kAttackEnd);
}

// A hint stays while the mouse stands still, but never past the part that put it up: the
// close button's "关闭" goes with its window though the pointer rests where the button was,
// and a hint from before goes as soon as the quit window or a chat name takes the move.
TEST_F(MouseRouting, AHintGoesWithItsWindowAndUnderTheQuitWindowAndTheChatNames) {
    WCanvas canvas(800, 600);
    TooltipBox& tip = *game_->tooltip;
    HelpWnd& help = PlainWindow<HelpWnd>(100, 100);
    help.Show(true);
    const PackedPoint onClose = OnClose(help);
    game_->OnMouseMove(0, onClose);
    ASSERT_STREQ(tip.text, "关闭");
    game_->Draw(&canvas);
    EXPECT_STREQ(tip.text, "关闭") << "the mouse rests on the button";
    game_->OnLButtonDown(0, onClose);
    screen().HandleLButtonUp(0, onClose);
    ASSERT_FALSE(help.IsVisible());
    game_->Draw(&canvas);
    EXPECT_STREQ(tip.text, "");
    EXPECT_EQ(tip.pinned, 0);

    // The mini-map corner's hint under the quit window and the maps that cover the screen,
    // and under a player's name in the chat.
    const PackedPoint corner = At(700, 10);
    for (GameWindowBase* cover : std::initializer_list<GameWindowBase*>{
             &screen().QuitWindow(), &game_->windows.Get<WorldMapWnd>(), &game_->windows.Get<DakMap>()}) {
        SCOPED_TRACE(typeid(*cover).name());
        game_->OnMouseMove(0, corner);
        ASSERT_STREQ(tip.text, "世界地图（M）");
        cover->Show(true);
        ASSERT_TRUE(cover->IsVisible());
        game_->OnMouseMove(0, At(400, 300));
        EXPECT_STREQ(tip.text, "");
        cover->Show(false);
    }

    game_->chat.log->AddMessage("\t+4321,[路人]=4321\t-: hello", 0);
    int linkX = -1, linkY = -1, id = 0;
    char name[14];
    for (int y = 462; y < 562 && linkX < 0; ++y)
        for (int x = 35; x < 300 && linkX < 0; ++x)
            if (game_->chat.log->GetNameLinkAt(x, y, &id, name, sizeof name)) linkX = x, linkY = y;
    ASSERT_GE(linkX, 0);
    game_->OnMouseMove(0, corner);
    ASSERT_STREQ(tip.text, "世界地图（M）");
    game_->OnMouseMove(0, At(linkX, linkY));
    EXPECT_TRUE(game_->cursor.Is(CursorMode::kLinkHandStart));
    EXPECT_STREQ(tip.text, "");
}

// The pet aptitude and look-at-equipment windows draw no close button: a right press on
// either hides that window alone, and reaches nothing behind it.
TEST_F(MouseRouting, ARightPressClosesTheWindowsWithoutACloseButton) {
    PetQualityWnd& pet = game_->windows.Get<PetQualityWnd>();
    LookWnd& look = game_->windows.Get<LookWnd>();
    ASSERT_GT(pet.width, 20);
    ASSERT_GT(look.width, 20);
    look.x = 10;
    look.y = 40;
    pet.x = look.x + look.width + 10;
    pet.y = 40;
    struct Case {
        GameWindowBase* closed;
        GameWindowBase* stays;
    } cases[] = {{&pet, &look}, {&look, &pet}};
    for (const Case& c : cases) {
        pet.Show(true);
        look.Show(true);
        game_->OnRButtonDown(0, At(c.closed->x + 8, c.closed->y + 8));
        EXPECT_FALSE(c.closed->IsVisible());
        EXPECT_TRUE(c.stays->IsVisible());
        EXPECT_TRUE(Sent().empty());
    }
}

// The look-at-equipment window under the pointer: the tooltip shows a worn item's
// description in a box centred under its cell, and nothing for an item whose description
// is empty, nor for an empty cell.
TEST_F(MouseRouting, TheEquipmentViewsTooltipShowsOnlyADescription) {
    LookWnd& look = game_->windows.Get<LookWnd>();
    look.SetPlayer("侠客 勇士 新手村 无 你好");
    look.SetItem(0, 204, 1, 1, "铁剑", "普通的铁剑。\n锋利");  // top-left cell
    look.SetItem(1, 206, 1, 2, "皮帽", "");                    // top-right cell
    ASSERT_TRUE(look.IsVisible());
    look.x = 300;
    look.y = 100;
    const int centre = look.x + 20 + 20;  // the weapon's cell, 40 pixels wide
    struct Case {
        const char* what;
        int x, y;
        bool drawn;
    } cases[] = {{"a described item", 30, 100, true},
                 {"an item without a description", 230, 100, false},
                 {"an empty cell", 125, 215, false}};
    WCanvas blank(992, 728);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_->OnMouseMove(0, At(look.x + c.x, look.y + c.y));
        WCanvas canvas(992, 728);
        game_->tooltip->Draw(&canvas);
        int drawn = 0, leftOfCentre = 0;
        for (int y = 0; y < 728; ++y)
            for (int x = 0; x < 992; ++x) {
                if (canvas.GetPixel(x, y) == blank.GetPixel(x, y)) continue;
                ++drawn;
                leftOfCentre += x < canvas.GetViewX() + centre - 20 ? 1 : 0;
            }
        EXPECT_EQ(drawn > 0, c.drawn) << drawn;
        if (c.drawn) {
            EXPECT_GT(leftOfCentre, 0) << "the lines are centred under the cell";
        }
    }
}

TEST_F(MouseRouting, AReusedSlotNeverTakesTheRightPressOfTheRemovedPerson) {
    Person* monster = Add(2002, 101, 101, 130);
    game_->OnMouseMove(0, On(monster));
    ASSERT_EQ(TheHeroView().hovered.Get(), monster);
    const int slot = TableSlotOf(monster);
    RemovePersonFromView(monster);
    Person* other = Add(2077, 101, 101, 130);
    ASSERT_EQ(TableSlotOf(other), slot);
    // No move since: the hovered reference still names the removed creature.
    EXPECT_EQ(TheHeroView().hovered.Get(), nullptr);
    game_->OnRButtonDown(0, CellAt(95, 95));
    EXPECT_TRUE(SelectedTarget.Empty());
    EXPECT_EQ(game_->walk.lockFlag, 0);
    // A fresh hover over it locks it.
    game_->OnMouseMove(0, On(other));
    game_->OnRButtonDown(0, On(other));
    EXPECT_EQ(SelectedTarget.Get(), other);
    EXPECT_EQ(game_->walk.lockTarget.Get(), other);
    EXPECT_EQ(game_->walk.lockFlag, 1);
}

// ---- right press and releases ----

TEST_F(MouseRouting, ARightPressInAHeldModeOnlyLeavesTheMode) {
    for (CursorMode mode : {M::kCarryItem, M::kGroundTarget, M::kGive, M::kCarryStorage}) {
        game_->cursor.SetMode(mode, "1 x 77");
        EXPECT_EQ(game_->OnRButtonDown(0, CellAt(102, 102)), 1) << ToInt(mode);
        EXPECT_NE(game_->cursor.Mode(), mode);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(own_->end_x, 100);
    EXPECT_EQ(game_->mouse.rightPressed, 0);
}

TEST_F(MouseRouting, TheRightButtonWalksUnderItsConvention) {
    MouseButtonConvention = 1;
    game_->OnRButtonDown(0, CellAt(101, 100));
    MouseButtonConvention = 0;
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(own_->end_x, 101);
    EXPECT_EQ(game_->mouse.rightWalkHold, 1);
    EXPECT_EQ(game_->mouse.rightPressed, 1);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kWalkMarker);
    screen().HandleRButtonUp(0, CellAt(101, 100));
    EXPECT_EQ(game_->mouse.rightWalkHold, 0);
    EXPECT_EQ(game_->mouse.rightPressed, 0);
}

// The walking button held on the world past 500 ms makes the hero walk after the mouse; a
// new walk click ends it.
TEST_F(MouseRouting, HoldingTheWalkButtonPast500MsWalksAfterTheMouse) {
    g_ClientConfig.RunMode = 1;  // the server moves the hero: each line stands alone
    WCanvas canvas(992, 728);
    for (int convention : {0, 1}) {
        SCOPED_TRACE(convention);
        MouseButtonConvention = convention;
        auto hold = [&](uint32_t ms) {
            const PackedPoint p = CellAt(101, 100);
            if (convention != 0) game_->OnRButtonDown(0, p);
            else game_->OnLButtonDown(0, p);
            clock_.Advance(ms);
            game_->Draw(&canvas);
            if (convention != 0) screen().HandleRButtonUp(0, p);
            else screen().HandleLButtonUp(0, p);
            // The walk answered and the throttle passed.
            hero_.walkPending = 0;
            clock_.Advance(1000);
            Sent();
        };
        hold(500);
        game_->OnMouseMove(0, CellAt(100, 104));
        EXPECT_TRUE(Sent().empty()) << "500 ms is not yet a hold";
        hold(501);
        game_->OnMouseMove(0, CellAt(100, 104));
        EXPECT_EQ(Sent().size(), 1u) << "the move walks";
        EXPECT_EQ(game_->walk.followMouse, 1);
        // The next walk click ends it.
        hold(10);
        EXPECT_EQ(game_->walk.followMouse, 0);
        game_->OnMouseMove(0, CellAt(100, 104));
        EXPECT_TRUE(Sent().empty());
    }
    MouseButtonConvention = 0;
}

TEST_F(MouseRouting, ReleasesEndHoldsAndTheShopCarry) {
    game_->OnLButtonDown(0, CellAt(101, 100));
    EXPECT_EQ(game_->mouse.leftWalkHold, 1);
    EXPECT_EQ(game_->mouse.buttonHeld, 1);
    EXPECT_EQ(screen().HandleLButtonUp(0, CellAt(101, 100)), 1);
    EXPECT_EQ(game_->mouse.leftWalkHold, 0);
    EXPECT_EQ(game_->mouse.buttonHeld, 0);
    EXPECT_EQ(game_->mouse.pressX, -1);

    // Goods carried from the shop and let go outside the item window are dropped.
    game_->cursor.SetMode(CursorMode::kCarryGoods);
    game_->cursor.dragValue = 4;
    screen().HandleLButtonUp(0, At(500, 100));
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_EQ(game_->cursor.dragValue, 0);

    // A release over a shown window reaches it: its pressed close button lights again.
    HelpWnd& w = PlainWindow<HelpWnd>(100, 100);
    w.Show(true);
    ImageButton& close = *w.CloseButton();
    close.state = kButtonPressed;
    screen().HandleLButtonUp(0, OnClose(w));
    EXPECT_EQ(close.state, kButtonHover);
}

// ---- carried items ----

TEST_F(MouseRouting, ACarriedBagItemLetGoOnTheWorldIsDroppedAStackAfterItsCount) {
    BagSlot& single = game_->bag->slots[3];
    single.itemId = 0x4d;
    single.count = 1;
    BagSlot& stack = game_->bag->slots[5];
    stack.itemId = 0x4e;
    stack.count = 5;

    // The bag's carried slot names the item: a name holding a blank changes nothing.
    std::strcpy(single.name, "回春 丹");
    game_->bag->carriedSlot = 3;
    game_->cursor.SetMode(CursorMode::kCarryItem, "1 回春 丹 77");
    EXPECT_EQ(game_->OnLButtonDown(0, CellAt(102, 102)), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"drop 4d#1\r\n"});
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);

    // A stack asks first: the number dialog offers all of it, its OK drops what it holds.
    game_->bag->carriedSlot = 5;
    game_->cursor.SetMode(CursorMode::kCarryItem, "1 x 78");
    EXPECT_EQ(game_->OnLButtonDown(0, CellAt(102, 102)), 1);
    EXPECT_TRUE(Sent().empty());
    InputCountWnd* count = game_->windows.Find<InputCountWnd>();
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(count->GetMax(), 5);
    EXPECT_EQ(count->GetValue(), 5);
    count->SetValue(3);
    count->OnOk();
    EXPECT_EQ(Sent(), std::vector<std::string>{"drop 4e#3\r\n"});
    EXPECT_FALSE(count->IsVisible());
    EXPECT_EQ(own_->end_x, 100);

    // Cancelled, the dialog drops nothing; shown again for another use it no longer drops.
    game_->cursor.SetMode(CursorMode::kCarryItem, "1 x 78");
    game_->OnLButtonDown(0, CellAt(102, 102));
    count->OnCancel();
    count->Show(true);
    count->OnOk();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MouseRouting, GoodsCarriedOntoTheItemWindowAreBoughtAfterTheirCount) {
    hero_.money = 1000;
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    ShopHeader header;
    header.shopId = 0x1234;
    game_->stores.shop.Open(header, ShopStore::kModeShop);
    ShopGoodsRecord good;
    good.slot = 3;
    good.price = 10;
    game_->stores.shop.Apply(good);
    ASSERT_TRUE(shop.BeginGoodsDrag(0));
    ASSERT_EQ(game_->cursor.Mode(), CursorMode::kCarryGoods);
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    items.Show(true);

    EXPECT_EQ(screen().HandleLButtonUp(0, At(items.x + items.width / 2, items.y + items.height / 2)), 1);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    InputCountWnd* count = game_->windows.Find<InputCountWnd>();
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(count->GetMax(), shop.DragCountMaximum());
    EXPECT_EQ(count->GetValue(), 1);
    EXPECT_TRUE(Sent().empty());
    count->SetValue(2);
    count->OnOk();
    EXPECT_EQ(Sent(), std::vector<std::string>{"buy 1234# 3 2\r\n"});
}

// ---- the HUD under a moving mouse ----

// Each button's tooltip hangs where the HUD puts it: centred 22 pixels under the buttons
// round the minimap (which leave the cursor alone), left of the window column and of the
// side buttons (which drop a loose cursor mode); the column is met where it is drawn.
TEST_F(MouseRouting, HudButtonTooltipsHangBesideOrUnderTheirButtons) {
    HudButtons& hud = *game_->hudButtons;
    game_->frame.skillBar.offset = 0;
    struct Case {
        const char* name;
        StateButton* button;
        int columnDx;
        bool cancels;
        int tipX, tipY;  // beside the drawn corner (x less its width); kUnder: centred under it
    };
    const int kUnder = -100000;
    const Case cases[] = {
        {"find NPC", hud.secondary(HudButtons::kFindNpc), 0, false, kUnder, 0},
        {"area map", hud.secondary(HudButtons::kWorldMapButton), 0, false, kUnder, 0},
        {"window column", hud.windowButton(HudButtons::kQuest), 0, true, 0, 5},
        {"window column slid out", hud.windowButton(HudButtons::kQuest), 30, true, 0, 5},
        {"page up", hud.secondary(HudButtons::kPageUp), 0, true, -40, 0},
        {"skill bar toggle", hud.secondary(game_->frame.skillBar.state == 0 ? HudButtons::kShowSkills
                                                                            : HudButtons::kHideSkills),
         0, true, -10, 0},
        {"W toggle", hud.secondary(HudButtons::kHideButtons), 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        ASSERT_NE(c.button->tooltip[0], 0);
        game_->frame.hudButtons.offset = c.columnDx;
        const WidgetRect& r = c.button->rect;
        const int x = r.x + c.columnDx, y = r.y;
        game_->cursor.SetMode(CursorMode::kAttackStart);
        game_->OnMouseMove(0, At(x + r.width / 2, y + r.height / 2));
        EXPECT_STREQ(game_->tooltip->text, c.button->tooltip);
        EXPECT_EQ(c.button->state, kButtonHover);
        if (c.tipX == kUnder) {
            EXPECT_EQ(game_->tooltip->anchor[2], x + r.width / 2);
            EXPECT_EQ(game_->tooltip->anchor[0], y + r.height + 22);
        } else {
            EXPECT_EQ(game_->tooltip->anchor[2], x - r.width + c.tipX);
            EXPECT_EQ(game_->tooltip->anchor[0], y + c.tipY);
        }
        EXPECT_EQ(game_->cursor.Mode() != CursorMode::kAttackStart, c.cancels);
        // Moving away lets the button go.
        game_->OnMouseMove(0, CellAt(99, 99));
        EXPECT_EQ(c.button->state, kButtonNormal);
    }
    // Slid out, the column's home is empty ground.
    game_->frame.hudButtons.offset = 30;
    const WidgetRect& home = hud.windowButton(HudButtons::kQuest)->rect;
    game_->OnMouseMove(0, At(home.x + 2, home.y + home.height / 2));
    EXPECT_EQ(hud.windowButton(HudButtons::kQuest)->state, kButtonNormal);
    game_->frame.hudButtons.offset = 0;
}

// The stages that only keep the mouse: the book animation in front of the column, the
// open channel list (its row lights), the pinned description's close box.
TEST_F(MouseRouting, TheBookTheChannelListAndThePinnedCloseBoxKeepTheMouse) {
    HudButtons& hud = *game_->hudButtons;
    StateButton* column = hud.windowButton(HudButtons::kSkill);
    const WidgetRect& r = column->rect;

    game_->hudState.bookFlag = 1;
    game_->cursor.SetMode(CursorMode::kAttackStart);
    game_->OnMouseMove(0, At(r.x + 4, r.y + r.height / 2));
    EXPECT_EQ(column->state, kButtonNormal) << "the book lies in front of the column";
    EXPECT_STREQ(game_->tooltip->text, "");
    EXPECT_NE(game_->cursor.Mode(), CursorMode::kAttackStart);
    game_->hudState.bookFlag = 0;

    hud.channelMenuOpen = 1;
    hud.redraw = 0;
    game_->cursor.SetMode(CursorMode::kAttackStart);
    game_->OnMouseMove(0, At(50, 470 + 17 * 2 + 3));
    EXPECT_EQ(hud.channelMenuHover, 2);
    EXPECT_EQ(hud.redraw, 1);
    EXPECT_NE(game_->cursor.Mode(), CursorMode::kAttackStart);
    hud.channelMenuOpen = 0;

    // Over empty ground a loose mode would be dropped; on the close box nothing happens.
    game_->mouse.itemPinned = 1;
    game_->mouse.pinnedCloseX = 300;
    game_->mouse.pinnedCloseY = 200;
    struct Case {
        int dx, dy;
        bool kept;
    } cases[] = {{0, 0, true}, {10, 10, true}, {11, 5, false}, {5, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        game_->cursor.SetMode(CursorMode::kAttackStart);
        game_->OnMouseMove(0, At(300 + c.dx, 200 + c.dy));
        EXPECT_EQ(game_->cursor.Mode() == CursorMode::kAttackStart, c.kept);
    }
}
