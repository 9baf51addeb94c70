// The program's game screen: every window of its table made in its own class's slot (in the
// sample game and in a folder without any game data), the whole screen with every window
// open reset and torn down, the tutorial helper it keeps, the windows it reaches by class (the
// NPC finder, the character sheet's tabs) and the login phase's quit window in its slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/appsound.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "game/bag.h"
#include "game/dakmap.h"
#include "game/firsttips.h"
#include "game/gameview.h"
#include "game/inventorylinks.h"
#include "game/offeredcounts.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/gamescreenview.h"
#include "gamescreen/screeninventory.h"
#include "gamescreen/windowclasses.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "support/payload.h"
#include "support/traderecords.h"
#include "screens/quitwnd.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/buttons.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "world/appearance.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petexchangewnd.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/character/skillwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/npcfindwnd.h"
#include "wnd/guide/questwnd.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/lotterywnd.h"
#include "wnd/trade/makewnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

// The class name of an object as the compiler spells it ("9ExchangeWnd").
std::string MangledName(const char* name) { return std::to_string(std::strlen(name)) + name; }

class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_HeroData = &hero_;
    }
    void TearDown() override {
        Drop();
        // The login phase's quit window outlives the game screen, as in the program.
        DeleteQuitWnd();
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        g_HeroData = nullptr;
        // The windows keep the shared pack registered, as the application does; nothing of
        // the folder stays registered for the tests that follow.
        for (const char* pack : {"menu/share.dat", "perform.dat", "menu/main.dat", "cursor.dat", "item/bag.dat"}) {
            while (WFile::DataFileCount(pack) > 0) WFile::CloseDataFile(pack);
        }
        // The figures' packs the screen's person drawing kept.
        ReleaseAnimationCache();
        cwd_.reset();
    }
    // Works in the folder, with the application's permanent packs registered.
    void Use(const std::filesystem::path& folder) {
        cwd_ = std::make_unique<ScopedCwd>(folder);
        WFile::OpenDataFile("menu/share.dat");
        WFile::OpenDataFile("perform.dat");
    }
    GameScreen& Make() {
        game_ = std::make_unique<GameScreen>();
        g_WinGame = game_.get();
        // The sheet's and the skill window's first-time tips would write "kq.ini".
        game_->tips.PersonWindow = 1;
        game_->tips.SkillWindow = 1;
        return *game_;
    }
    void Drop() {
        game_.reset();
        g_WinGame = nullptr;
    }

    // Makes, shows, draws and hides every window of the screen by class, the quit window
    // borrowed from the login phase; each stands in its own class's slot.
    void EveryRow() {
        GameScreen& g = Make();
        WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
        int made = 0;
        auto use = [&](GameWindowBase& w, WindowClassId id, bool existed) {
            SCOPED_TRACE(GameScreenWindowName(id));
            ++made;
            EXPECT_EQ(g.windows.Find(id), &w);
            EXPECT_EQ(typeid(w).name(), MangledName(GameScreenWindowName(id)));
            if (!existed) {
                EXPECT_FALSE(w.IsVisible()) << "a new window starts hidden";
            }
            w.Show(true);
            // A notice shows only with a text.
            if (id != WindowClassIdOf<NoticeWnd>()) {
                EXPECT_TRUE(w.IsVisible());
            }
            w.Draw(&canvas);
            w.OnMouseMove(0, MakePackedPoint(400, 300));
            w.Show(false);
            EXPECT_FALSE(w.IsVisible());
            ActiveWindowStack().Clear();
        };
        ForEachGameScreenWindowClass([&](auto* type) {
            using W = std::remove_pointer_t<decltype(type)>;
            if constexpr (IsLentWindow<W>::value) {
                use(g.QuitWindow(), WindowClassIdOf<QuitWnd>(), false);
            } else {
                const bool existed = g.windows.Find<W>() != nullptr;
                use(g.windows.Get<W>(), WindowClassIdOf<W>(), existed);
            }
        });
        EXPECT_EQ(made, static_cast<int>(kGameScreenWindowCount));
        EXPECT_EQ(g.windows.Count(), made);
        // The eager windows made before the list's order was given stand in it too.
        EXPECT_EQ(g.windows.MadeInOrder(),
                  std::vector<WindowClassId>(kGameScreenWindowOrder.ids, kGameScreenWindowOrder.ids + made));
    }
    // Every window of the screen by class, and the quit window.
    void ShowEveryWindow(GameScreen& g) {
        ForEachGameScreenWindowClass([&](auto* type) {
            using W = std::remove_pointer_t<decltype(type)>;
            if constexpr (!IsLentWindow<W>::value) g.windows.Get<W>().Show(true);
        });
        g.QuitWindow().Show(true);
    }

    HeroData hero_;
    std::unique_ptr<GameScreen> game_;
    std::unique_ptr<ScopedCwd> cwd_;
    TempDir empty_;
};

TEST_F(GameScreenTest, EveryWindowRowGetsItsOwnClassInTheSampleGame) {
    Use(ZV_GAME_DIR);
    EveryRow();
}

TEST_F(GameScreenTest, EveryWindowStandsWithoutAnyGameData) {
    Use(empty_.path());
    EveryRow();
}

// The windows hide together, are reset and go in the list's order, which is the table's
// of old: the list keeps it.
TEST(GameScreenWindowList, KeepsTheTablesOrder) {
    std::string names;
    for (const GameScreenWindow& w : kGameScreenWindows) names += std::string(w.name) + " ";
    EXPECT_EQ(names,
        "TalkWnd ExchangeWnd ShopWnd StallWnd PawnWnd AnswerWnd GiveWnd RepairWnd FriendWnd FindWnd SettingWnd "
        "QuestWnd OthersWnd LookWnd MakeWnd StealWnd OrgWnd QuitWnd NoticeWnd LearnWnd AutoReplyWnd SysMsgWnd "
        "PersonWnd ApprenticeRewardWnd MeritWnd UnchainRelationWnd PetCmdWnd ProgressWnd WorldMapWnd TipsWnd "
        "InputCountWnd FindFriendWnd ItemWnd MessageWnd ChatWnd SkillWnd TakeTaskWnd CompoundWnd CompeteWnd "
        "DecompoundWnd OrgStateWnd LookOrgTravelWnd LookOrgWnd PetQualityWnd ItemMallWnd EquipRefineWnd "
        "SparCompoundWnd PetExchangeWnd HelpWnd DistributeWnd DiceWnd TutorialHistoryWnd GourdWnd GourdListWnd "
        "GourdLevelWnd CheckOrgStateWnd ConsignWnd BookWnd LotteryWnd MasterListWnd RookieListWnd "
        "PartnerInfoWnd DeclarationWnd StarPromoteWnd CatchPetWnd DakMap HairChangeWnd "
        "UIMakerWnd GmHelpWnd NpcFindWnd OnLineMsgWnd LifeCsWnd LifeMakeWnd MetCompWnd ");
}

TEST_F(GameScreenTest, ScreenWithEveryWindowOpenIsResetAndTornDown) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    ShowEveryWindow(g);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    g.Draw(&canvas);
    g.ResetGameScreen();
    ASSERT_EQ(ActiveWindowStack().count, 1);
    EXPECT_EQ(ActiveWindowStack().entries[0], g.windows.Find<OthersWnd>());
    for (WindowClassId id : {WindowClassIdOf<TalkWnd>(), WindowClassIdOf<ExchangeWnd>(), WindowClassIdOf<FriendWnd>(),
                             WindowClassIdOf<BookWnd>(), WindowClassIdOf<QuitWnd>()})
        EXPECT_FALSE(g.windows.Find(id)->IsVisible()) << GameScreenWindowName(id);
    for (WindowClassId id : g.windows.MadeInOrder()) g.windows.Find(id)->Show(true);
    Drop();
    EXPECT_EQ(ActiveWindowStack().count, 0);
    // The quit window is the login phase's: it stays for the start screens.
    EXPECT_TRUE(GetQuitWnd()->IsVisible());
}

// A lost connection resets the session's windows in place and leaves those that keep their
// own state: the NPC dialogue goes back home without its text, the trade forgets its
// partner, the auto reply stays on.
TEST_F(GameScreenTest, ResetOnALostConnectionResetsTheSessionsWindowsOnly) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    TalkWnd& talk = g.windows.Get<TalkWnd>();
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    AutoReplyWnd& autoReply = g.windows.Get<AutoReplyWnd>();
    talk.SetDialogue("Welcome, traveller.");
    talk.x = 300;
    talk.y = 40;
    KnowPartner(g.stores.trade, 5, "partner");
    autoReply.active = 1;
    for (GameWindowBase* w : {static_cast<GameWindowBase*>(&talk), static_cast<GameWindowBase*>(&trade),
                              static_cast<GameWindowBase*>(&autoReply)})
        w->Show(true);

    g.ResetGameScreen();
    EXPECT_FALSE(talk.IsVisible());
    EXPECT_FALSE(trade.IsVisible());
    EXPECT_FALSE(autoReply.IsVisible());
    EXPECT_EQ(g.windows.Find<TalkWnd>(), &talk);
    EXPECT_EQ(talk.x, 180);  // its home
    EXPECT_EQ(talk.y, 255);
    EXPECT_STREQ(talk.Body(), "");
    EXPECT_STREQ(g.stores.trade.PartnerName(), "");
    EXPECT_EQ(autoReply.active, 1);

    // A second session reuses the same windows.
    talk.SetDialogue("Again.");
    talk.Show(true);
    g.ResetGameScreen();
    EXPECT_EQ(g.windows.Find<TalkWnd>(), &talk);
    EXPECT_STREQ(talk.Body(), "");
    EXPECT_FALSE(talk.IsVisible());
}

TEST_F(GameScreenTest, TutorialHelperIsSwitchedOnAtStartAndAfterALostConnection) {
    struct Case {
        const char* ini;
        bool on;
    };
    for (const Case& c : {Case{"[TUTORIAL]\nShow=1\n", true}, Case{"[TUTORIAL]\nShow=0\n", false}}) {
        SCOPED_TRACE(c.ini);
        TempDir folder;
        folder.Write("kq.ini", c.ini);
        Use(folder.path());
        GameScreen& g = Make();
        TutorialHelper* helper = &g.tutorialHelper;
        // Made with the screen too: the friend list, the chat windows and the shop, hidden.
        ASSERT_NE(g.windows.Find<FriendWnd>(), nullptr);
        ASSERT_NE(g.windows.Find<ChatWnd>(), nullptr);
        ASSERT_NE(g.windows.Find<ShopWnd>(), nullptr);
        EXPECT_FALSE(g.windows.Find<FriendWnd>()->IsVisible());
        EXPECT_FALSE(g.windows.Find<ChatWnd>()->IsVisible());
        EXPECT_FALSE(g.windows.Find<ShopWnd>()->IsVisible());
        EXPECT_EQ(helper->state, c.on ? TutorialHelper::kActive : TutorialHelper::kInactive);
        EXPECT_EQ(helper->x, c.on ? 792 : 766);
        // The player puts it away; a lost connection brings it back where the switch is on.
        helper->SetActive(false);
        g.ResetGameScreen();
        EXPECT_EQ(helper->state, c.on ? TutorialHelper::kActive : TutorialHelper::kInactive);
        Drop();
        cwd_.reset();
    }
}

TEST_F(GameScreenTest, FirstTipsReachTheTutorialHelperWithTheNextFrame) {
    TempDir folder;
    Use(folder.path());
    GameScreen& g = Make();
    g.tips.PersonWindow = 0;
    TutorialHelper* helper = &g.tutorialHelper;
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    ShowTipFirstLock(g);
    ShowTipFirstMove(g);
    EXPECT_TRUE(helper->Tips().empty());
    g.Draw(&canvas);
    ASSERT_EQ(helper->Tips().size(), 2u);
    EXPECT_EQ(helper->Tips()[0].id, 3);
    EXPECT_EQ(std::string(helper->Tips()[0].title).rfind("锁定目标", 0), 0u);
    EXPECT_STREQ(helper->Tips()[0].text, "你可以用鼠标右键点击一个目标以锁定该目标。");
    EXPECT_EQ(helper->Tips()[1].id, 2);
    // A tip comes once: given again, the helper's list stays as it is.
    ShowTipFirstLock(g);
    g.Draw(&canvas);
    EXPECT_EQ(helper->Tips().size(), 2u);
    // The sheet shown for the first time gives the token tip.
    g.windows.Get<PersonWnd>().Show(true);
    g.Draw(&canvas);
    ASSERT_EQ(helper->Tips().size(), 3u);
    EXPECT_EQ(helper->Tips()[2].id, 39);
    EXPECT_EQ(std::string(helper->Tips()[2].title).rfind("使用信物", 0), 0u);
    g.windows.Get<PersonWnd>().Show(false);
    // The skill window keeps its own flag: it gives the token tip once more, and only once
    // (the helper keeps one tip per id, so the record is counted before it gets there).
    g.tips.SkillWindow = 0;
    for (int shown = 0; shown < 2; ++shown) {
        g.windows.Get<SkillWnd>().Show(true);
        g.windows.Get<SkillWnd>().Show(false);
    }
    EXPECT_EQ(g.tips.SkillWindow, 1);
    ASSERT_EQ(g.tips.given.size(), 1u);
    EXPECT_EQ(g.tips.given[0].substr(0, 2), std::string("\x27\0", 2));
    Drop();
    cwd_.reset();
}

// A shop pet picked in the shop's list reaches the aptitude window and the pet view with
// the next frame, once the character window holds its record; an empty record shows none.
TEST_F(GameScreenTest, AShopPetPickedShowsInThePetViewsWithTheNextFrame) {
    TempDir folder;
    Use(folder.path());
    GameScreen& g = Make();
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    ShopWnd& shop = g.windows.Get<ShopWnd>();
    ShopHeader header;
    header.kind = 1;
    header.shopId = 7;
    g.stores.shop.Open(header, 0);
    shop.OnShopOpened();
    for (int slot : {25, 26}) {
        ShopGoodsRecord pet;
        pet.slot = slot;
        pet.price = 800;
        pet.stock = 1;
        std::snprintf(pet.name, sizeof pet.name, "%s", "小白兔");
        g.stores.shop.Apply(pet);
    }
    shop.OnGoodsChanged();
    shop.Show(true);
    PetRecord& filled = g.windows.Get<PersonWnd>().Pets().book.At(PetBook::kBuyBase + 1);
    filled.id = 777;
    PetQualityWnd& quality = g.windows.Get<PetQualityWnd>();
    quality.Show(true);
    shop.SelectPet(0, false);
    g.Draw(&canvas);
    EXPECT_EQ(quality.record, nullptr);
    EXPECT_EQ(g.windows.Find<PetExchangeWnd>(), nullptr);
    shop.SelectPet(1, false);
    EXPECT_EQ(quality.record, nullptr);
    g.Draw(&canvas);
    EXPECT_EQ(quality.record, &filled);
    PetExchangeWnd* view = g.windows.Find<PetExchangeWnd>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->record, &filled);
    shop.Show(false);
    Drop();
    cwd_.reset();
}

TEST_F(GameScreenTest, TheTutorialSwitchTurnsTheHelperOnAndIsKept) {
    TempDir folder;
    Use(folder.path());
    GameScreen& g = Make();
    TutorialHelper* helper = &g.tutorialHelper;
    EXPECT_EQ(helper->state, TutorialHelper::kInactive);
    g.SetTipsShown(1);
    EXPECT_EQ(helper->state, TutorialHelper::kActive);
    EXPECT_EQ(helper->x, 792);
    EXPECT_NE(folder.Read("kq.ini").find("Show=1"), std::string::npos);
    // The next screen starts with the helper on.
    Drop();
    GameScreen& next = Make();
    helper = &next.tutorialHelper;
    EXPECT_EQ(helper->state, TutorialHelper::kActive);
    // Switched off, it is kept off for the next screen; this one's helper stays on.
    next.SetTipsShown(0);
    EXPECT_EQ(helper->state, TutorialHelper::kActive);
    EXPECT_NE(folder.Read("kq.ini").find("Show=0"), std::string::npos);
    Drop();
    GameScreen& third = Make();
    EXPECT_EQ(third.tutorialHelper.state, TutorialHelper::kInactive);
    Drop();
    cwd_.reset();
}

TEST_F(GameScreenTest, WindowLettersToggleTheirWindows) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    g.OpenChatLine(false);
    SetChatLineFocus(false);
    struct Case {
        char key;
        GameWindowBase* (*window)(GameScreen&);
    };
    const Case cases[] = {
        {'i', [](GameScreen& s) -> GameWindowBase* { return s.windows.Find<ItemWnd>(); }},
        {'F', [](GameScreen& s) -> GameWindowBase* { return s.windows.Find<FriendWnd>(); }},
        {'h', [](GameScreen& s) -> GameWindowBase* { return s.windows.Find<HelpWnd>(); }},
        {'t', [](GameScreen& s) -> GameWindowBase* { return s.windows.Find<SkillWnd>(); }},
        {'r', [](GameScreen& s) -> GameWindowBase* { return s.windows.Find<PersonWnd>(); }},
        {'q', [](GameScreen& s) -> GameWindowBase* { return s.windows.Find<QuestWnd>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(g.OnShortcutChar(static_cast<uint8_t>(c.key)), 1);
        GameWindowBase* w = c.window(g);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsVisible());
        EXPECT_EQ(g.OnShortcutChar(static_cast<uint8_t>(c.key)), 1);
        EXPECT_FALSE(w->IsVisible());
    }
    // While the chat line takes the keys the letters are typing.
    SetChatLineFocus(true);
    EXPECT_EQ(g.OnShortcutChar('i'), 0);
    EXPECT_FALSE(g.windows.Find<ItemWnd>()->IsVisible());
    SetChatLineFocus(false);
}

TEST_F(GameScreenTest, NpcFinderOpensOnTheHerosMap) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "长安城");
    g.hudButtons->secondary(HudButtons::kFindNpc)->OnMouseDown(0, 0);
    NpcFindWnd* finder = g.windows.Find<NpcFindWnd>();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->IsVisible());
    EXPECT_STREQ(finder->Area(), "长安城");
    finder->Show(false);
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "南郊");
    g.OpenNpcFinder();
    EXPECT_STREQ(finder->Area(), "南郊");
}

TEST_F(GameScreenTest, SheetButtonsAndKeysShowTheSheetOnTheirTab) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    // The buttons: the tribe tab, then (closed and opened again) the pets tab.
    g.OnHudWindowButton(HudButtons::kTribe);
    PersonWnd* sheet = g.windows.Find<PersonWnd>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsVisible());
    EXPECT_EQ(sheet->tab, PersonWnd::kTribeTab);
    g.OnHudWindowButton(HudButtons::kPet);
    EXPECT_FALSE(sheet->IsVisible());
    g.OnHudWindowButton(HudButtons::kPet);
    EXPECT_EQ(sheet->tab, PersonWnd::kPetsTab);
    // Shown another way, the sheet keeps its tab.
    sheet->Show(false);
    sheet->Show(true);
    EXPECT_EQ(sheet->tab, PersonWnd::kPetsTab);
    sheet->Show(false);
    // The C key: the character tab.
    g.OpenChatLine(false);
    SetChatLineFocus(false);
    EXPECT_EQ(g.OnShortcutChar('c'), 1);
    EXPECT_TRUE(sheet->IsVisible());
    EXPECT_EQ(sheet->tab, PersonWnd::kCharacterTab);
}

// Escape, the settings window's quit button and the chat line's "/exit" all reach the
// login phase's one quit window, which the game's frame draws in front of its windows.
TEST_F(GameScreenTest, QuitWindowIsTheLoginPhasesAndShowsInTheGame) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    QuitWnd& quit = *GetQuitWnd();
    EXPECT_EQ(g.windows.Find<QuitWnd>(), nullptr) << "borrowed on first use";

    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    const int qx = quit.x + quit.width / 2, qy = quit.y + quit.height / 2;
    auto area = [&] {
        std::vector<uint16_t> pixels;
        for (int y = qy - 10; y < qy + 10; ++y)
            for (int x = qx - 10; x < qx + 10; ++x) pixels.push_back(canvas.GetPixel(x, y));
        return pixels;
    };
    g.Draw(&canvas);
    const std::vector<uint16_t> before = area();

    // Escape with nothing open and no target.
    g.OnKey(VK_ESCAPE, 0);
    EXPECT_EQ(g.windows.Find<QuitWnd>(), &quit);
    EXPECT_TRUE(quit.IsVisible());
    g.Draw(&canvas);
    const std::vector<uint16_t> after = area();
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
    EXPECT_GT(changed, 100) << "the quit window is drawn";
    // Escape again closes it.
    g.OnKey(VK_ESCAPE, 0);
    EXPECT_FALSE(quit.IsVisible());

    // The settings window's quit button.
    SettingWnd& settings = g.windows.Get<SettingWnd>();
    settings.Show(true);
    ImageButton* button = settings.ButtonAt(SettingWnd::kQuitButton);
    ASSERT_NE(button, nullptr);
    button->click(button->clickUser);
    EXPECT_TRUE(quit.IsVisible());
    // The quit window's settings button closes it and leaves the settings open.
    settings.Show(false);
    quit.settingsButton->click(quit.settingsButton->clickUser);
    EXPECT_FALSE(quit.IsVisible());
    EXPECT_TRUE(settings.IsVisible());
    settings.Show(false);

    // The table lets go of the window without deleting it.
    Drop();
    EXPECT_EQ(GetQuitWnd(), &quit);
}

// A hint never outlives the screen whose window put it up: a new screen made while the old
// one still stands (its windows go after it is made) starts without one, and the quit
// window both lend owns the new screen's hint alone.
TEST_F(GameScreenTest, ANewScreenKeepsNoHintOfTheOldScreensWindows) {
    Use(ZV_GAME_DIR);
    GameScreen& old = Make();
    old.Show(true);
    HelpWnd& help = old.windows.Get<HelpWnd>();
    help.Show(true);
    old.OnMouseMove(0, MakePackedPoint(help.x + 5, help.y + 5));
    ShowGameTooltip("关闭", help.x + 5, help.y + 25);
    ASSERT_EQ(old.tooltip->HintWindow(), &help);
    help.Show(false);
    QuitWnd& quit = old.QuitWindow();
    quit.Show(true);
    const PackedPoint onQuit = MakePackedPoint(quit.x + 2, quit.y + 2);
    old.OnMouseMove(0, onQuit);
    ShowGameTooltip("退出", quit.x + 2, quit.y + 22);
    ASSERT_EQ(old.tooltip->HintWindow(), &quit);

    GameScreen& fresh = Make();
    fresh.Show(true);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    fresh.Draw(&canvas);
    EXPECT_STREQ(fresh.tooltip->text, "");
    EXPECT_EQ(fresh.QuitWindow().IsVisible(), true) << "the login phase's window stays as it was";
    fresh.OnMouseMove(0, onQuit);
    EXPECT_EQ(fresh.tooltip->HintWindow(), &quit);
    ShowGameTooltip("退出", quit.x + 2, quit.y + 22);
    quit.Show(false);
    fresh.Draw(&canvas);
    EXPECT_STREQ(fresh.tooltip->text, "");
    fresh.OnMouseMove(0, MakePackedPoint(400, 300));
    fresh.Draw(&canvas);
    EXPECT_STREQ(fresh.tooltip->text, "");
}

// Escape closes the open windows one by one but never the pet command bar: with only the
// bar left it asks to quit (and the quit window puts every other window away).
TEST_F(GameScreenTest, EscapeLeavesThePetCommandBarOpen) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    PetCmdWnd& bar = g.windows.Get<PetCmdWnd>();
    FriendWnd& friends = g.windows.Get<FriendWnd>();
    friends.Show(false);
    bar.Show(true);
    friends.Show(true);  // in front of the bar
    g.OnKey(VK_ESCAPE, 0);
    EXPECT_FALSE(friends.IsVisible());
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(g.windows.Find<QuitWnd>(), nullptr);
    g.OnKey(VK_ESCAPE, 0);
    QuitWnd* quit = g.windows.Find<QuitWnd>();
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->IsVisible());
}

// Showing the quit window puts the open windows away but leaves the others bar, the pet
// command bar and the lottery draw up; its settings button closes a shown settings window
// and keeps the dialog, or gives way to the settings.
TEST_F(GameScreenTest, QuitWindowKeepsTheBarsAndTogglesTheSettings) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    struct Case {
        GameWindowBase* w;
        bool staysUp;
    };
    const Case cases[] = {{&g.windows.Get<FriendWnd>(), false},
                          {&g.windows.Get<ExchangeWnd>(), false},
                          {&g.windows.Get<OthersWnd>(), true},
                          {&g.windows.Get<PetCmdWnd>(), true},
                          {&g.windows.Get<LotteryWnd>(), true}};
    for (const Case& c : cases) c.w->Show(true);
    for (const Case& c : cases) ASSERT_TRUE(c.w->IsVisible());
    QuitWnd& quit = g.QuitWindow();
    quit.Show(true);
    ASSERT_TRUE(quit.IsVisible());
    for (const Case& c : cases) EXPECT_EQ(c.w->IsVisible(), c.staysUp) << typeid(*c.w).name();

    SettingWnd& settings = g.windows.Get<SettingWnd>();
    settings.Show(true);
    quit.settingsButton->click(quit.settingsButton->clickUser);
    EXPECT_FALSE(settings.IsVisible());
    EXPECT_TRUE(quit.IsVisible()) << "the dialog stays while the settings go";
    quit.settingsButton->click(quit.settingsButton->clickUser);
    EXPECT_TRUE(settings.IsVisible());
    EXPECT_FALSE(quit.IsVisible());
}

// The others bar's system message button shows the system message window and hides it again.
TEST_F(GameScreenTest, OthersBarSystemButtonTogglesTheSystemMessages) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    OthersWnd& others = g.windows.Get<OthersWnd>();
    ImageButton* b = others.ButtonAt(OthersWnd::kSystemButton);
    ASSERT_NE(b, nullptr);
    const PackedPoint middle = static_cast<PackedPoint>((others.x + b->rect.x + b->rect.width / 2) |
                                                        (others.y + b->rect.y + b->rect.height / 2) << 16);
    auto press = [&] {
        others.OnLButtonDown(0, middle);
        others.OnLButtonUp(0, middle);
    };
    EXPECT_EQ(g.windows.Find<SysMsgWnd>(), nullptr);
    press();
    SysMsgWnd* sys = g.windows.Find<SysMsgWnd>();
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->IsVisible());
    press();
    EXPECT_FALSE(sys->IsVisible());
    press();
    EXPECT_TRUE(sys->IsVisible());
    EXPECT_EQ(g.windows.Find<SysMsgWnd>(), sys);
    EXPECT_EQ(sys->CurrentTab(), 0);
    // The blinking button opens the GM tab and the blink stops; the next opening keeps the
    // tab the player chose.
    press();
    g.chat.newSystemMessage = 1;
    press();
    EXPECT_TRUE(sys->IsVisible());
    EXPECT_EQ(sys->CurrentTab(), 1);
    EXPECT_EQ(g.chat.newSystemMessage, 0);
    sys->SetCurrentTab(4);
    press();
    press();
    EXPECT_EQ(sys->CurrentTab(), 4);
}

TEST_F(GameScreenTest, TheFrameCutsOfferedAmountsInTheirBoxes) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    auto Put = [&](int slot, int32_t id, int32_t count, const char* name) {
        BagSlot& s = g.bag->slots[slot];
        s.itemId = id;
        s.count = count;
        std::snprintf(s.name, sizeof s.name, "%s", name);
    };
    Put(0, 0x64, 20, "药");
    Put(1, 0x65, 3, "石");
    GiveWnd& give = g.windows.Get<GiveWnd>();
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    give.Show(true);
    trade.Show(true);  // in front of the give window
    give.slots[0].itemId = 0x64;
    give.countBoxes[0]->SetText("15");
    OfferOwnItem(g.stores.trade, 0, 0x64);
    trade.countBoxes[0]->SetText("9");
    OfferOwnItem(g.stores.trade, 1, 0x65);
    trade.countBoxes[1]->SetText("2");
    g.stores.trade.Apply(PartnerOffers({0x65}));  // the partner's side is not the own offer
    ASSERT_EQ(ActiveWindowStack().entries[0], &trade);
    // The windows settle their offers as they draw.
    WCanvas frame(WCanvas::kViewWidth, WCanvas::kViewHeight);
    g.Draw(&frame);
    EXPECT_STREQ(give.countBoxes[0]->GetText(), "15");
    EXPECT_STREQ(trade.countBoxes[0]->GetText(), "5");  // what the give window left
    EXPECT_STREQ(trade.countBoxes[1]->GetText(), "2");
    EXPECT_EQ(CountNotOffered(*g.bag, g.stores.trade, 0), 0);
    EXPECT_EQ(CountNotOffered(*g.bag, g.stores.trade, 1), 1);
    // The boxes as drawn: the trade window's first box says 5.
    WCanvas canvas(800, 600);
    give.x = 20;
    give.y = 40;
    trade.x = 300;
    trade.y = 40;
    give.Draw(&canvas);
    trade.Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("offered_counts.bmp").c_str(), true));
    // A hidden window offers nothing.
    trade.Show(false);
    g.Draw(&frame);
    EXPECT_EQ(CountNotOffered(*g.bag, g.stores.trade, 1), 3);
}

TEST_F(GameScreenTest, AUsedUpItemLeavesTheCraftingMaterialSlots) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    auto Put = [&](int slot, int32_t id, int32_t count, const char* name) {
        BagSlot& s = g.bag->slots[slot];
        s.itemId = id;
        s.count = count;
        std::snprintf(s.name, sizeof s.name, "%s", name);
    };
    Put(4, 0x1A, 1, "铁矿");
    ScreenBagItemUsedUp(0x1A);  // no crafting window yet: nothing made
    EXPECT_EQ(g.windows.Find<MakeWnd>(), nullptr);
    Put(4, 0x1A, 1, "铁矿");
    MakeWnd& make = g.windows.Get<MakeWnd>();
    make.extra[0].itemId = 0x1B;
    make.extra[1].itemId = 0x1A;
    make.extra[1].count = 1;
    SentCommandLines().clear();
    ScreenBagItemUsedUp(0x1A);
    EXPECT_EQ(make.extra[1].itemId, 0);
    EXPECT_EQ(make.extra[1].count, 0);
    EXPECT_EQ(make.extra[0].itemId, 0x1B);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"make ? 1b# 0# 0#\r\n"}));
    EXPECT_EQ(g.bag->slots[4].itemId, 0);
    // An id the bag does not hold leaves the materials alone.
    make.extra[2].itemId = 0x1C;
    SentCommandLines().clear();
    ScreenBagItemUsedUp(0x1C);
    EXPECT_EQ(make.extra[2].itemId, 0x1C);
    EXPECT_TRUE(SentCommandLines().empty());
}

// The skills are the screen's from its start: a record and a binding that come before the
// skill window was ever opened are in the window when the player opens it.
TEST_F(GameScreenTest, SkillsThatCameBeforeTheWindowShowWhenItOpens) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    g.Show(true);
    g.OpenChatLine(false);
    SetChatLineFocus(false);
    SkillFamilyRecord family;
    family.id = 5100;
    family.level = 3;
    std::strcpy(family.name, "剑术");
    g.skills.UpdateSkill(family);
    SkillRecord skill;
    skill.id = 5101;
    skill.mode = 1;
    std::strcpy(skill.name, "劈砍");
    g.skills.SetSkillData(skill);
    ApplyHotkeyBinding(&g, 3, "5101");  // message 75: key 3 holds the skill
    ASSERT_EQ(g.windows.Find<SkillWnd>(), nullptr) << "no record makes the window";
    ASSERT_EQ(g.OnShortcutChar('t'), 1);
    SkillWnd* w = g.windows.Find<SkillWnd>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsVisible());
    // The family's row is listed and its skill sits in the first cell of the grid.
    EXPECT_STREQ(w->skills.profession.names[w->skills.profession.selected], "剑术");
    bool onGrid = false;
    int place = -1;
    const SkillEntry* e = w->EntryAt(24 + 10, 388 + 10, &onGrid, &place);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, 5101);
    EXPECT_STREQ(e->name, "劈砍");
    // The shortcut bar's slot 3 names that entry.
    EXPECT_EQ(g.skills.ShortcutEntry(2), e);
    // A digit key over the cell binds it again, as the window's own binding.
    SentCommandLines().clear();
    g.cursor.x = w->x + 24 + 10;
    g.cursor.y = w->y + 388 + 10;
    EXPECT_EQ(w->OnKey('5', 0), 0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"key 5 5101\r\n"});
    EXPECT_EQ(g.skills.ShortcutEntry(4), e);
}

// The pointer carries the picture of a skill dragged out of the window, and of a hotkey-bar
// slot's skill, in the program's screen.
TEST_F(GameScreenTest, DraggedSkillsAndHotkeySlotsDrawTheirIcons) {
    Use(ZV_GAME_DIR);
    WFile::OpenDataFile("menu/pic.dat");
    TheSkillIconCache().Clear();
    GameScreen& g = Make();
    g.Show(true);
    SkillFamilyRecord family;
    family.id = 5100;
    family.level = 3;
    g.skills.UpdateSkill(family);
    SkillRecord skill;
    skill.id = 5101;
    skill.mode = 1;
    g.skills.SetSkillData(skill);
    SkillWnd& w = g.windows.Get<SkillWnd>();
    w.Show(true);
    GameView view(g_WinGame);
    WCanvas canvas(800, 600);
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_FALSE(g.cursor.LastDraw().icon);
    // Taken from the grid (mode 17).
    w.OnLButtonDown(0, MakePackedPoint(w.x + 24 + 10, w.y + 388 + 10));
    ASSERT_EQ(g.cursor.Mode(), CursorMode::kDragSkill);
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_TRUE(g.cursor.LastDraw().icon);
    // A hotkey-bar slot holding the skill, dragged (mode 34).
    g.hotkeys.AssignSkill(12, HotkeyBar::kSkill, 5101, 0, 0, 0);
    g.cursor.SetMode(CursorMode::kDragHotkeySkill);
    g.cursor.dragValue = 12;
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_TRUE(g.cursor.LastDraw().icon);
    // A slot of another kind carries nothing.
    g.cursor.dragValue = 13;
    view.DrawCursor(&canvas, 300, 200);
    EXPECT_FALSE(g.cursor.LastDraw().icon);
    TheSkillIconCache().Clear();
    WFile::CloseDataFile("menu/pic.dat");
}

}  // namespace

// The wheel scrolls a dialogue whose body overflows while it is the front window.
TEST_F(GameScreenTest, TheWheelScrollsTheDialogueOnlyWhileItIsTheFrontWindow) {
    Use(ZV_GAME_DIR);
    GameScreen& g = Make();
    GameScreenView view;
    std::string body;
    for (int i = 0; i < 12; ++i) body += "line " + std::to_string(i) + "\n";
    TalkWnd& talk = g.windows.Get<TalkWnd>();
    talk.SetDialogue((body + "\x1b" "ok\nyes\n").c_str());
    talk.Show(true);
    EXPECT_FALSE(view.ScrollFrontDialogue(-120)) << "the game screen is hidden";
    g.Show(true);
    EXPECT_TRUE(view.ScrollFrontDialogue(-120));
    EXPECT_TRUE(view.ScrollFrontDialogue(-120));
    EXPECT_EQ(talk.text.GetFirstVisibleLine(), 2);
    // The delta is a signed 16-bit value: 0xFF88 is -120, a turn down.
    EXPECT_TRUE(view.ScrollFrontDialogue(0xFF88));
    EXPECT_EQ(talk.text.GetFirstVisibleLine(), 3);
    EXPECT_TRUE(view.ScrollFrontDialogue(120));
    EXPECT_EQ(talk.text.GetFirstVisibleLine(), 2);
    // Another window in front: the chat display takes the wheel.
    g.windows.Get<HelpWnd>().Show(true);
    EXPECT_FALSE(view.ScrollFrontDialogue(-120));
    EXPECT_EQ(talk.text.GetFirstVisibleLine(), 2);
    talk.Show(true);
    EXPECT_TRUE(view.ScrollFrontDialogue(-120));
    // A body that fits: the front dialogue still keeps the wheel from the chat display.
    talk.SetDialogue("short\n");
    talk.Show(true);
    EXPECT_TRUE(view.ScrollFrontDialogue(-120));
    EXPECT_EQ(talk.text.GetFirstVisibleLine(), 0);
    talk.Show(false);
    EXPECT_FALSE(view.ScrollFrontDialogue(-120));
}

// The NPC dialogue stands in front of the dak map; only "CLOSE" closes the map behind it,
// and only a server command is sent.
TEST_F(GameScreenTest, OnlyTheCloseOptionClosesTheDakMap) {
    struct Row {
        int option;
        bool talkShown;
        bool dakShown;
        const char* sent;
    };
    const Row rows[] = {
        {0, true, true, nullptr},            // NONE keeps the dialogue
        {1, false, false, nullptr},          // CLOSE
        {2, false, true, "go north\r\n"},  // the server's own command
    };
    Use(ZV_GAME_DIR);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        SentCommandLines().clear();
        GameScreen& g = Make();
        g.Show(true);
        DakMap& dak = g.windows.Get<DakMap>();
        dak.OnServerData("dak go ");
        TalkWnd& talk = g.windows.Get<TalkWnd>();
        talk.SetDialogue("q\n\x1b" "wait\nNONE\n\x1b" "bye\nCLOSE\n\x1b" "north\ngo north\n");
        talk.Show(true);
        const PackedPoint at = MakePackedPoint(talk.x + 200, talk.y + 150 + 6 + 22 * row.option + 11);
        g.OnLButtonDown(1, at);
        g.OnLButtonUp(1, at);
        EXPECT_EQ(talk.IsVisible(), row.talkShown);
        EXPECT_EQ(dak.IsVisible(), row.dakShown);
        const auto sent = SentCommandLines();
        if (row.sent == nullptr) {
            EXPECT_TRUE(sent.empty()) << "no place was chosen";
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], row.sent);
        }
    }
}
