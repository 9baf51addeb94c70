// What the shown give box and trade offer of the bag: every bag slot's count not offered,
// and amounts above what the bag can give cut down, the window behind counted first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/offeredcounts.h"

namespace {

class OfferedCounts : public ::testing::Test {
protected:
    void Put(int slot, int32_t id, int32_t count, const char* name) {
        BagSlot& s = bag_.slots[slot];
        s.itemId = id;
        s.count = count;
        std::strncpy(s.name, name, sizeof s.name - 1);
    }
    // The offers of windows shown in this order (the last in front), settled.
    void Refresh(std::initializer_list<ItemOffer*> backFirst) {
        session_ = TradeSession();
        for (ItemOffer* o : backFirst) session_.Open(SideOf(o), [o] { return *o; });
        const SettledOffers settled = SettleOffers(bag_, session_);
        for (ItemOffer* o : backFirst) *o = settled.Of(SideOf(o));
    }
    TradeSession::Side SideOf(const ItemOffer* o) const {
        return o == &give_ ? TradeSession::Side::kGive : TradeSession::Side::kTrade;
    }
    int32_t NotOffered(int slot) const { return CountNotOffered(bag_, session_, slot); }
    std::vector<int> Cut(const ItemOffer& o) {
        std::vector<int> rows;
        for (int r = 0; r < ItemOffer::kRows; ++r)
            if (o.cut[r]) rows.push_back(r);
        return rows;
    }
    Bag bag_;
    TradeSession session_;
    ItemOffer give_{ItemOffer::Limit::kStackTotal};
    ItemOffer trade_{ItemOffer::Limit::kNotOffered};
};

}  // namespace

TEST_F(OfferedCounts, EverySlotStartsFromItsCountAndLosesWhatIsOffered) {
    Put(0, 100, 20, "药");
    Put(5, 200, 1, "剑");
    Put(30, 300, 9, "石");
    bag_.slots[40].count = 4;  // an emptied slot keeps its count
    trade_.itemId[0] = 100;
    trade_.amount[0] = 7;
    trade_.itemId[1] = 200;  // a single item is not counted
    trade_.amount[1] = 1;
    trade_.itemId[2] = 999;  // an id the bag lacks is skipped
    trade_.amount[2] = 5;
    trade_.itemId[3] = 300;  // an empty box is 0
    Refresh({&trade_});
    EXPECT_EQ(NotOffered(0), 13);
    EXPECT_EQ(NotOffered(5), 1);
    EXPECT_EQ(NotOffered(30), 9);
    EXPECT_EQ(NotOffered(40), 4);
    EXPECT_TRUE(Cut(trade_).empty());
    // The next frame starts again from the counts.
    trade_.amount[0] = 2;
    Refresh({&trade_});
    EXPECT_EQ(NotOffered(0), 18);
}

TEST_F(OfferedCounts, AmountsAreCutToWhatEachWindowMayGive) {
    Put(0, 100, 20, "药");
    Put(3, 101, 5, "药");    // the same name on the first page
    Put(30, 102, 50, "药");  // and on the second: the give window may give 75
    struct Case {
        const char* what;
        int32_t giveAmount, tradeAmount;
        int32_t giveAfter, tradeAfter, notOffered;
    } cases[] = {
        {"both fit", 10, 5, 10, 5, 5},
        {"give beyond the bag's total", 80, 0, 75, 0, -55},
        {"trade beyond what is left", 0, 30, 0, 20, 0},
        // The give window lies behind the trade window, so it is walked first; the give
        // window's limit is the bag's total, and the trade has nothing left (never a
        // negative amount).
        {"both too much", 22, 30, 22, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        give_.itemId[0] = trade_.itemId[0] = 100;
        give_.amount[0] = c.giveAmount;
        trade_.amount[0] = c.tradeAmount;
        Refresh({&give_, &trade_});
        EXPECT_EQ(give_.amount[0], c.giveAfter);
        EXPECT_EQ(trade_.amount[0], c.tradeAfter);
        EXPECT_EQ(give_.cut[0], c.giveAfter != c.giveAmount);
        EXPECT_EQ(trade_.cut[0], c.tradeAfter != c.tradeAmount);
        EXPECT_EQ(NotOffered(0), c.notOffered);
    }
}

// A stack on a later page is offered as one on the first: three of five stay three.
TEST_F(OfferedCounts, StacksOnEveryPageKeepWhatIsOffered) {
    struct Case {
        int slot;
        int32_t amount, after;
    } cases[] = {{30, 3, 3}, {50, 3, 3}, {95, 3, 3}, {30, 6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        bag_.Clear();
        Put(c.slot, 400, 5, "金创药");
        give_ = ItemOffer{ItemOffer::Limit::kStackTotal};
        trade_ = ItemOffer{ItemOffer::Limit::kNotOffered};
        give_.itemId[2] = trade_.itemId[2] = 400;
        give_.amount[2] = trade_.amount[2] = c.amount;
        Refresh({&give_});
        EXPECT_EQ(give_.amount[2], c.after);
        EXPECT_EQ(give_.cut[2], c.after != c.amount);
        EXPECT_EQ(NotOffered(c.slot), 5 - c.after);
        Refresh({&trade_});
        EXPECT_EQ(trade_.amount[2], c.after);
        EXPECT_EQ(NotOffered(c.slot), 5 - c.after);
    }
}

// The window pressed last lies in front and counts after the other; a hidden one offers
// nothing.
TEST_F(OfferedCounts, TheWindowInFrontCountsAfterTheOneBehindAndHiddenOnesOfferNothing) {
    using Side = TradeSession::Side;
    Put(0, 100, 20, "药");
    give_.itemId[0] = trade_.itemId[0] = 100;
    give_.amount[0] = 15;
    trade_.amount[0] = 9;
    Refresh({&trade_, &give_});  // the give box in front
    EXPECT_EQ(trade_.amount[0], 9);
    EXPECT_FALSE(trade_.cut[0]);
    EXPECT_EQ(give_.amount[0], 15);
    EXPECT_EQ(NotOffered(0), -4);

    session_.BringToFront(Side::kTrade);
    SettledOffers settled = SettleOffers(bag_, session_);
    EXPECT_EQ(settled.trade.amount[0], 5);
    EXPECT_TRUE(settled.trade.cut[0]);
    EXPECT_EQ(NotOffered(0), 0);

    session_.Close(Side::kGive);
    settled = SettleOffers(bag_, session_);
    EXPECT_EQ(settled.trade.amount[0], 9);
    EXPECT_EQ(settled.give.amount[0], 0) << "a hidden window's rows are not read";
    EXPECT_EQ(NotOffered(0), 11);
}
