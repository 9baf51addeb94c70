// A bag item let go over an own trade cell: the cell holds one piece at once, a stack asks
// how many first, and nothing is taken while the offer is placed or the item is offered.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/bag.h"
#include "game/trademoves.h"
#include "model/tradesession.h"
#include "support/sentlines.h"
#include "support/windowcontext.h"
#include "ui/cursorstate.h"

namespace {

class TradeMoves : public ::testing::Test {
protected:
    static constexpr int kStack = 2, kSingle = 3;  // bag positions

    void SetUp() override {
        SentCommandLines().clear();
        Put(kStack, 0x3039, 5);
        Put(kSingle, 0x64, 1);
    }
    void Put(int position, int32_t id, int count) {
        ItemRecord r;
        r.count = count;
        r.type = 4;
        std::strncpy(r.name, "小还丹", sizeof r.name - 1);
        bag_.SetItem(id, position + 1, r);
    }
    // Picks a bag item up and lets it go over own cell `slot`.
    TradeDrop Drop(int position, int slot) {
        bag_.carriedSlot = position;
        cursor_.SetMode(CursorMode::kCarryItem);
        return OfferFromBag(bag_, session_, cursor_, slot, screen_, &asker_,
                            [this](int s, int n) { counted_.push_back({s, n}); });
    }

    Bag bag_;
    TradeSession session_;
    CursorState cursor_;
    FakeScreenRequests screen_;
    int asker_ = 0;
    struct Counted {
        int slot, count;
    };
    std::vector<Counted> counted_;
};

}  // namespace

TEST_F(TradeMoves, ASinglePieceFillsTheCellAndAStackAsksItsCount) {
    ASSERT_EQ(Drop(kSingle, 4), TradeDrop::kFilled);
    EXPECT_EQ(session_.At(4).itemId, 0x64);
    EXPECT_EQ(session_.At(4).count, 1);
    EXPECT_EQ(session_.At(4).type, 4);
    EXPECT_STREQ(session_.At(4).name, "小还丹");
    EXPECT_EQ(screen_.asked, 0) << "one piece asks nothing";
    EXPECT_TRUE(cursor_.Is(CursorMode::kNormal)) << "the cursor lets the item go";

    ASSERT_EQ(Drop(kStack, 0), TradeDrop::kFilled);
    EXPECT_EQ(session_.At(0).count, 1) << "one piece until the prompt says more";
    ASSERT_EQ(screen_.asked, 1);
    EXPECT_EQ(screen_.asker, &asker_);
    EXPECT_EQ(screen_.askedMaximum, 5);
    EXPECT_EQ(screen_.askedInitial, 1);
    screen_.numberOk(3);
    EXPECT_EQ(session_.At(0).count, 3);
    ASSERT_EQ(counted_.size(), 1u);
    EXPECT_EQ(counted_[0].slot, 0);
    EXPECT_EQ(counted_[0].count, 3);
    screen_.numberOk(0);
    EXPECT_EQ(session_.At(0).count, 1) << "at least one piece";
    EXPECT_TRUE(SentCommandLines().empty()) << "the offer leaves with the tick, not the drop";
}

TEST_F(TradeMoves, DropsThatDoNotFit) {
    ASSERT_EQ(Drop(kStack, 0), TradeDrop::kFilled);
    const auto ok = screen_.numberOk;
    EXPECT_EQ(Drop(kStack, 1), TradeDrop::kRefused) << "the same item twice";
    EXPECT_EQ(session_.At(1).itemId, 0);
    EXPECT_EQ(Drop(kSingle, 0), TradeDrop::kTaken) << "a filled cell";
    EXPECT_EQ(session_.At(0).itemId, 0x3039);
    EXPECT_EQ(Drop(kSingle, 6), TradeDrop::kTaken) << "no such own cell";
    EXPECT_EQ(Drop(10, 2), TradeDrop::kTaken) << "an empty bag cell";
    bag_.carriedSlot = kSingle;
    cursor_.SetMode(CursorMode::kNormal);
    EXPECT_EQ(OfferFromBag(bag_, session_, cursor_, 2, screen_, &asker_, {}), TradeDrop::kTaken)
        << "nothing held";
    EXPECT_EQ(session_.At(2).itemId, 0);
    // Placed, the offer takes nothing, and a prompt still up changes no count.
    session_.SetOwnPlaced(true);
    EXPECT_EQ(Drop(kSingle, 2), TradeDrop::kRefused);
    ok(4);
    EXPECT_EQ(session_.At(0).count, 1);
    session_.SetOwnPlaced(false);
    session_.ClearOwnSlot(0);
    ok(4);
    EXPECT_EQ(session_.At(0).count, 0) << "the emptied cell takes no count";
    EXPECT_TRUE(counted_.empty());
}
