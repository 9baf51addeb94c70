// Message 38 through the message table, with the trade window's tick and trade button pressed
// where the player presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tradesession.h"
#include "protocol/dispatchfixture.h"
#include "support/payload.h"
#include "support/sentlines.h"
#include "wnd/trade/exchangewnd.h"

namespace {

Payload TradeRecordOf(int sub) { return Payload().u8(sub); }

// The server taking back an offer the player has confirmed (38/4) unticks it and keeps the
// confirmation: the tick places the offer again, the trade button comes back with the
// partner's offer there (and with every offer of his while the own one is placed), and the
// trade is pressed again.
TEST_F(GameScreenDispatchTest, AConfirmedOfferTheServerTakesBackIsPlacedAndTradedAgain) {
    Route(Short(MessageType::kTradeMessage, TradeRecordOf(1).i32(77).text("阿青")));
    ExchangeWnd& w = game_->windows.Get<ExchangeWnd>();
    ASSERT_TRUE(w.IsVisible());
    Payload offer = TradeRecordOf(2);
    offer.i32(0x500).i32(201).u16(1).u8(0);
    for (int k = 1; k < 6; ++k) offer.i32(0).i32(0).u16(0).u8(0);
    offer.i32(0);  // no money
    Route(Short(MessageType::kTradeMessage, offer));
    const PackedPoint tick = MakePackedPoint(w.x + ExchangeWnd::kTickX + 5, w.y + ExchangeWnd::kTickY + 5);
    const ImageButton& button = w.tradeButton;
    const PackedPoint trade =
        MakePackedPoint(w.x + button.rect.x + button.rect.width / 2, w.y + button.rect.y + button.rect.height / 2);
    const auto press = [&w](PackedPoint at) {
        w.OnLButtonDown(0, at);
        w.OnLButtonUp(0, at);
    };
    const std::string placed = "exchange + 77 0#0 0#0 0#0 0#0 0#0 0#0 $0 0# 0# 0#\r\n";
    SentCommandLines().clear();
    press(tick);
    press(trade);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{placed, "exchange = 77\r\n"}));
    SentCommandLines().clear();

    Route(Short(MessageType::kTradeMessage, TradeRecordOf(4)));
    EXPECT_FALSE(game_->stores.trade.OwnPlaced());
    EXPECT_TRUE(game_->stores.trade.Confirmed());
    EXPECT_FALSE(w.TradeEnabled());
    press(tick);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{placed}) << "the tick places the offer again";
    EXPECT_TRUE(w.TradeEnabled());
    SentCommandLines().clear();
    press(tick);
    EXPECT_TRUE(SentCommandLines().empty()) << "the confirmed offer is not taken back";
    // The trade button taken away (38/5) comes back with the partner's offer (38/2).
    Route(Short(MessageType::kTradeMessage, TradeRecordOf(5)));
    EXPECT_FALSE(w.TradeEnabled());
    Route(Short(MessageType::kTradeMessage, offer));
    EXPECT_TRUE(w.TradeEnabled());
    press(trade);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"exchange = 77\r\n"});
}

}  // namespace
