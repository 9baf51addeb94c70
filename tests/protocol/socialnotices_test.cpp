// The social windows' side of the message handlers: the system message window, made in
// the game screen's table on first use, with its notices and its tabs per category.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/unhandled.h"
#include "game/wingame.h"
#include "support/socialrequestsfake.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "wnd/social/friendwnd.h"
#include "protocol/socialnotices.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

// Each test builds a WinGame, points g_WinGame at it, calls the free functions directly and then
// looks in the window table for what they made. Find only looks, so it tells whether a window
// exists, while Get makes one on demand. The functions reach the screen through g_WinGame, so a
// test takes the screen away by nulling that pointer, and game_ still holds the windows to
// inspect.
class SocialWindowCalls : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        ResetUnhandledCounts();
    }
    // The global is cleared first, because game_ is destroyed only with the fixture and the
    // pointer would outlive it.
    void TearDown() override { g_WinGame = nullptr; }
    SysMsgWnd* Window() const { return game_->windows.Find<SysMsgWnd>(); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

}  // namespace

TEST_F(SocialWindowCalls, SystemWindowIsMadeInItsSlotOnFirstUse) {
    EXPECT_EQ(Window(), nullptr);
    AddSystemNotice("维护公告");
    SysMsgWnd* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(&game_->windows.Get<SysMsgWnd>(), window);
    ASSERT_EQ(window->Lines(0).size(), 1u);
    // The leading blank in the search lets the line carry a prefix before the notice.
    EXPECT_NE(window->Lines(0)[0].find(" 维护公告"), std::string::npos);
    EXPECT_FALSE(window->IsVisible());  // filled, not opened

    // The category is not the tab's index: category 3 lands on tab 5.
    AddSystemMessage(3, "gm line");
    EXPECT_EQ(Window(), window);  // the same window keeps being used
    ASSERT_EQ(window->Lines(5).size(), 1u);
    EXPECT_EQ(window->Lines(5)[0], "gm line");
}

TEST_F(SocialWindowCalls, NothingWithoutAGameScreenOrAText) {
    AddSystemNotice(nullptr);
    AddSystemMessage(0, nullptr);
    EXPECT_EQ(Window(), nullptr);
    g_WinGame = nullptr;
    AddSystemNotice("lost");
    AddSystemMessage(0, "lost");
    EXPECT_EQ(game_->windows.Find<SysMsgWnd>(), nullptr);
}

TEST_F(SocialWindowCalls, SendersOnTheFriendWindowsBlacklistAreRefused) {
    EXPECT_FALSE(IsBlacklisted(5));
    game_->windows.Get<FriendWnd>();
    // The entry goes into the screen's store, not into the window, and the lookup finds it there.
    game_->stores.contacts.blacklist.push_back({5, "甲"});
    EXPECT_TRUE(IsBlacklisted(5));
    EXPECT_FALSE(IsBlacklisted(6));
    EXPECT_EQ(UnhandledCount("FriendWnd::FindBlacklisted"), 0);
    g_WinGame = nullptr;
    EXPECT_FALSE(IsBlacklisted(5));
}
