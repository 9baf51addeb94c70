// The game screen object: its window table (one row per class, made on first use, in the
// order given, lent windows let go of), construction against the sample game and against a folder without
// any picture, the reset on a lost connection, the ordered destruction with windows
// shown and a worker running, and the small operations beside them.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "core/unhandled.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/dakmap.h"
#include "game/gamewindowtable.h"
#include "game/otherswnd.h"
#include "game/screenmessages.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/panelrequestsfake.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/messagelog.h"
#include "ui/messagewnd.h"
#include "ui/uimaker.h"
#include "world/gamemap.h"
#include "world/performfx.h"
#include "world/person.h"

// Windows of the libraries above, known here only by their table rows.
class QuitWnd;
class TalkWnd;

namespace {

// What the test's windows, objects and workers did, in order.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// A window of the table's order test: says when it hides, is reset and goes.
template <char Name>
struct OrderedWnd : GameWindowBase {
    OrderedWnd() : GameWindowBase(0, 0, 0, 0) {}
    ~OrderedWnd() override { Events().push_back(std::string("delete ") + Name); }
    void Show(bool on) override {
        if (!on) Events().push_back(std::string("hide ") + Name);
    }
    int Reset(int) override {
        Events().push_back(std::string("reset ") + Name);
        return 0;
    }
};

// A game screen made in a folder (the sample game unless told), as g_WinGame, with a
// character record.
class WinGameScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        g_HeroData = &hero_;
        ResetUnhandledCounts();
    }
    void TearDown() override {
        DeleteGame();
        ReleaseWorld();
        g_HeroData = nullptr;
    }
    void MakeGame() {
        game_ = std::make_unique<WinGame>(nullptr, 0, 0, 800, 600);
        g_WinGame = game_.get();
    }
    void DeleteGame() {
        game_.reset();
        g_WinGame = nullptr;
    }
    // The persons the test made.
    static void ReleaseWorld() {
        ClearPersonTable();
        delete OwnPerson;
        OwnPerson = nullptr;
        PlacedEffects().Clear();
    }

    std::unique_ptr<ScopedCwd> cwd_ = std::make_unique<ScopedCwd>(ZV_GAME_DIR);
    TestClock clock_{50000};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
};

// The same in a folder of the test's own ("kq.ini" as given, no game data at all).
class GameScreenInFolder : public WinGameScreen {
protected:
    void UseFolder(const std::string& ini) {
        // No pack of the sample game stays registered from an earlier test (the toolkit's
        // windows keep the shared pack registered, as the application does).
        for (const char* pack : {"menu/share.dat", "menu/main.dat", "perform.dat", "cursor.dat", "item/bag.dat"}) {
            while (WFile::DataFileCount(pack) > 0) WFile::CloseDataFile(pack);
        }
        cwd_.reset();
        if (!ini.empty()) dir_.Write("kq.ini", ini);
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
    }
    TempDir dir_;
};

}  // namespace

// ---- the table ----

TEST_F(WinGameScreen, TableMakesEachWindowOnFirstUseOnlyAndLetsGoOfLentOnes) {
    MessageWnd lent(nullptr, 0, 0, 0, 0);
    {
        TestPanelContext context;
        GameWindowTable table{&context.context};
        EXPECT_EQ(table.Find<OthersWnd>(), nullptr);
        EXPECT_EQ(table.Count(), 0) << "nothing is made before it is needed";
        OthersWnd& others = table.Get<OthersWnd>();
        EXPECT_EQ(&table.Get<OthersWnd>(), &others);
        EXPECT_EQ(table.Find<OthersWnd>(), &others);
        // By class key the same window, for the code that only declares the class.
        EXPECT_EQ(table.Find(WindowClassIdOf<OthersWnd>()), &others);
        EXPECT_EQ(table.FindAsBase<OthersWnd>(), &others);
        EXPECT_EQ(table.Count(), 1);
        EXPECT_EQ(table.FindAsBase<SettingWnd>(), nullptr);
        EXPECT_EQ(table.Find(nullptr), nullptr);
        // A lent window stands in its slot; nothing replaces it afterwards.
        table.Lend(lent);
        MessageWnd second(nullptr, 0, 0, 0, 0);
        table.Lend(second);
        EXPECT_EQ(table.Find<MessageWnd>(), &lent);
        EXPECT_EQ(&table.Get<MessageWnd>(), &lent);
        WorldMapWnd& world = table.Get<WorldMapWnd>();
        EXPECT_EQ(table.Count(), 3);
        // Reset passes over the kept rows; hiding reaches every window.
        lent.SetText("a question");
        others.x += 40;
        const int othersHomeX = others.x - 40;
        world.tipsExpanded = 1;
        others.Show(true);
        lent.Show(true);
        const WindowClassId kept[] = {WindowClassIdOf<WorldMapWnd>()};
        table.ResetAllExcept(kept, 1);
        EXPECT_EQ(lent.Text(), "");
        EXPECT_EQ(others.x, othersHomeX);
        EXPECT_EQ(world.tipsExpanded, 1);
        table.HideAll();
        EXPECT_FALSE(others.IsVisible());
        EXPECT_FALSE(lent.IsVisible());
        ActiveWindowStack().Clear();
    }
    // The table let go of the lent window without deleting it.
    lent.SetText("still here");
    EXPECT_EQ(lent.Text(), "still here");
    ActiveWindowStack().Clear();
}

// The game screen gives the table its order after the game library made its eager windows:
// windows made before and after, and a class it does not list, hide, reset and go in that
// order.
TEST(GameWindowTableOrder, WindowsHideResetAndGoInTheGivenOrderThenTheUnlistedOnes) {
    using A = OrderedWnd<'a'>;
    using B = OrderedWnd<'b'>;
    using C = OrderedWnd<'c'>;
    using D = OrderedWnd<'d'>;
    Events().clear();
    {
        GameWindowTable table;
        table.Get<D>();
        table.Get<B>();
        const WindowClassId order[] = {WindowClassIdOf<C>(), WindowClassIdOf<A>(), WindowClassIdOf<B>()};
        table.UseOrder(order, 3);
        EXPECT_EQ(table.Count(), 2) << "the order makes no window";
        table.Get<A>();
        table.Get<C>();
        EXPECT_EQ(table.MadeInOrder(), (std::vector<WindowClassId>{WindowClassIdOf<C>(), WindowClassIdOf<A>(),
                                                                    WindowClassIdOf<B>(), WindowClassIdOf<D>()}));
        table.HideAll();
        const WindowClassId kept[] = {WindowClassIdOf<A>()};
        table.ResetAllExcept(kept, 1);
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"hide c", "hide a", "hide b", "hide d", "reset c", "reset b",
                                                  "reset d", "delete c", "delete a", "delete b", "delete d"}));
    Events().clear();
}

// ---- construction ----

TEST_F(WinGameScreen, ConstructionInTheSampleGameLoadsEveryPictureAndMakesTheEagerWindows) {
    // The effect pictures come from the pack the application holds for the whole run.
    ASSERT_EQ(WFile::OpenDataFile("perform.dat"), 0);
    const int mainBefore = WFile::DataFileCount("menu/main.dat");
    const int cursorBefore = WFile::DataFileCount("cursor.dat");
    MakeGame();
    WFile::CloseDataFile("perform.dat");
    WinGame& g = *game_;
    EXPECT_FALSE(g.IsVisible()) << "the screen starts hidden";

    // Every HUD picture of the sample game loads; none of the item frames is a stand-in.
    EXPECT_GE(g.hud.Asked(), 150);
    EXPECT_EQ(g.hud.Loaded(), g.hud.Asked());
    EXPECT_FALSE(g.hud.itemBlockFallback || g.hud.itemBlock2Fallback || g.hud.itemFrameFallback);
    EXPECT_GT(g.hud.mouseTrackLength, 0);
    EXPECT_EQ(g.stores.skillCosts.filled, 151);
    EXPECT_EQ(g.stores.skillCosts.rows[0].experience, 20);
    EXPECT_EQ(g.stores.skillCosts.rows[0].money, 2);
    EXPECT_GT(g.stores.skillCosts.rows[150].experience, g.stores.skillCosts.rows[149].experience);

    // The chat controls where the screen puts them, 23 characters wide.
    EXPECT_EQ(g.chat.edit->rect.x, 102);
    EXPECT_EQ(g.chat.edit->rect.y, 570);
    EXPECT_EQ(g.chat.editHomeY, 570);
    EXPECT_EQ(g.chat.log->rect.x, 35);
    EXPECT_EQ(g.chat.log->rect.y, 462);
    EXPECT_EQ(g.chat.log->rect.width, 322);
    EXPECT_EQ(g.chat.log->rect.height, 100);
    EXPECT_EQ(g.chat.messageLog->rect.width, 322);
    EXPECT_EQ(g.chat.panelMode, 6);
    EXPECT_EQ(g.chat.whisperHead, 1);
    EXPECT_EQ(g.chat.whisperCursor, 1);

    // The channel tables, the saved channel 0 (the current place) swapped into the sixth
    // entries: the selected one.
    EXPECT_STREQ(g.chat.channelNames[0].get(), "当前频道");
    EXPECT_STREQ(g.chat.channelNames[8].get(), "VIP频道");
    EXPECT_STREQ(g.chat.channelPrefixes[5], "say");
    EXPECT_STREQ(g.chat.channelLabels[5], "当前");
    EXPECT_EQ(g.chat.channelCallbacks[5], 0);
    EXPECT_STREQ(g.chat.channelPrefixes[0], "tt");
    EXPECT_STREQ(g.chat.channelLabels[0], "队伍");

    // The game library's eager windows are its own settings window and others bar; the
    // program's game screen makes the windows above it. No other window exists.
    EXPECT_NE(g.windows.Find<SettingWnd>(), nullptr);
    EXPECT_NE(g.windows.Find<OthersWnd>(), nullptr);
    EXPECT_EQ(g.windows.Count(), 2);
    EXPECT_EQ(g.windows.FindAsBase<TalkWnd>(), nullptr);
    EXPECT_EQ(g.windows.FindAsBase<QuitWnd>(), nullptr);
    EXPECT_EQ(g.windows.Find<WorldMapWnd>(), nullptr);
    EXPECT_EQ(g.windows.Find<UIMakerWnd>(), nullptr);
    // Of them only the others bar is shown.
    ASSERT_EQ(ActiveWindowStack().count, 1);
    EXPECT_EQ(ActiveWindowStack().entries[0], g.windows.Find<OthersWnd>());

    // Two ground canvases of the view and its margins.
    ASSERT_NE(g.groundCanvas[0], nullptr);
    ASSERT_NE(g.groundCanvas[1], nullptr);
    EXPECT_NE(g.groundCanvas[0], g.groundCanvas[1]);
    EXPECT_EQ(g.groundCanvas[0]->canvas->GetW(), 1760);
    EXPECT_EQ(g.groundCanvas[1]->canvas->GetH(), 1112);
    EXPECT_EQ(g.canvasPool.Allocated(), 32);

    EXPECT_EQ(g.walk.throttle, 50000u - 250u);
    EXPECT_STREQ(g.hudState.lootModeText, "自由拣取");
    EXPECT_STREQ(g.hudState.lootColourText, "蓝色");
    EXPECT_EQ(g.hudState.monsterLabels, 1);
    EXPECT_EQ(g_GameMap, g.map.get());
    EXPECT_EQ(g.randomTable != nullptr, true);
    // The HUD packs are let go again; the pointer's pack was open only while it loaded.
    EXPECT_EQ(WFile::DataFileCount("menu/main.dat"), mainBefore);
    EXPECT_EQ(WFile::DataFileCount("cursor.dat"), cursorBefore);

    // A frame of the shown screen with the pointer.
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    g.Show(true);
    g.Draw(&canvas);
    g.cursor.Draw(&canvas, 300, 200);
    EXPECT_EQ(g.cursor.LastDraw().animationMode, ToInt(CursorMode::kNormal));
    EXPECT_EQ(g.fullRedraw, 0);

    DeleteGame();
    EXPECT_EQ(g_GameMap, nullptr);
}

TEST_F(GameScreenInFolder, ConstructionWithoutAnyPictureUsesTheStandInsAndStillWorks) {
    UseFolder("");
    MakeGame();
    WinGame& g = *game_;
    EXPECT_GT(g.hud.Asked(), 0);
    EXPECT_EQ(g.hud.Loaded(), 0);
    // The item frames are coloured stand-ins of their sizes.
    ASSERT_TRUE(g.hud.itemBlockFallback && g.hud.itemBlock2Fallback && g.hud.itemFrameFallback);
    EXPECT_EQ(g.hud.itemBlock.GetW(), 48);
    EXPECT_EQ(g.hud.itemBlock.GetPixel(10, 10), 0x7800);
    EXPECT_EQ(g.hud.itemBlock2.GetPixel(47, 31), 0xF800);
    EXPECT_EQ(g.hud.itemFrame.GetW(), 64);
    EXPECT_EQ(g.hud.itemFrame.GetPixel(0, 0), 0xF800);
    EXPECT_EQ(g.hud.mouseTrackLength, 0);
    EXPECT_EQ(g.stores.skillCosts.filled, 0);
    EXPECT_EQ(g.stores.skillCosts.rows[42].money, 0);
    EXPECT_EQ(g.cursor.ModeAnimation(ToInt(CursorMode::kNormal))->frameCount, 0);
    // The screen is whole: its controls, the others bar, the canvases, the defaults.
    EXPECT_NE(g.chat.edit, nullptr);
    EXPECT_NE(g.windows.Find<OthersWnd>(), nullptr);
    EXPECT_NE(g.windows.Find<SettingWnd>(), nullptr);
    EXPECT_NE(g.groundCanvas[0], nullptr);
    EXPECT_EQ(g.chat.log->rect.width, 322);

    // It runs: shown, drawn, typed into, hovered, every cursor mode drawn.
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    g.Show(true);
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        g.cursor.SetMode(ToCursorMode(m));
        g.StepFrame();
        g.Draw(&canvas);
        g.cursor.Draw(&canvas, 400, 300);
    }
    g.OnMouseMove(0, MakePackedPoint(400, 300));
    g.ResetGameScreen();
    EXPECT_EQ(ActiveWindowStack().count, 1);
}

TEST_F(GameScreenInFolder, ChatWidthChannelAndSwitchesFromTheConfiguration) {
    struct Case {
        const char* ini;
        int width;
    } cases[] = {
        {"[LOGIN]\nmaxchar=5\n", 140},  {"[LOGIN]\nmaxchar=10\n", 140}, {"[LOGIN]\nmaxchar=30\n", 420},
        {"[LOGIN]\nmaxchar=x\n", 140},  {"[LOGIN]\nNoDraw=0\n", 322},
        // Never wider than the view: no width past its right edge, no overflow.
        {"[LOGIN]\nmaxchar=54\n", 756}, {"[LOGIN]\nmaxchar=99999999999\n", 756},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        UseFolder(c.ini);
        MakeGame();
        EXPECT_EQ(game_->chat.log->rect.width, c.width);
        EXPECT_EQ(game_->chat.messageLog->rect.width, c.width);
        DeleteGame();
    }

    // The saved channel is swapped into the sixth entries; "/ui" reaches the layout tool.
    UseFolder("[LOGIN]\nuseuimaker=1\nUseChatFirst=1\n[channelsetting]\nchannelsetting=2\n[TUTORIAL]\nShow=1\n");
    MakeGame();
    WinGame& g = *game_;
    EXPECT_EQ(g.chat.channelIndex, 2);
    EXPECT_EQ(g.GetChannelIndex(), 2);
    EXPECT_STREQ(g.chat.channelLabels[5], "帮会");
    EXPECT_STREQ(g.chat.channelLabels[2], "队伍");
    EXPECT_STREQ(g.chat.channelPrefixes[5], "ot");
    EXPECT_EQ(g.switches.useUiMaker, 1);
    EXPECT_EQ(g.switches.useChatFirst, 1);
    EXPECT_EQ(g.windows.Find<UIMakerWnd>(), nullptr);
    SetChatLineFocus(true);
    g.RunChatLine("/ui align");
    ASSERT_NE(g.windows.Find<UIMakerWnd>(), nullptr);
    EXPECT_TRUE(g.windows.Find<UIMakerWnd>()->IsVisible());
}

TEST_F(WinGameScreen, SlashUiLinesNeedTheSwitch) {
    MakeGame();
    SetChatLineFocus(true);
    game_->RunChatLine("/ui align");
    EXPECT_EQ(game_->windows.Find<UIMakerWnd>(), nullptr);
    // Without the switch the line is a slash command for the server.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"ui align\r\n"});
}

// ---- input routed by the screen ----

TEST_F(WinGameScreen, ANewScreenLeavesTheKeysToTheGameUntilEntryOpensTheChatLine) {
    // Outside a game a released box gives the keys to the chat line (the start screens'
    // boxes do, and so does the last screen's going).
    SetGameChatLine(GameChatLine::kNone);
    ReleaseInputFocus();
    ASSERT_TRUE(ChatLineHasFocus());
    MakeGame();
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_TRUE(game_->KeysReachGame());
}

TEST_F(WinGameScreen, TypedCharactersGoToTheShownNumberDialogThenTheChatLine) {
    MakeGame();
    WinGame& g = *game_;
    // Entering the game gives the chat line the keys.
    EnterGameScreen(g_WinGame);
    EXPECT_TRUE(g.IsVisible());
    EXPECT_TRUE(ChatLineHasFocus());
    EXPECT_EQ(g.cursor.Mode(), CursorMode::kWaitingEnd) << "the waiting pointer plays its end";
    g.OnChar('h', 0);
    g.OnChar('i', 0);
    EXPECT_STREQ(g.chat.edit->text, "hi");
    InputCountWnd& count = g.windows.Get<InputCountWnd>();
    count.SetMax(99);
    count.Show(true);
    EXPECT_EQ(g.OnChar('4', 0), -1);
    EXPECT_EQ(g.OnChar('2', 0), -1);
    EXPECT_EQ(count.GetValue(), 42);
    EXPECT_STREQ(g.chat.edit->text, "hi");
    count.Show(false);
    g.OnChar('!', 0);
    EXPECT_STREQ(g.chat.edit->text, "hi!");
    ReleaseInputFocus();
}

// ---- reset ----

TEST_F(WinGameScreen, ResetOnALostConnectionHidesEveryWindowEmptiesTheScreenAndTheWorld) {
    MakeGame();
    WinGame& g = *game_;
    g.Show(true);
    // Windows made and shown (the windows that keep their state over a reset are the
    // program's: tests/gamescreen).
    MessageWnd& message = g.windows.Get<MessageWnd>();
    message.SetText("a question");
    for (GameWindowBase* w : {static_cast<GameWindowBase*>(&message), static_cast<GameWindowBase*>(&g.windows.Get<DakMap>()),
                              static_cast<GameWindowBase*>(&g.windows.Get<InputCountWnd>())})
        w->Show(true);
    g.windows.Get<SettingWnd>().Show(true);
    g.roster.memberId[0] = 4;
    g.roster.memberId[1] = 5;
    // What the session filled in.
    AddChatLogMessage(g_WinGame, "hello", 7);
    SetScreenAnnouncement(g_WinGame, "announcement");
    g.chat.whisperRing[3].playerId = 77;
    g.cursor.SetMode(CursorMode::kPickUp, "get 1 2");
    g.hotkeys.slots[2].kind = HotkeyBar::kSkill;
    g.bag->slots[5].itemId = 900;
    AddChatBanner(g_WinGame, "banner");
    g.hudState.partyPanelShown = 1;
    g.hudState.shortcutPage = 2;
    g.hudState.monsterLabels = 0;
    g.chat.displayShown = 0;
    // The world: the own person and two others filed in the map, and a ground effect.
    CreateOwnPerson();
    OwnPerson->id = 1001;
    MovePersonToCell(OwnPerson, 100, 400, 1);
    Person* others[2] = {TakeFreePersonSlot(), TakeFreePersonSlot()};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(others[i], nullptr);
        others[i]->id = 2000 + i;
        MovePersonToCell(others[i], 101 + i, 400, 1);
    }
    PlacedEffects().Update(10000 + 1, 100, 400, 1, 0, 0);
    ASSERT_NE(g.map->CellPersons(100, 400)->list, nullptr);
    int tileX = 0, tileY = 0;
    g.map->TileOfCell(100, 400, &tileX, &tileY);
    ASSERT_NE(g.map->TileEntry(tileX, tileY), nullptr);
    ASSERT_NE(g.map->TileEntry(tileX, tileY)->list, nullptr);
    ASSERT_EQ(PlacedEffects().Nodes().size(), 1u);

    g.ResetGameScreen();

    // Every window is hidden but the others bar, alone on the stack; the same objects stay
    // in their slots; all but the kept ones were reset.
    for (WindowClassId id : g.windows.MadeInOrder()) {
        GameWindowBase* w = g.windows.Find(id);
        if (w != g.windows.Find<OthersWnd>()) {
            EXPECT_FALSE(w->IsVisible()) << typeid(*w).name();
        }
    }
    ASSERT_EQ(ActiveWindowStack().count, 1);
    EXPECT_EQ(ActiveWindowStack().entries[0], g.windows.Find<OthersWnd>());
    EXPECT_TRUE(g.windows.Find<OthersWnd>()->IsVisible());
    EXPECT_EQ(g.windows.Find<MessageWnd>(), &message);
    EXPECT_EQ(message.Text(), "");
    EXPECT_EQ(g.roster.ListedCount(), 0);
    // The screen's own state.
    EXPECT_EQ(g.chat.log->Count(), 0u);
    EXPECT_STREQ(g.hudState.serverNoticeText, "");
    EXPECT_EQ(g.chat.whisperRing[3].playerId, 0);
    EXPECT_EQ(g.chat.whisperHead, 0);
    EXPECT_EQ(g.cursor.Mode(), CursorMode::kPickUpEnd) << "pick-up ends through its end state";
    EXPECT_STREQ(g.cursor.Carried(), "");
    EXPECT_EQ(g.hotkeys.Bound(), 0);
    EXPECT_EQ(g.bag->Count(), 0);
    EXPECT_TRUE(g.hudState.banners.empty());
    EXPECT_EQ(g.hudState.partyPanelShown, 0);
    EXPECT_EQ(g.hudState.shortcutPage, 0);
    EXPECT_EQ(g.hudState.monsterLabels, 1);
    EXPECT_EQ(g.chat.displayShown, 1);
    EXPECT_STREQ(g.hudState.lootModeText, "自由拣取");
    // Nothing of the world is filed any more.
    for (int x = 100; x <= 102; ++x) {
        const GameMap::CellEntry* cell = g.map->CellPersons(x, 400);
        EXPECT_EQ(cell->list, nullptr) << x;
        EXPECT_EQ(cell->main, nullptr) << x;
    }
    EXPECT_EQ(g.map->TileEntry(tileX, tileY)->list, nullptr);
    EXPECT_EQ(g.map->TileEntry(tileX, tileY)->main, nullptr);
    EXPECT_EQ(others[0]->id, -1);
    EXPECT_EQ(others[1]->id, -1);
    EXPECT_TRUE(PlacedEffects().Nodes().empty());

    // A second session reuses the same windows.
    g.windows.Get<MessageWnd>().SetText("another question");
    message.Show(true);
    g.ResetGameScreen();
    EXPECT_EQ(g.windows.Find<MessageWnd>(), &message);
    EXPECT_EQ(message.Text(), "");
    EXPECT_FALSE(message.IsVisible());
}

TEST_F(WinGameScreen, ResetWithOnlyTheEagerWindowsLeavesTheOthersBarAlone) {
    MakeGame();
    game_->ResetGameScreen();
    EXPECT_EQ(game_->windows.Count(), 2);
    ASSERT_EQ(ActiveWindowStack().count, 1);
    EXPECT_EQ(ActiveWindowStack().entries[0], game_->windows.Find<OthersWnd>());
}

// ---- destruction ----

namespace {

// Reads what the ground worker reads (the map's cells, the ground canvases) until it is
// stopped; its end goes into the event list.
class ReadingWorker final : public GameScreenWorker {
public:
    explicit ReadingWorker(WinGame& game)
        : game_(game), thread_([this, &game] {
              while (!stop_.load()) {
                  int sum = game.map->GetGroundCell(reads_.load() % 50, 3) & 1;
                  for (GroundCanvas* c : game.groundCanvas) sum += c->canvas->GetW() + c->marginX;
                  sum += game.map->ground.request.load();
                  seen_.store(sum);
                  reads_.fetch_add(1);
              }
          }) {}
    ~ReadingWorker() override { StopAndJoin(); }
    void StopAndJoin() override {
        stop_.store(true);
        if (!thread_.joinable()) return;
        thread_.join();
        Events().push_back("worker joined with " + std::to_string(game_.windows.Count()) + " windows");
    }
    int Reads() const { return reads_.load(); }

private:
    WinGame& game_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reads_{0};
    std::atomic<int> seen_{0};
    std::thread thread_;
};

}  // namespace

TEST_F(WinGameScreen, DestructionWithWindowsShownAndAWorkerRunningJoinsTheWorkerFirst) {
    MakeGame();
    WinGame& g = *game_;
    g.Show(true);
    g.windows.Get<MessageWnd>().Show(true);
    g.windows.Get<UIMakerWnd>().Show(true);
    g.windows.Get<WorldMapWnd>().Show(true);
    g.windows.Get<InputCountWnd>().Show(true);
    g.windows.Get<SettingWnd>().Show(true);
    SetInputFocus(g.chat.whisperTarget.get());
    g.OpenChatLine(true);
    g.cursor.SetMode(CursorMode::kCarryItem, "5 短剑 9");
    auto worker = std::make_unique<ReadingWorker>(g);
    ReadingWorker* reading = worker.get();
    g.AdoptWorker(std::move(worker));
    g.AdoptWorker(std::make_unique<LoopWorker>([](const std::atomic<bool>&) { std::this_thread::yield(); }));
    EXPECT_EQ(g.WorkerCount(), 3u);  // with the ground worker of the construction
    while (reading->Reads() < 100) std::this_thread::yield();
    ASSERT_GT(ActiveWindowStack().count, 4);

    DeleteGame();

    // The worker ended before any window (or anything else) went: the table still held the
    // six windows made (the others bar and the settings with the construction).
    EXPECT_EQ(Events(), std::vector<std::string>{"worker joined with 6 windows"});
    // Nothing of it stays reachable from the process-wide input state, and its open chat
    // line gave the keys back.
    EXPECT_EQ(ActiveWindowStack().count, 0);
    EXPECT_EQ(g_WindowDrag.window, nullptr);
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_EQ(g_GameMap, nullptr);
}

TEST(ScreenWorker, LoopWorkerRunsUntilStoppedAndStopsOnce) {
    std::atomic<int> rounds{0};
    LoopWorker worker([&](const std::atomic<bool>& stop) {
        if (!stop.load()) rounds.fetch_add(1);
    });
    while (rounds.load() < 3) std::this_thread::yield();
    EXPECT_TRUE(worker.Running());
    worker.StopAndJoin();
    EXPECT_FALSE(worker.Running());
    const int after = rounds.load();
    worker.StopAndJoin();
    EXPECT_EQ(rounds.load(), after);
}

// ---- the operations beside construction ----

namespace {

std::time_t GameScreenLocalDate(int year, int month, int day) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST_F(WinGameScreen, WinterEffectsOnMap104FromTheTwentyFourthOfDecemberOnce) {
    MakeGame();
    WinGame& g = *game_;
    struct Case {
        int map, month, day;
    } none[] = {{104, 12, 23}, {103, 12, 25}, {104, 11, 30}, {104, 1, 1}};
    for (const Case& c : none) {
        hero_.mapNumber = c.map;
        clock_.SetCalendar(GameScreenLocalDate(2026, c.month, c.day));
        g.UpdateSeasonalEffect();
        EXPECT_EQ(g.emitterCount, 0) << c.map << " " << c.month << "/" << c.day;
        EXPECT_EQ(g.emitters, nullptr);
        EXPECT_EQ(g.deerCar, nullptr);
    }
    // The scene handler reaches it through the game link when the hero enters a map.
    hero_.mapNumber = 104;
    clock_.SetCalendar(GameScreenLocalDate(2026, 12, 24));
    UpdateGameSeason(g_WinGame);
    ASSERT_NE(g.emitters, nullptr);
    ASSERT_NE(g.deerCar, nullptr);
    EXPECT_EQ(g.emitterCount, 6);
    const int particles[6] = {1, 12, 2, 6, 20, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.emitters[i].particleCount, particles[i]) << i;
        EXPECT_EQ(g.emitters[i].particles.size(), static_cast<size_t>(particles[i])) << i;
        EXPECT_EQ(g.emitters[i].startTime, clock_.Now());
        for (const Particle& p : g.emitters[i].particles) EXPECT_GT(p.lifeStart, 0) << "placed with a life";
    }
    EXPECT_EQ(g.emitters[1].images.size(), 2u);
    EXPECT_EQ(g.emitters[1].firstImage, 0);
    EXPECT_EQ(g.emitters[0].firstImage, 2);
    ParticleEmitter* first = g.emitters.get();
    DeerCarEffect* sleigh = g.deerCar.get();
    clock_.SetCalendar(GameScreenLocalDate(2026, 12, 31));
    g.UpdateSeasonalEffect();
    EXPECT_EQ(g.emitters.get(), first);
    EXPECT_EQ(g.deerCar.get(), sleigh);
    EXPECT_EQ(g.emitterCount, 6);
}

TEST_F(WinGameScreen, PartyPanelSwitchReturnsThePreviousState) {
    MakeGame();
    WinGame& g = *game_;
    g.fullRedraw = 0;
    EXPECT_FALSE(g.SetTeamPanelVisible(true));
    EXPECT_EQ(g.hudState.partyPanelShown, 1);
    EXPECT_EQ(g.fullRedraw, 1);
    g.fullRedraw = 0;
    g.hudState.partyPanelExtended = 1;
    EXPECT_TRUE(g.SetTeamPanelVisible(true));
    EXPECT_EQ(g.fullRedraw, 0) << "no change, no redraw";
    EXPECT_EQ(g.hudState.partyPanelExtended, 1);
    EXPECT_TRUE(g.SetTeamPanelVisible(false));
    EXPECT_EQ(g.hudState.partyPanelShown, 0);
    EXPECT_EQ(g.hudState.partyPanelExtended, 0);
}

TEST_F(WinGameScreen, ScreenPointsToWorldPixelsAroundTheHero) {
    MakeGame();
    CreateOwnPerson();
    OwnPerson->x = 10;
    OwnPerson->y = 20;
    game_->map->heroPixelX = 5;
    game_->map->heroPixelY = 3;
    EXPECT_EQ(game_->ScreenToWorldX(406), 10 * 48 - 5);
    EXPECT_EQ(game_->ScreenToWorldX(406 + 48), 11 * 48 - 5);
    EXPECT_EQ(game_->ScreenToWorldY(318), 3 + 20 * 32);
    EXPECT_EQ(game_->ScreenToWorldY(318 - 32), 3 + 21 * 32) << "world y grows upward";
}

TEST_F(WinGameScreen, ChannelSlotsSwapWithTheSixthInBothTables) {
    MakeGame();
    WinGame& g = *game_;
    g.SwapChannelSlot(1);
    EXPECT_STREQ(g.chat.channelPrefixes[5], "ft");
    EXPECT_STREQ(g.chat.channelLabels[5], "职业");
    EXPECT_STREQ(g.chat.channelPrefixes[1], "say");
    EXPECT_STREQ(g.chat.channelLabels[1], "当前");
    EXPECT_EQ(g.chat.channelCallbacks[5], 4);
    EXPECT_EQ(g.chat.channelCallbacks[1], 0);
    // The sixth with itself and places outside the table change nothing.
    for (int i : {5, -1, 6}) g.SwapChannelSlot(i);
    EXPECT_STREQ(g.chat.channelPrefixes[5], "ft");
}
