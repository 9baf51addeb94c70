// The application's window factory: every window row of the game screen's table gets a
// window of its own class, in the sample game and in a folder without any game data; the
// rows that are no windows get none; and a whole game screen
// made with it is reset and torn down cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "app/applinks.h"
#include "app/windowfactory.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/otherswnd.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/guide/npcfindwnd.h"
#include "wnd/guide/tutorialhelper.h"

namespace {

// Rows whose windows have no classes in this program (the world, character, skill and pet
// windows) and the quit window, which the login phase keeps.
const std::set<WindowSlot> kNotMade = {
    WindowSlot::kQuitWnd,
    WindowSlot::kPetExchangeWnd,
};

// The class name of an object as the compiler spells it ("9ExchangeWnd").
std::string MangledName(const char* name) { return std::to_string(std::strlen(name)) + name; }

class WindowFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { ConnectClientLibraries(); }
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        // The windows keep the shared pack registered, as the application does; nothing of
        // the folder stays registered for the tests that follow.
        for (const char* pack : {"menu/share.dat", "perform.dat", "menu/main.dat", "cursor.dat", "item/bag.dat"}) {
            while (WFile::DataFileCount(pack) > 0) WFile::CloseDataFile(pack);
        }
        cwd_.reset();
    }
    // Works in the folder, with the application's permanent packs registered.
    void Use(const std::filesystem::path& folder) {
        cwd_ = std::make_unique<ScopedCwd>(folder);
        WFile::OpenDataFile("menu/share.dat");
        WFile::OpenDataFile("perform.dat");
    }

    // Makes, shows, draws, resets and hides every row's window.
    void EveryRow() {
        AppWindowFactory factory;
        WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
        int made = 0;
        for (size_t i = 0; i < GameWindowTable::kSlots; ++i) {
            const auto slot = static_cast<WindowSlot>(i);
            SCOPED_TRACE(WindowSlotName(slot));
            std::unique_ptr<GameWindowBase> w = factory.Make(slot);
            if (!IsWindowSlot(slot) || kNotMade.count(slot) != 0) {
                EXPECT_EQ(w, nullptr);
                continue;
            }
            ASSERT_NE(w, nullptr);
            ++made;
            EXPECT_EQ(typeid(*w).name(), MangledName(WindowSlotName(slot)));
            EXPECT_FALSE(w->IsVisible()) << "a new window starts hidden";
            w->Show(true);
            // The tutorial helper shows only while switched on, a notice only with a text.
            if (slot != WindowSlot::kTutorialHelper && slot != WindowSlot::kNoticeWnd) EXPECT_TRUE(w->IsVisible());
            w->Draw(&canvas);
            w->OnMouseMove(0, MakePackedPoint(400, 300));
            w->Show(false);
            EXPECT_FALSE(w->IsVisible());
            w->Reset(0);
            EXPECT_FALSE(w->IsVisible());
            ActiveWindowStack().Clear();
        }
        EXPECT_EQ(made, 85 - 10 - static_cast<int>(kNotMade.size()));
    }

    std::unique_ptr<ScopedCwd> cwd_;
    TempDir empty_;
};

}  // namespace

TEST_F(WindowFactoryTest, EveryWindowRowGetsItsOwnClassInTheSampleGame) {
    Use(ZV_GAME_DIR);
    EveryRow();
}

TEST_F(WindowFactoryTest, EveryWindowStandsWithoutAnyGameData) {
    Use(empty_.path());
    EveryRow();
}

TEST_F(WindowFactoryTest, TutorialAndFinderThroughTheFactory) {
    Use(ZV_GAME_DIR);
    AppWindowFactory factory;
    auto helper = factory.Make(WindowSlot::kTutorialHelper);
    auto& tutorial = dynamic_cast<TutorialHelper&>(*helper);
    EXPECT_EQ(tutorial.spriteCount, 13);
    factory.SetTutorialActive(*helper, true);
    EXPECT_EQ(tutorial.state, TutorialHelper::kActive);
    factory.SetTutorialActive(*helper, false);
    EXPECT_EQ(tutorial.state, TutorialHelper::kInactive);

    auto finder = factory.Make(WindowSlot::kNpcFindWnd);
    factory.OpenNpcFinderOnMap(*finder, "长安城");
    EXPECT_TRUE(finder->IsVisible());
    EXPECT_STREQ(dynamic_cast<NpcFindWnd&>(*finder).Area(), "长安城");
    finder->Show(false);
}

TEST_F(WindowFactoryTest, GameScreenWithEveryWindowOpenIsResetAndTornDown) {
    Use(ZV_GAME_DIR);
    HeroData hero;
    g_HeroData = &hero;
    auto game = std::make_unique<WinGame>(nullptr, 0, 0, 800, 600);
    g_WinGame = game.get();
    // The sheet's and the skill window's first-time tips would write the sample game's "kq.ini".
    game->PersonWindow = 1;
    game->SkillWindow = 1;
    game->Show(true);
    for (size_t i = 0; i < GameWindowTable::kSlots; ++i) {
        if (GameWindowBase* w = game->windows.Ensure(static_cast<WindowSlot>(i))) w->Show(true);
    }
    EXPECT_EQ(game->windows.Count(), 85 - 10 - static_cast<int>(kNotMade.size()));
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    game->Draw(&canvas);
    game->ResetGameScreen();
    ASSERT_EQ(ActiveWindowStack().count, 1);
    EXPECT_EQ(ActiveWindowStack().entries[0], game->windows.Find<OthersWnd>());
    for (WindowSlot s : {WindowSlot::kTalkWnd, WindowSlot::kExchangeWnd, WindowSlot::kFriendWnd, WindowSlot::kBookWnd})
        EXPECT_FALSE(game->windows.Find(s)->IsVisible()) << WindowSlotName(s);
    for (size_t i = 0; i < GameWindowTable::kSlots; ++i) {
        if (GameWindowBase* w = game->windows.Find(static_cast<WindowSlot>(i))) w->Show(true);
    }
    game.reset();
    g_WinGame = nullptr;
    g_HeroData = nullptr;
    EXPECT_EQ(ActiveWindowStack().count, 0);
}
