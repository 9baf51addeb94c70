// The frame's steps around the windows: the casting bar and the dialogue over the dak map
// (the map closes when the bar it showed goes, and takes no clicks while it shows), the
// pinned item description with its close box, the hover of a resting mouse, the summoned
// pets' bars from the sheet's records, and the hero drawn in front of the world with the
// cell overlay while state 9024 lasts; and which of two overlapping things of the frame
// lies in front.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/dakmap.h"
#include "game/emotepanel.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "game/shortcutbar.h"
#include "game/shortcutslots.h"
#include "game/worldmapwnd.h"
#include "game/inventorylinks.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "screens/quitwnd.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

#include "../game/framescreen.h"

namespace {

// A window that paints a box of its colour over its rectangle and counts what it is asked.
class BoxWindow : public GameWindowBase, public TooltipSource {
public:
    BoxWindow(int x0, int y0, int w, int h, uint16_t colour) : GameWindowBase(x0, y0, w, h), box_(w, h, colour) {
        tooltipSource = this;
    }
    void Draw(WCanvas* canvas) override {
        ++draws;
        canvas->SetPos(x, y)->Draw(&box_, kDrawNormal);  // the frame placed it in the game area
    }
    int OnHover(int px, int py) override {
        hovers.push_back({px, py});
        return 1;
    }
    TooltipAnswer TooltipFor(int, TooltipContent*) override { return TooltipAnswer::None; }

    int draws = 0;
    std::vector<std::pair<int, int>> hovers;

private:
    WBox box_;
};

struct FakeProgressBar : BoxWindow {
    FakeProgressBar() : BoxWindow(330, 480, 140, 24, 0xF800) {}
};
struct FakeTalk : BoxWindow {
    FakeTalk() : BoxWindow(100, 100, 200, 100, 0x001F) {}
};

// An own pet of the game screen's records with its gauges.
void KeepPet(PetBook& book, int32_t id, std::array<int32_t, 4> gauges) {
    if (book.FindOwn(id) < 0) {
        PetRecord listed;
        listed.id = id;
        book.KeepOwn(listed);
    }
    const int i = book.FindOwn(id);
    ASSERT_GE(i, 0);
    PetRecord& pet = book.At(i);
    pet.hp = gauges[0];
    pet.hpMax = gauges[1];
    pet.mp = gauges[2];
    pet.mpMax = gauges[3];
}

class FrameSteps : public FrameScreenFixture<GameScreen> {
protected:
    // A stand-in made in the empty row of the class Real, where the game library looks.
    template <class Real, class Fake>
    Fake* StandIn() {
        return game_->windows.Adopt(WindowClassIdOf<Real>(), std::make_unique<Fake>());
    }
};

TEST_F(FrameSteps, TheCastingBarOverTheDakMapClosesItWhenItGoesAndHoldsItsClicks) {
    DakMap& dak = game_->windows.Get<DakMap>();
    const char prefix[] = "dak go ";
    dak.OnServerData(prefix);
    FakeProgressBar* barMade = StandIn<ProgressWnd, FakeProgressBar>();
    FakeTalk* talkMade = StandIn<TalkWnd, FakeTalk>();
    ASSERT_TRUE(barMade != nullptr && talkMade != nullptr);
    FakeProgressBar& bar = *barMade;
    FakeTalk& talk = *talkMade;

    // Without a bar the map stays open frame after frame.
    Frame();
    Frame();
    EXPECT_TRUE(dak.IsVisible());
    EXPECT_EQ(bar.draws, 0);

    // The dialogue and the bar lie in front of the map.
    talk.shown = 1;
    bar.shown = 1;
    Frame();
    EXPECT_EQ(dak.progressShown, 1);
    EXPECT_EQ(Count(330, 480, 140, 24, 0xF800), 140 * 24);
    EXPECT_EQ(Count(100, 100, 200, 100, 0x001F), 200 * 100);
    EXPECT_GE(bar.draws, 1);
    EXPECT_EQ(talk.draws, 1);

    // A place click is taken and ignored while the bar shows.
    EXPECT_EQ(dak.OnLButtonDown(0, MakePackedPoint(400, 460)), 1);
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_EQ(dak.selected, -1);

    // The bar goes: the map closes with it and the bar's box is gone.
    bar.shown = 0;
    Frame();
    EXPECT_FALSE(dak.IsVisible());
    EXPECT_EQ(Count(330, 480, 140, 24, 0xF800), 0);

    // Opened again, the map waits for a new bar before it closes on one.
    dak.OnServerData(prefix);
    Frame();
    EXPECT_TRUE(dak.IsVisible());
    EXPECT_EQ(dak.OnLButtonDown(0, MakePackedPoint(400, 460)), 1);
    ASSERT_EQ(SentCommandLines().size(), 1u);
}

// ---- the HUD's chat panel, column and status tooltips ----

TEST_F(FrameSteps, StatusTooltipsFollowTheMousePoint) {
    GameScreen& screen = static_cast<GameScreen&>(*game_);
    hero_.hp = 30;
    hero_.maxHp = 80;
    hero_.mp = 7;
    hero_.maxMp = 9;
    screen.OnMouseMove(0, MakePackedPoint(90, 30));
    Frame();
    EXPECT_STREQ(game_->tooltip->text, "生命：30/80");
    screen.OnMouseMove(0, MakePackedPoint(90, 44));
    Frame();
    EXPECT_STREQ(game_->tooltip->text, "法力：7/9");
}

TEST_F(FrameSteps, HideInterfaceTakesTheChatPanelAwayUntilShown) {
    for (int k = 0; k < 20; ++k) game_->chat.log->AddMessage("chat line for the panel");
    game_->hudButtons->channelMenuOpen = 1;
    Frame();
    const std::vector<uint16_t> shown = Area(0, 380, 370, 220);
    ASSERT_TRUE(game_->hudButtons->SecondaryShown(HudButtons::kChannel));
    OthersWnd& others = game_->windows.Get<OthersWnd>();
    others.OnHideInterfaceButton();
    Frame();
    const std::vector<uint16_t> hidden = Area(0, 380, 370, 220);
    EXPECT_GT(Differing(shown, hidden), 2000);
    // The W toggle and the channel button go with the panel: neither is drawn nor pressed.
    for (int k : {HudButtons::kHideButtons, HudButtons::kShowButtons, HudButtons::kChannel})
        EXPECT_FALSE(game_->hudButtons->SecondaryShown(k)) << k;
    const WidgetRect& w = game_->hudButtons->secondary(HudButtons::kHideButtons)->rect;
    EXPECT_FALSE(game_->hudButtons->Press(w.x + w.width / 2, w.y + w.height / 2));
    others.OnShowInterfaceButton();
    Frame();
    EXPECT_EQ(Differing(shown, Area(0, 380, 370, 220)), 0);
    EXPECT_TRUE(game_->hudButtons->SecondaryShown(HudButtons::kChannel));
}

TEST_F(FrameSteps, TheClosedChatLineDrawsNothingOfItsText) {
    SetChatLineFocus(false);
    const WidgetRect r = game_->chat.edit->rect;
    Frame();
    const std::vector<uint16_t> empty = Area(r.x, r.y, r.width, r.height);
    std::strcpy(game_->chat.edit->text, "typed words");
    Frame();
    EXPECT_EQ(Differing(empty, Area(r.x, r.y, r.width, r.height)), 0);
    SetChatLineFocus(true);
    Frame();
    EXPECT_GT(Differing(empty, Area(r.x, r.y, r.width, r.height)), 20);
    SetChatLineFocus(false);
}

TEST_F(FrameSteps, MailAndTeamButtonsBlink) {
    game_->mail.flag = 1;
    PendingDialogFlag = 1;
    const WidgetRect mail = game_->hudButtons->secondary(HudButtons::kMail)->rect;
    const WidgetRect team = game_->hudButtons->windowButton(HudButtons::kTeam)->rect;
    std::vector<std::vector<uint16_t>> mails, teams;
    for (int k = 1; k <= 20; ++k) {
        Frame();
        mails.push_back(Area(mail.x, mail.y, mail.width, mail.height));
        teams.push_back(Area(team.x - 2, team.y - 2, team.width + 2, team.height + 2));
    }
    // The mail button changes its image at the 1st and the 11th frame of its count.
    EXPECT_EQ(Differing(mails[1], mails[9]), 0);
    EXPECT_GT(Differing(mails[9], mails[10]), 10);
    EXPECT_EQ(Differing(mails[10], mails[19]), 0);
    EXPECT_EQ(Differing(mails[0], mails[1]), 0);
    // The team button stands 2 pixels up and left for one frame in ten, then goes home.
    EXPECT_GT(Differing(teams[0], teams[1]), 10);
    EXPECT_EQ(Differing(teams[1], teams[9]), 0);
    EXPECT_EQ(Differing(teams[0], teams[10]), 0);
    EXPECT_EQ(game_->hudButtons->windowButton(HudButtons::kTeam)->rect.x, team.x);
    PendingDialogFlag = 0;
}

// The wheel moves the locked chat display one line; over the maps it is not the chat's.
TEST_F(FrameSteps, TheWheelScrollsTheChatOneLineExceptOverTheMaps) {
    char text[16];
    for (int k = 0; k < 40; ++k) {
        std::snprintf(text, sizeof text, "line %02d", k);
        game_->chat.log->AddMessage(text);
    }
    const WidgetRect r = game_->chat.log->rect;
    auto chat = [&] {
        Frame();
        return Area(r.x, r.y, r.width, r.height);
    };
    game_->windows.Get<OthersWnd>().OnLockChatButton();
    const int top = game_->chat.log->FirstShownOffset();
    const std::vector<uint16_t> locked = chat();
    game_->ScrollChatDisplay(1);
    EXPECT_EQ(game_->chat.log->FirstShownOffset(), top - 1);
    const std::vector<uint16_t> up = chat();
    EXPECT_GT(Differing(locked, up), 20);
    // Over the world map and the dak map the wheel leaves the chat where it is.
    game_->windows.Get<WorldMapWnd>().Show(true);
    game_->ScrollChatDisplay(1);
    game_->windows.Get<WorldMapWnd>().Show(false);
    DakMap& dak = game_->windows.Get<DakMap>();
    dak.OnServerData("dak go ");
    ASSERT_TRUE(dak.IsVisible());
    game_->ScrollChatDisplay(0);
    dak.Open(0);
    EXPECT_EQ(game_->chat.log->FirstShownOffset(), top - 1);
    EXPECT_EQ(Differing(up, chat()), 0);
    game_->ScrollChatDisplay(0);
    EXPECT_EQ(game_->chat.log->FirstShownOffset(), top);
    EXPECT_EQ(Differing(locked, chat()), 0);
    game_->windows.Get<OthersWnd>().OnLockChatButton();
}

TEST_F(FrameSteps, TheCastingBarIsDrawnAfterTheOpenWindowsWithoutAMap) {
    FakeProgressBar* barMade = StandIn<ProgressWnd, FakeProgressBar>();
    ASSERT_NE(barMade, nullptr);
    FakeProgressBar& bar = *barMade;
    Frame();
    EXPECT_EQ(bar.draws, 0);
    bar.shown = 1;
    Frame();
    Frame();
    EXPECT_EQ(bar.draws, 2);
    EXPECT_EQ(Count(330, 480, 140, 24, 0xF800), 140 * 24);
}

TEST_F(FrameSteps, ThePinnedDescriptionShowsTheAnswerAboveItsPointUntilItsCloseBox) {
    // The answer to the asked item fills the description; another item's does not.
    game_->mouse.itemPinned = 1;
    game_->mouse.pinnedX = 400;
    game_->mouse.pinnedY = 300;
    game_->mouse.askedItem = 0x1770;
    SetItemDescription(g_WinGame, 0x1771, "别的东西");
    EXPECT_EQ(game_->mouse.itemDescription[0], 0);
    Frame();
    EXPECT_EQ(game_->mouse.pinnedCloseX, -1000);  // nothing to close before the text
    const std::vector<uint16_t> quiet = Area(300, 200, 200, 100), below = Area(300, 305, 200, 100);

    SetItemDescription(g_WinGame, 0x1770, "青铜剑\n攻击 12-18\n青铜铸成的剑。");
    EXPECT_STREQ(game_->mouse.itemDescription, "青铜剑\n攻击 12-18\n青铜铸成的剑。");
    Frame();
    // The box stands above the point (anchor 2), not below it.
    EXPECT_GT(Differing(quiet, Area(300, 200, 200, 100)), 500);
    EXPECT_EQ(Differing(below, Area(300, 305, 200, 100)), 0);
    EXPECT_LT(game_->mouse.pinnedCloseY, 300);
    EXPECT_GT(game_->mouse.pinnedCloseX, 400);

    // A press beside the close box leaves it; a press on it unpins.
    const int cx = game_->mouse.pinnedCloseX, cy = game_->mouse.pinnedCloseY;
    EXPECT_FALSE(game_->ClosePinnedDescription(cx - 1, cy + 5));
    EXPECT_FALSE(game_->ClosePinnedDescription(cx + 5, cy + 16));
    EXPECT_EQ(game_->mouse.itemPinned, 1);
    game_->OnLButtonDown(0, MakePackedPoint(cx + 15, cy + 15));
    EXPECT_EQ(game_->mouse.itemPinned, 0);
    Frame();
    EXPECT_EQ(Differing(quiet, Area(300, 200, 200, 100)), 0);
}

TEST_F(FrameSteps, AWindowIsHoveredEveryFrameOnceTheMouseRestsPast200Ms) {
    BoxWindow w(200, 150, 100, 80, 0x07E0);
    w.shown = 1;
    UpdateWindowStack(ActiveWindowStack(), &w);
    ASSERT_TRUE(ActiveWindowStack().Contains(&w));

    game_->OnMouseMove(0, MakePackedPoint(250, 190));
    clock_.Advance(200);
    Frame();
    EXPECT_TRUE(w.hovers.empty());
    clock_.Advance(1);
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(w.hovers.size(), 3u);
    EXPECT_EQ(w.hovers[0], std::make_pair(250, 190));
    EXPECT_EQ(game_->tooltip->hoverOwner, static_cast<TooltipSource*>(&w));

    // A move starts the wait again.
    game_->OnMouseMove(0, MakePackedPoint(260, 190));
    clock_.Advance(150);
    Frame();
    EXPECT_EQ(w.hovers.size(), 3u);
    clock_.Advance(60);
    Frame();
    EXPECT_EQ(w.hovers.size(), 4u);

    // The window must hold the point strictly: its edges do not count.
    struct Case {
        int x, y;
        bool hovered;
    };
    for (const Case c : {Case{200, 190, false}, Case{201, 190, true}, Case{299, 229, true}, Case{300, 190, false},
                         Case{250, 230, false}, Case{250, 150, false}}) {
        game_->mouse.lastX = c.x;
        game_->mouse.lastY = c.y;
        const size_t before = w.hovers.size();
        Frame();
        EXPECT_EQ(w.hovers.size() - before, c.hovered ? 1u : 0u) << c.x << "," << c.y;
    }
}

TEST_F(FrameSteps, PetBarsFollowTheScreensRecordsOfTheSummonedPets) {
    hero_.petCount = 1;
    hero_.selectedPet = 0;
    hero_.pets[0].id = 0x4e21;
    HudImages& hud = game_->hud;
    const int hpFull = hud.bars[HudImages::kMyPetHp].full.GetW();
    ASSERT_GT(hpFull, 10);
    const int px = game_->panels.petPanelX, py = game_->panels.petPanelY;
    // The HP bar's middle row.
    auto hpRow = [&] { return Area(px + 38, py + 2 + hud.bars[HudImages::kMyPetHp].full.GetH() / 2, hpFull, 1); };

    // For a pet the records do not list, no bars.
    Frame();
    EXPECT_EQ(game_->panels.petBarsDrawn, 0);
    KeepPet(game_->stores.pets, 0x4e20, {100, 100, 30, 60});
    Frame();
    EXPECT_EQ(game_->panels.petBarsDrawn, 0);

    KeepPet(game_->stores.pets, 0x4e21, {100, 100, 30, 60});
    Frame();
    EXPECT_EQ(game_->panels.petBarsDrawn, 1);
    const std::vector<uint16_t> whole = hpRow();
    KeepPet(game_->stores.pets, 0x4e21, {25, 100, 30, 60});
    Frame();
    // A quarter of the bar is left; the rest shows what lies behind it.
    const std::vector<uint16_t> quarter = hpRow();
    int kept = 0;
    while (kept < hpFull && quarter[kept] == whole[kept]) ++kept;
    EXPECT_NEAR(kept, hpFull / 4, 2);
    EXPECT_GT(Differing(whole, quarter), hpFull / 2);

    // Every summoned pet the sheet holds is drawn; none while no pet index is current.
    hero_.petCount = 2;
    hero_.pets[1].id = 0x4e22;
    KeepPet(game_->stores.pets, 0x4e22, {5, 10, 1, 1});
    Frame();
    EXPECT_EQ(game_->panels.petBarsDrawn, 2);
    for (int none : {-1, 99}) {
        hero_.selectedPet = none;
        Frame();
        EXPECT_EQ(game_->panels.petBarsDrawn, 0) << none;
    }
}

// The hero on the town's map with an effect of a layer above the persons on its cell: the
// effect lies in front of the world's figures, so in front of the hero drawn with them.
class HeroInFront : public FrameSteps {
protected:
    void SetUp() override {
        FrameSteps::SetUp();
        CreateOwnPerson();
        Figure(OwnPerson, 1001, 10002, 30, 25);
        game_->map->SetViewCenter(30, 25);
        EffectNode effect;
        effect.slot = AcquirePerformAnimation(820007);
        ASSERT_NE(PerformAnimation(effect.slot), nullptr);
        effect.framesPerImage = 1000;  // one still image for the test
        effect.mode = 2;
        effect.layer = 2;
        effect.cellX = 30;
        effect.cellY = 25;
        PlacedEffects().Add(effect);
    }
    static void Figure(Person* p, int32_t id, int32_t cloth, int x, int y) {
        p->id = id;
        p->cloth = cloth;
        p->weapon = 60;
        p->x = p->end_x = p->cur_x = x;
        p->y = p->end_y = p->cur_y = y;
        FilePersonInMap(p, 1);
        p->LoadAppearance();
    }
    // The pixels of the hero's figure and name.
    std::vector<uint16_t> HeroBox() const { return Area(395, 200, 70, 132); }
};

TEST_F(HeroInFront, State9024DrawsTheHeroInFrontOfTheWorld) {
    // How many of the hero's opaque pixels (drawn alone right after the frame, in the same
    // pose, over black and over white: the same colour on both) the frame shows.
    auto heroKept = [&](int* heroPixels) {
        const std::vector<uint16_t> framed = HeroBox();
        auto alone = [&](uint16_t background) {
            canvas_->Clear(background);
            canvas_->EndFrame();
            game_->DrawHeroAndCells(canvas_.get());
            canvas_->EndFrame();
            return HeroBox();
        };
        const std::vector<uint16_t> overBlack = alone(0), overWhite = alone(0xFFFF);
        int kept = 0;
        *heroPixels = 0;
        for (size_t i = 0; i < overBlack.size(); ++i) {
            if (overBlack[i] != overWhite[i]) continue;
            ++*heroPixels;
            kept += framed[i] == overBlack[i];
        }
        return kept;
    };
    int heroPixels = 0;
    Frame();
    const int keptBehind = heroKept(&heroPixels);
    ASSERT_GT(heroPixels, 100);
    EXPECT_LT(keptBehind, heroPixels - 20);  // the effect's ring covers part of the name

    TheHeroView().heroCellsState = 1;
    Frame();
    EXPECT_EQ(heroKept(&heroPixels), heroPixels);

    // The flag goes with the game screen's reset.
    game_->ResetGameScreen();
    EXPECT_EQ(TheHeroView().heroCellsState, 0);
}

TEST_F(HeroInFront, TheCellOverlayHoldsTheMapCheckGridInsideTheMap) {
    auto overlayLit = [&](int dx, int dy) {
        canvas_->Clear(0);
        canvas_->EndFrame();
        game_->DrawHeroAndCells(canvas_.get());
        canvas_->EndFrame();
        const HeroView& v = TheHeroView();
        // A point on the cell's top edge, left of the figure's feet.
        const int x = dx * 48 + v.baseX + 406 + 3, y = (9 - dy) * 32 + v.baseY;
        return canvas_->GetPixel(x, y) == Rgb888To565(0x00FF00);
    };
    // Empty outside the map-check grid view.
    EXPECT_FALSE(overlayLit(-10, 9));
    g_ClientConfig.CheckMap = 1;
    game_->keys.gridView = 1;
    EXPECT_TRUE(overlayLit(-10, 9));
    EXPECT_TRUE(overlayLit(10, -10));
    // Cells outside the map are left out.
    OwnPerson->x = 5;
    OwnPerson->y = 5;
    EXPECT_FALSE(overlayLit(-10, 0));
    EXPECT_FALSE(overlayLit(0, -10));
    EXPECT_TRUE(overlayLit(-5, -5));
}

}  // namespace

namespace {

// The ambient creatures walk beside the hero in the world's passes and are let go 30 cells
// away.
TEST_F(HeroInFront, AmbientCreaturesAreDrawnNearTheHeroAndDroppedFar) {
    Frame();
    const std::vector<uint16_t> without = Area(0, 0, 800, 600);
    SpawnAmbientPerson(60);
    ASSERT_EQ(AmbientPersons().size(), 1u);
    Person* p = AmbientPersons()[0];
    p->hair = 1;  // the sample game's one ambient figure
    p->LoadAppearance();
    p->x = p->startX = OwnPerson->x + 2;
    p->y = p->startY = OwnPerson->y + 2;
    p->status = 1;
    Frame();
    EXPECT_GT(Differing(without, Area(0, 0, 800, 600)), 50);
    p->x = p->startX = OwnPerson->x + 30;
    Frame();
    EXPECT_TRUE(AmbientPersons().empty());
    EXPECT_EQ(p->id, -1);
    EXPECT_EQ(Differing(without, Area(0, 0, 800, 600)), 0);
    ReleasePerformEffects();
}

}  // namespace

namespace {

// A VIP sees the colour swatches under the phrase panel; a press on one picks the colour
// of its chat lines and closes the panel.
TEST_F(FrameSteps, AVipPicksTheChatColourFromThePhrasePanel) {
    GameScreen& screen = static_cast<GameScreen&>(*game_);
    OthersWnd& others = game_->windows.Get<OthersWnd>();
    others.Show(true);
    auto swatchShown = [&](int k) {
        return Count(488 + 23 * k, 388, 13, 13, Rgb888To565(kVipColours[k])) == 13 * 13;
    };
    others.OnTextEmoteButton();
    Frame();
    EXPECT_FALSE(swatchShown(0)) << "not a VIP";
    screen.OnLButtonDown(0, MakePackedPoint(489 + 23 * 2 + 5, 395));  // an empty phrase cell
    screen.HandleLButtonUp(0, MakePackedPoint(489 + 23 * 2 + 5, 395));
    EXPECT_EQ(game_->chatState.vipColour, 0);
    hero_.vipFlag = 1;
    others.panelState = 2;
    Frame();
    for (int k = 0; k < kVipColourCount; ++k) EXPECT_TRUE(swatchShown(k)) << k;
    EXPECT_EQ(screen.OnLButtonDown(0, MakePackedPoint(489 + 23 * 2 + 5, 395)), 1);
    screen.HandleLButtonUp(0, MakePackedPoint(489 + 23 * 2 + 5, 395));
    EXPECT_EQ(game_->chatState.vipColour, 'Y');
    EXPECT_EQ(others.panelState, 0);
    Frame();
    EXPECT_FALSE(swatchShown(2));
    // Between two swatches the press is the phrase grid's.
    others.panelState = 2;
    screen.OnLButtonDown(0, MakePackedPoint(489 + 23 * 3 - 4, 395));
    EXPECT_EQ(game_->chatState.vipColour, 'Y');
    game_->chatState.vipColour = 0;
}

// A bag item bound to the shortcut bar fills its slot as a skill icon does: the icon is
// centred on the slot's point (x + 15, 568), nothing of it reaches the bar's lower edge.
TEST_F(FrameSteps, AShortcutItemIconStandsInItsSlot) {
    const int x = ShortcutBar::SlotX(3);
    Frame();
    const std::vector<uint16_t> slot = Area(x, 553, 31, 31), edge = Area(x, 585, 40, 5);
    ShortcutSlot& item = *game_->skills.Shortcut(3);
    item.picture = 2;
    item.count = 1;
    std::strcpy(item.itemName, "小还丹");
    Frame();
    EXPECT_GT(Differing(slot, Area(x, 553, 31, 31)), 300) << "the icon in the slot";
    EXPECT_EQ(Differing(edge, Area(x, 585, 40, 5)), 0) << "nothing below the slot";
    item = ShortcutSlot();
}

}  // namespace

// Wherever the others bar was put, every frame sets it back at its own height (and gives
// it that home height when it has none); its x stays.
TEST_F(FrameSteps, TheOthersBarIsPutBackAtItsHeightEveryFrame) {
    OthersWnd& others = game_->windows.Get<OthersWnd>();
    ASSERT_TRUE(others.IsVisible());
    const int startX = others.x, startY = others.y;
    others.homeY = GameWindowBase::kUnplaced;
    others.x = startX + 20;
    others.y = startY - 40;
    Frame();
    EXPECT_EQ(others.x, startX + 20);
    EXPECT_EQ(others.y, startY);
    EXPECT_EQ(others.homeY, startY);
    others.x = startX;
}

namespace {

// Pairs of things of the frame that overlap: each is drawn alone, then both, and where
// their pixels disagree the one in front must show.
class FrameOrder : public FrameScreenFixture<GameScreen> {
protected:
    void TearDown() override {
        FrameScreenFixture<GameScreen>::TearDown();
        // The quit window outlives the game screen, as in the program.
        DeleteQuitWnd();
    }

    struct Outcome {
        int contested = 0, frontShows = 0, backShows = 0;
    };
    std::vector<uint16_t> Shot(const std::function<void(bool)>& front, bool frontOn,
                               const std::function<void(bool)>& back, bool backOn) {
        front(frontOn);
        back(backOn);
        game_->fullRedraw = 1;
        Frame(0x0841);
        return Area(0, 0, 800, 600);
    }
    Outcome Compare(const std::function<void(bool)>& front, const std::function<void(bool)>& back) {
        const std::vector<uint16_t> none = Shot(front, false, back, false);
        const std::vector<uint16_t> f = Shot(front, true, back, false);
        const std::vector<uint16_t> b = Shot(front, false, back, true);
        const std::vector<uint16_t> both = Shot(front, true, back, true);
        front(false);
        back(false);
        Outcome o;
        for (size_t i = 0; i < none.size(); ++i) {
            if (f[i] == none[i] || b[i] == none[i] || f[i] == b[i]) continue;
            ++o.contested;
            o.frontShows += both[i] == f[i];
            o.backShows += both[i] == b[i];
        }
        return o;
    }
};

TEST_F(FrameOrder, TheEarlierStepLiesInFrontWhereTwoOverlap) {
    QuitWnd& quit = static_cast<GameScreen&>(*game_).QuitWindow();
    auto quitShown = [&](bool on) {
        if (on != quit.IsVisible()) quit.Show(on);
    };
    auto worldMap = [&](bool on) { game_->windows.Get<WorldMapWnd>().Show(on); };
    auto banner = [&](bool on) {
        game_->hudState.banners.clear();
        if (on) {
            BannerEntry e{1, 255, timeGetTime(), {}};
            std::snprintf(e.text, sizeof e.text, "%s", "公告公告公告公告公告公告公告公告公告公告公告公告");
            game_->hudState.banners.push_back(e);
        }
    };
    auto centreText = [&](bool on) {
        game_->SetCentreBanner(on ? "新手村新手村新手村新手村" : "");
        game_->frame.bannerFade = 100;  // fully faded in
    };
    BoxWindow box(20, 440, 120, 160, 0x07E0);
    auto window = [&](bool on) {
        box.shown = on ? 1 : 0;
        if (on && !ActiveWindowStack().Contains(&box)) UpdateWindowStack(ActiveWindowStack(), &box);
    };
    auto channelMenu = [&](bool on) { game_->hudButtons->channelMenuOpen = on ? 1 : 0; };

    struct Case {
        const char* name;
        std::function<void(bool)> front, back;
    };
    const Case cases[] = {
        {"quit window over the world map", quitShown, worldMap},
        {"banner over the centre text", banner, centreText},
        {"window over the channel menu", window, channelMenu},
    };
    for (const Case& c : cases) {
        const Outcome o = Compare(c.front, c.back);
        EXPECT_GT(o.contested, 30) << c.name;
        EXPECT_GT(o.frontShows, o.contested * 3 / 4) << c.name << ": " << o.frontShows << " of " << o.contested;
        EXPECT_LT(o.backShows, o.contested / 10) << c.name << ": " << o.backShows << " of " << o.contested;
    }
}

}  // namespace
