// Selling bag items to a shop: the sale line of each kind of shop, a stack only after the
// number prompt (sold to the shop as it is at the prompt's OK), and the shops and cells
// that take nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/shopmoves.h"
#include "support/bagitems.h"
#include "support/sentlines.h"
#include "support/windowcontext.h"

namespace {

using Lines = std::vector<std::string>;

// Holds a bag with a stack and two single pieces, and a shop that a test may change at any point.
// Sell passes both to the code under test, and screen_ keeps the number prompt until the test
// answers it.
class ShopMoves : public ::testing::Test {
protected:
    static constexpr int kStack = 2, kSingle = 3, kLaterPage = 30;  // bag positions

    void SetUp() override {
        // The list of sent lines is shared beyond the fixture, so it is emptied before and after
        // each test.
        SentCommandLines().clear();
        Put(kStack, 0x1389, 7);
        Put(kSingle, 0x138a, 1);
        Put(kLaterPage, 0x138b, 1);
    }
    void TearDown() override { SentCommandLines().clear(); }
    void Put(int position, int32_t id, int count) { PutBagItem(bag_, position, id, count); }
    // Hands over the lines and empties the list, so each check sees only what was sent since the
    // last one.
    Lines Sent() {
        Lines lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    // The shop goes in as a function, not a value, so a prompt answered later reads shop_ as it is
    // then. The function uses this fixture, which must therefore outlive an open prompt.
    bool Sell(int position) {
        return SellBagItemToShop(bag_, position, screen_, this, [this] { return shop_; });
    }

    Bag bag_;
    ShopCounter shop_{0, 0x2a, false};
    FakeScreenRequests screen_;
};

}  // namespace

TEST_F(ShopMoves, EachKindOfShopNamesItselfInTheSaleLine) {
    // 0x2a and 42 are the same number, so the first two cases differ only in form: kind 0 is
    // written in hex with a "#", kind 1 in plain decimal. The gold flag adds "adv" for a count of
    // 1 but not for 2.
    const struct {
        const char* what;
        ShopCounter shop;
        int32_t count;
        Lines sent;
    } cases[] = {
        {"an NPC by id", {0, 0x2a, false}, 3, {"sell 2a# 1389# 3\r\n"}},
        {"a numbered shop", {1, 42, false}, 3, {"sell 42 1389# 3\r\n"}},
        {"a gold counter, one piece", {0, 0x2a, true}, 1, {"sell adv 2a# 1389# 1\r\n"}},
        {"a gold counter, a stack", {0, 0x2a, true}, 2, {"sell 2a# 1389# 2\r\n"}},
        {"the sign shop buys nothing", {0, ShopCounter::kSignShop, false}, 1, {}},
        {"the special gold shop buys nothing", {0, ShopCounter::kGoldShop, false}, 1, {}},
        {"no count", {0, 0x2a, false}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SellToShop(c.shop, 0x1389, c.count), !c.sent.empty());
        EXPECT_EQ(Sent(), c.sent);
    }
}

TEST_F(ShopMoves, APieceSellsAtOnceAndAStackAfterThePrompt) {
    EXPECT_TRUE(Sell(kSingle));
    EXPECT_EQ(Sent(), Lines{"sell 2a# 138a# 1\r\n"});
    EXPECT_EQ(screen_.asked, 0);

    EXPECT_TRUE(Sell(kStack));
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(screen_.asked, 1);
    EXPECT_EQ(screen_.asker, this);
    EXPECT_EQ(screen_.askedMaximum, 7);
    EXPECT_EQ(screen_.askedInitial, 7);
    // The same prompt is answered twice: 0 sends nothing and does not use up the callback, so the
    // 4 that follows still sells.
    screen_.numberOk(0);
    EXPECT_TRUE(Sent().empty()) << "no count sells nothing";
    shop_ = ShopCounter{1, 42, false};  // the shop as it is at the OK
    screen_.numberOk(4);
    EXPECT_EQ(Sent(), Lines{"sell 42 1389# 4\r\n"});
}

TEST_F(ShopMoves, EmptyCellsLaterPagesAndShopsThatBuyNothingTakeNothing) {
    // Position 0 is empty and -1 lies outside the bag, but kLaterPage does hold a piece, so that
    // one is refused for its position.
    EXPECT_FALSE(Sell(0));
    EXPECT_FALSE(Sell(-1));
    EXPECT_FALSE(Sell(kLaterPage));
    shop_.shopId = ShopCounter::kSignShop;
    // The shop is checked before the prompt: even a stack asks for no number here.
    EXPECT_FALSE(Sell(kStack));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(screen_.asked, 0);
}
