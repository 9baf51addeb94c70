// The trade windows' side of the message handlers: the bag's page flags, the shop's money
// and the stall's name reach the windows in the game screen's table.
#include <gtest/gtest.h>

#include <optional>

#include <memory>

#include "game/wingame.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "support/tablerequests.h"
#include "ui/messagewnd.h"
#include "wnd/confirm.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/stallwnd.h"
#include "wnd/trade/tradewindows.h"

namespace {

class TradeWindowCalls : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
    }
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

}  // namespace

TEST_F(TradeWindowCalls, PageFlagsReachTheBagAndItsWindows) {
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

TEST_F(TradeWindowCalls, TheStallTakesItsNameAndNothingHappensWithoutAScreen) {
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

TEST_F(TradeWindowCalls, AConfirmedQuestionSendsItsLineOnlyOnOk) {
    MessageWnd* box = &game_->windows.Get<MessageWnd>();
    ConfirmThenSend(*box, "你是否要放生 小白?", "pet 1f# free");
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->Text(), "你是否要放生 小白?");
    EXPECT_TRUE(SentCommandLines().empty());
    box->OnOk();
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"pet 1f# free\r\n"}));
    // A cancelled question sends nothing; a new one replaces the old line.
    ConfirmThenSend(*box, "a?", "first");
    ConfirmThenSend(*box, "b?", "second");
    box->OnCancel();
    ConfirmThenSend(*box, "c?", "third");
    box->OnOk();
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"pet 1f# free\r\n", "third\r\n"}));
}
