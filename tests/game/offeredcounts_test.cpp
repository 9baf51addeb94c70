// The frame's check of what the give and trade windows offer: every bag slot's count not
// offered, and amounts above what the bag can give cut down in their boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/offeredcounts.h"
#include "ui/gamewindow.h"

namespace {

// A give or trade window of six rows with their typed amounts.
class OfferWindow final : public GameWindowBase, public OfferedItems {
public:
    explicit OfferWindow(Limit limit) : GameWindowBase(0, 0, 10, 10), limit_(limit) {}
    Limit OfferLimit() const override { return limit_; }
    int32_t OfferedItemId(int row) const override { return ids[row]; }
    int32_t OfferedAmount(int row) const override { return amounts[row]; }
    void SetOfferedAmount(int row, int32_t amount) override {
        amounts[row] = amount;
        rewritten.push_back(row);
    }
    int32_t ids[kRows] = {};
    int32_t amounts[kRows] = {};
    std::vector<int> rewritten;

private:
    Limit limit_;
};

class OfferedCounts : public ::testing::Test {
protected:
    void Put(int slot, int32_t id, int32_t count, const char* name) {
        BagSlot& s = bag_.slots[slot];
        s.itemId = id;
        s.count = count;
        std::strncpy(s.name, name, sizeof s.name - 1);
    }
    void Stack(std::initializer_list<GameWindowBase*> frontFirst) {
        stack_.Clear();
        for (GameWindowBase* w : frontFirst) stack_.entries[stack_.count++] = w;
    }
    Bag bag_;
    OpenWindowStack stack_;
    OfferWindow give_{OfferedItems::Limit::kStackTotal};
    OfferWindow trade_{OfferedItems::Limit::kNotOffered};
    GameWindowBase other_{0, 0, 10, 10};
};

}  // namespace

TEST_F(OfferedCounts, EverySlotStartsFromItsCountAndLosesWhatIsOffered) {
    Put(0, 100, 20, "药");
    Put(5, 200, 1, "剑");
    Put(30, 300, 9, "石");
    bag_.slots[40].count = 4;  // an emptied slot keeps its count
    trade_.ids[0] = 100;
    trade_.amounts[0] = 7;
    trade_.ids[1] = 200;  // a single item is not counted
    trade_.amounts[1] = 1;
    trade_.ids[2] = 999;  // an id the bag lacks is skipped
    trade_.amounts[2] = 5;
    trade_.ids[3] = 300;  // an empty box is 0
    Stack({&other_, &trade_});
    RefreshOfferedCounts(bag_, stack_);
    EXPECT_EQ(bag_.slots[0].countNotOffered, 13);
    EXPECT_EQ(bag_.slots[5].countNotOffered, 1);
    EXPECT_EQ(bag_.slots[30].countNotOffered, 9);
    EXPECT_EQ(bag_.slots[40].countNotOffered, 4);
    EXPECT_TRUE(trade_.rewritten.empty());
    // The next frame starts again from the counts.
    trade_.amounts[0] = 2;
    RefreshOfferedCounts(bag_, stack_);
    EXPECT_EQ(bag_.slots[0].countNotOffered, 18);
}

TEST_F(OfferedCounts, AmountsAreCutToWhatEachWindowMayGive) {
    Put(0, 100, 20, "药");
    Put(3, 101, 5, "药");   // the same name on the first page: the stack total is 25
    Put(30, 102, 50, "药");  // beyond the first page: not in the total
    struct Case {
        const char* what;
        int32_t giveAmount, tradeAmount;
        int32_t giveAfter, tradeAfter, notOffered;
    } cases[] = {
        {"both fit", 10, 5, 10, 5, 5},
        {"give beyond the stack total", 30, 0, 25, 0, -5},
        {"trade beyond what is left", 0, 30, 0, 20, 0},
        // The give window lies behind the trade window, so it is walked first; the give
        // window's limit is the first page's total, and the trade has nothing left (never
        // a negative amount).
        {"both too much", 22, 30, 22, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        give_.ids[0] = trade_.ids[0] = 100;
        give_.amounts[0] = c.giveAmount;
        trade_.amounts[0] = c.tradeAmount;
        Stack({&trade_, &give_});
        RefreshOfferedCounts(bag_, stack_);
        EXPECT_EQ(give_.amounts[0], c.giveAfter);
        EXPECT_EQ(trade_.amounts[0], c.tradeAfter);
        EXPECT_EQ(bag_.slots[0].countNotOffered, c.notOffered);
    }
}
