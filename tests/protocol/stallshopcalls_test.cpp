// The attribute records' side of the bag, shop and stall windows: the bag's page flags, the
// shop's money and the stall's name reach the windows in the game screen's table.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/wingame.h"
#include "protocol/stallshopcalls.h"
#include "support/screenparts.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/stallwnd.h"

namespace {

class StallShopCalls : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        requests_.emplace(*game_);
        g_WinGame = game_.get();
    }
    void TearDown() override {
        game_.reset();  // its windows hide while the answers still exist
        requests_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;  // the stall asks the screen for its bag
};

}  // namespace

TEST_F(StallShopCalls, PageFlagsReachTheBagAndItsWindows) {
    EXPECT_EQ(game_->windows.Find<ItemWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<RepairWnd>(), nullptr);
    SetBagPageFlags(102);
    // Both windows are made on first use, so a repair window opened later has its pages.
    ASSERT_NE(game_->windows.Find<ItemWnd>(), nullptr);
    ASSERT_NE(game_->windows.Find<RepairWnd>(), nullptr);
    EXPECT_EQ(game_->bag->pageFlags, 102);
    EXPECT_EQ(game_->windows.Find<ItemWnd>()->PageValue(1), 1);
    EXPECT_EQ(game_->windows.Find<RepairWnd>()->PageValue(0), 2);
    EXPECT_EQ(game_->windows.Find<RepairWnd>()->PageValue(1), 1);
    RepairWnd& repair = game_->windows.Get<RepairWnd>();
    SetBagPageFlags(3);
    EXPECT_EQ(repair.PageValue(0), 3);
    EXPECT_EQ(game_->windows.Find<ItemWnd>()->PageValue(1), 0);
}

TEST_F(StallShopCalls, TheStallTakesItsNameAndNothingHappensWithoutAScreen) {
    SetStallName("杂货铺");
    ASSERT_NE(game_->windows.Find<StallWnd>(), nullptr);
    EXPECT_STREQ(game_->windows.Find<StallWnd>()->Name(), "杂货铺");
    ShopMoneyChanged(5);  // the shop shows no money: nothing to see, nothing breaks
    g_WinGame = nullptr;
    SetBagPageFlags(1);
    SetStallName("x");
    EXPECT_STREQ(game_->windows.Find<StallWnd>()->Name(), "杂货铺");
    EXPECT_EQ(game_->bag->pageFlags, 0);
}
