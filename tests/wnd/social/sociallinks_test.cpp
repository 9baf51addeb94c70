// The social windows' side of the message handlers: the system message window, made in
// the game screen's table on first use, with its notices and its tabs per category.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/unhandled.h"
#include "game/wingame.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/socialwindows.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

// Each test runs against a fresh WinGame published through g_WinGame, because AddSystemNotice,
// AddSystemMessage and IsBlacklisted take no game argument and reach it through that global. The
// tests call these free functions and then read the outcome from the game's window table.
class SocialWindowCalls : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        ResetUnhandledCounts();
    }
    // game_ dies only with the fixture, after this, so the global never points at a destroyed
    // game.
    void TearDown() override { g_WinGame = nullptr; }
    // Find only looks and gives null for a window not yet made. Get would create it and spoil the
    // first-use checks.
    SysMsgWnd* Window() const { return game_->windows.Find<SysMsgWnd>(); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
};

}  // namespace

TEST_F(SocialWindowCalls, SystemWindowIsMadeInItsSlotOnFirstUse) {
    EXPECT_EQ(Window(), nullptr);
    AddSystemNotice("维护公告");
    SysMsgWnd* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(&game_->windows.Get<SysMsgWnd>(), window);
    ASSERT_EQ(window->Notices().size(), 1u);
    EXPECT_EQ(window->Notices()[0], "维护公告");
    EXPECT_FALSE(window->IsVisible());  // filled, not opened

    // Category 3 files under tab 5; the two numberings differ.
    AddSystemMessage(3, "gm line");
    EXPECT_EQ(Window(), window);  // the same window keeps being used
    ASSERT_EQ(window->Tab(5).size(), 1u);
    EXPECT_EQ(window->Tab(5)[0], "gm line");

    // The game screen's reset hides it with the other windows; its texts stay.
    window->Show(true);
    game_->ResetGameScreen();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->Notices().size(), 1u);
}

TEST_F(SocialWindowCalls, MessagesGoToTheTabOfTheirCategory) {
    struct Case {
        // A tab of -1 marks a category that has none.
        int category, tab;
    } cases[] = {{0, 1}, {1, 2}, {2, 7}, {3, 5}, {5, 4}, {6, 8}, {7, 6}, {8, 3},
                 {4, -1}, {9, -1}, {-1, -1}, {17, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(SysMsgWnd::TabOf(c.category), c.tab);
        const std::string text = "message " + std::to_string(c.category);
        AddSystemMessage(c.category, text.c_str());
        SysMsgWnd& window = game_->windows.Get<SysMsgWnd>();
        // The message was still sent before this skip, so a wrongly filed one would show up in the
        // total below.
        if (c.tab < 0) continue;
        ASSERT_EQ(window.Tab(c.tab).size(), 1u);
        EXPECT_EQ(window.Tab(c.tab).back(), text);
    }
    // Ignored categories land nowhere: eight messages in all, none in tab 0 or the notices.
    SysMsgWnd& window = game_->windows.Get<SysMsgWnd>();
    size_t total = 0;
    for (int tab = 0; tab < SysMsgWnd::kTabs; ++tab) total += window.Tab(tab).size();
    EXPECT_EQ(total, 8u);
    EXPECT_TRUE(window.Tab(0).empty());
    EXPECT_TRUE(window.Notices().empty());
    EXPECT_TRUE(window.Tab(-1).empty());
    EXPECT_TRUE(window.Tab(SysMsgWnd::kTabs).empty());
}

TEST_F(SocialWindowCalls, ListsKeepTheNewestEntriesAndCutLongTexts) {
    // With 205 entries and n5 left in front, the five oldest, n0 to n4, have dropped out and 200
    // remain.
    for (int i = 0; i < 205; ++i) {
        AddSystemNotice(("n" + std::to_string(i)).c_str());
        AddSystemMessage(1, ("m" + std::to_string(i)).c_str());
    }
    SysMsgWnd& window = game_->windows.Get<SysMsgWnd>();
    ASSERT_EQ(window.Notices().size(), SysMsgWnd::kMaxEntries);
    EXPECT_EQ(window.Notices().front(), "n5");
    EXPECT_EQ(window.Notices().back(), "n204");
    ASSERT_EQ(window.Tab(2).size(), SysMsgWnd::kMaxEntries);
    EXPECT_EQ(window.Tab(2).front(), "m5");
    // The limit counts bytes; with one-byte letters the cut length matches it exactly.
    AddSystemNotice(std::string(3000, 'x').c_str());
    EXPECT_EQ(window.Notices().back().size(), SysMsgWnd::kMaxTextBytes);
}

TEST_F(SocialWindowCalls, NothingWithoutAGameScreenOrAText) {
    // A null text is dropped before the window is looked up, so none gets made.
    AddSystemNotice(nullptr);
    AddSystemMessage(0, nullptr);
    EXPECT_EQ(Window(), nullptr);
    g_WinGame = nullptr;
    AddSystemNotice("lost");
    AddSystemMessage(0, "lost");
    // Asks the fixture's own game, which still exists although the global no longer points to it.
    EXPECT_EQ(game_->windows.Find<SysMsgWnd>(), nullptr);
}

TEST_F(SocialWindowCalls, SendersOnTheFriendWindowsBlacklistAreRefused) {
    EXPECT_FALSE(IsBlacklisted(5));
    game_->windows.Get<FriendWnd>().blacklist.push_back({5, "甲"});
    EXPECT_TRUE(IsBlacklisted(5));
    EXPECT_FALSE(IsBlacklisted(6));
    // SetUp zeroed the counters, so 0 means the lookups above recorded no unhandled call under
    // this name.
    EXPECT_EQ(UnhandledCount("FriendWnd::FindBlacklisted"), 0);
    g_WinGame = nullptr;
    EXPECT_FALSE(IsBlacklisted(5));
}
