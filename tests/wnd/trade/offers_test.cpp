// What the game screen and the message handlers ask of the trade windows: the amounts the
// give and trade windows offer, a used-up crafting material and item descriptions around
// the bag.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "game/inventorylinks.h"
#include "game/wingame.h"
#include "protocol/itemtextcalls.h"
#include "support/screenparts.h"
#include "support/traderecords.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/makewnd.h"

namespace {

class TradeOffers : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
        ActiveWindowStack().Clear();
        SentCommandLines().clear();
    }
    void TearDown() override {
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    void Put(int slot, int32_t id, int32_t count, const char* name) {
        BagSlot& s = game_->bag->slots[slot];
        s.itemId = id;
        s.count = count;
        std::strncpy(s.name, name, sizeof s.name - 1);
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

}  // namespace

TEST_F(TradeOffers, TheWindowsOfferTheirRowsAndRewriteTheBoxesOfCutAmounts) {
    Put(0, 0x64, 20, "药");
    GiveWnd& give = game_->windows.Get<GiveWnd>();
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    give.Show(true);
    trade.Show(true);  // in front of the give window
    give.slots[0].itemId = 0x64;
    give.countBoxes[0]->SetText("15");
    game_->stores.trade.Apply(TradeOpened(77));
    OfferOwnItem(game_->stores.trade, 0, 0x64);
    trade.countBoxes[0]->SetText("9");
    OfferOwnItem(game_->stores.trade, 1, 0x65);
    trade.countBoxes[1]->SetText("");
    game_->stores.trade.Apply(PartnerOffers({0x65}));  // the partner's side is not the own offer
    const TradeSession& session = game_->stores.trade;
    ItemOffer g = session.Offer(TradeSession::Side::kGive), t = session.Offer(TradeSession::Side::kTrade);
    EXPECT_EQ(g.limit, ItemOffer::Limit::kStackTotal);
    EXPECT_EQ(t.limit, ItemOffer::Limit::kNotOffered);
    EXPECT_EQ(g.itemId[0], 0x64);
    EXPECT_EQ(g.amount[0], 15);
    EXPECT_EQ(t.itemId[1], 0x65);
    EXPECT_EQ(t.amount[1], 0) << "an empty box";
    for (int r = 2; r < ItemOffer::kRows; ++r) EXPECT_EQ(t.itemId[r], 0);
    // The give window behind the trade window: the trade's box is cut to what is left,
    // whichever window asks first.
    trade.ShowSettledAmounts();
    give.ShowSettledAmounts();
    EXPECT_STREQ(give.countBoxes[0]->GetText(), "15");
    EXPECT_STREQ(trade.countBoxes[0]->GetText(), "5");
    EXPECT_STREQ(trade.countBoxes[1]->GetText(), "") << "a box not cut stays as typed";
    // The trade's line carries the amount cut.
    SentCommandLines().clear();
    trade.countBoxes[0]->SetText("9");
    trade.OnTickClick();
    ASSERT_EQ(SentCommandLines().size(), 1u);
    const std::string& line = SentCommandLines()[0];
    EXPECT_NE(line.find("#5 "), std::string::npos) << line;
    EXPECT_EQ(line.find("#9 "), std::string::npos) << line;
}

TEST_F(TradeOffers, ItemTextsReachTheTradeAndTheWindowsTheBagLeaves) {
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    OfferOwnItem(game_->stores.trade, 2, 0x70);
    game_->stores.trade.Apply(PartnerOffers({0, 0, 0x71}));
    SetTradeItemText(0x70, "offered");
    SetTradeItemText(0x71, "partner's");
    EXPECT_STREQ(trade.Description(2).Raw(), "offered");
    EXPECT_STREQ(trade.Description(8).Raw(), "partner's") << "a partner slot among the first ten takes it too";
    // The page hints of the item window under the ids 25, 49 and 73.
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    SetOtherItemText(49, "第二页", true);
    EXPECT_STREQ(items.pageTexts[1].Raw(), "第二页");
    SetOtherItemText(73, std::string(400, 'a').c_str(), true);
    EXPECT_EQ(std::strlen(items.pageTexts[2].Raw()), 299u);
    // The dice and the distribution take their item's text only while shown.
    DiceWnd& dice = game_->windows.Get<DiceWnd>();
    DistributeWnd& share = game_->windows.Get<DistributeWnd>();
    dice.itemId = share.itemId = 0x80;
    SetOtherItemText(0x80, "dice", true);
    EXPECT_STREQ(dice.description.Raw(), "");
    share.Show(true);
    SetOtherItemText(0x80, "share", true);
    EXPECT_STREQ(share.description.Raw(), "share");
    dice.Show(true);
    SetOtherItemText(0x80, "dice", true);
    EXPECT_STREQ(dice.description.Raw(), "dice");
    EXPECT_STREQ(share.description.Raw(), "share") << "the dice ends the step";
}
