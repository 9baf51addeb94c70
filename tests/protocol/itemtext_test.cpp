// Message 49 through the message table: the windows that take an item's text, in their order.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "protocol/dispatchfixture.h"
#include "support/sentlines.h"
#include "support/traderecords.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

// Message 49: the first of the trade window's slots 0 to 9 holding the item, the bag, the
// item window's tab hints (short records only), the dice and the loot while shown.
TEST_F(GameScreenDispatchTest, ItemTextTargets) {
    ExchangeWnd& trade = game_->windows.Get<ExchangeWnd>();
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    DiceWnd& dice = game_->windows.Get<DiceWnd>();
    DistributeWnd& loot = game_->windows.Get<DistributeWnd>();
    struct Case {
        const char* what;
        bool isLong;
        int32_t id;
        bool diceShown, lootShown;
        bool bagHolds49;
        // Who holds the text afterwards: own trade slot 2 (0x70), partner slots 8 and 9
        // (both 0x71) and 10 (0x72), the bag's slot 0 (0x70) or 5 (49), the tab of page 2,
        // the dice, the loot.
        std::string expected;
    };
    const Case cases[] = {
        {"own trade slot and bag", false, 0x70, false, false, false, "trade bag"},
        {"own trade slot and bag, long", true, 0x70, false, false, false, "trade bag"},
        {"the first of two partner slots", false, 0x71, false, false, false, "partner"},
        {"a partner slot past the tenth", false, 0x72, false, false, false, ""},
        {"id 49 short", false, 49, false, false, false, "tab"},
        {"id 49 long", true, 49, false, false, false, ""},
        {"id 49 in the bag", false, 49, false, false, true, "bag49"},
        {"dice hidden", false, 0x80, false, false, false, ""},
        {"dice shown", false, 0x80, true, false, false, "dice"},
        {"loot shown", true, 0x80, false, true, false, "loot"},
        {"dice before loot", false, 0x80, true, true, false, "dice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trade.Reset(0);
        OfferOwnItem(game_->stores.trade, 2, 0x70);
        game_->stores.trade.Apply(PartnerOffers({0, 0, 0x71, 0x71, 0x72}));
        for (auto& s : TheBag().slots) s = BagSlot();
        TheBag().slots[0].itemId = 0x70;
        if (c.bagHolds49) TheBag().slots[5].itemId = 49;
        for (auto& t : items.pageTexts) t.Set("stale");
        dice.itemId = loot.itemId = 0x80;
        dice.description.Clear();
        loot.description.Clear();
        dice.Show(c.diceShown);
        loot.Show(c.lootShown);
        const Payload p = Payload().i32(c.id).text("desc");
        Route(c.isLong ? Long(LongMessageType::kItemText, p) : Short(MessageType::kItemText, p));
        std::string got;
        auto note = [&](bool has, const char* who) {
            if (has) got += got.empty() ? who : std::string(" ") + who;
        };
        note(std::string(trade.Description(2).Raw()) == "desc", "trade");
        note(std::string(trade.Description(8).Raw()) == "desc", "partner");
        note(std::string(trade.Description(9).Raw()) == "desc", "partner9");
        note(std::string(trade.Description(10).Raw()) == "desc", "partner10");
        note(std::string(TheBag().slots[0].description) == "desc", "bag");
        note(std::string(TheBag().slots[5].description) == "desc", "bag49");
        note(std::string(items.pageTexts[1].Raw()) == "desc", "tab");
        note(std::string(dice.description.Raw()) == "desc", "dice");
        note(std::string(loot.description.Raw()) == "desc", "loot");
        EXPECT_EQ(got, c.expected);
    }
}

// Message 84/25 through the message table: the throw window shows with its item, its text
// broken after 14 bytes and cut at two lines; hovering its icon asks the description once
// in ten seconds, and the answer (message 49) reaches it while it is shown.
TEST_F(GameScreenDispatchTest, TheDiceItemShowsItsWrappedTextAndAsksItsDescription) {
    TestClock clock(1000);
    clock.SetCalendar(80000);
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
    Route(Short(MessageType::kTeam, Payload().u8(25).i32(0x80).i32(7).i32(10).text(text)));
    DiceWnd* dice = game_->windows.Find<DiceWnd>();
    ASSERT_NE(dice, nullptr);
    EXPECT_TRUE(dice->IsVisible());
    EXPECT_EQ(dice->itemId, 0x80);
    EXPECT_EQ(dice->countdownSeconds, 10);
    EXPECT_EQ(std::string(dice->ShownText()), "abcdefghijklmn\nopqrstuvwxyz0...");

    SentCommandLines().clear();
    const PackedPoint icon = MakePackedPoint(dice->x + 20, dice->y + 20);
    dice->OnMouseMove(0, icon);
    dice->OnMouseMove(0, MakePackedPoint(dice->x + 100, dice->y + 20));
    clock.Advance(10000);
    dice->OnMouseMove(0, icon);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"desc ? 80#\r\n"});
    clock.Advance(1000);
    dice->OnMouseMove(0, icon);
    EXPECT_EQ(SentCommandLines().size(), 2u);
    Route(Short(MessageType::kItemText, Payload().i32(0x80).text("#2骰子奖品")));
    EXPECT_STREQ(dice->description.Raw(), "#2骰子奖品");

    // A record too short for its numbers changes nothing.
    Route(Short(MessageType::kTeam, Payload().u8(25).i32(0x90).i32(7)));
    EXPECT_EQ(dice->itemId, 0x80);
}

}  // namespace
