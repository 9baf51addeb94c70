/*
 * Checks how the members of GameStores act on one another. Clear empties the pet book but leaves
 * the parsed skill costs, and a change made through the trade member also wipes the partner's
 * entries in the pet book. The tests write entries directly, perform one action and read the book
 * back.
 */
#include <gtest/gtest.h>

#include "model/gamestores.h"

TEST(GameStores, ALostConnectionForgetsEveryPet) {
    GameStores stores;
    PetRecord own;
    own.id = 5;
    stores.pets.KeepOwn(own);
    stores.pets.summoned = 0;
    stores.pets.At(PetBook::kTradeBase).id = 6;
    stores.pets.tradeCount = 1;
    stores.Clear();
    EXPECT_EQ(stores.pets.OwnCount(), 0);
    EXPECT_EQ(stores.pets.summoned, -1);
    EXPECT_EQ(stores.pets.At(0).id, 0);
    EXPECT_EQ(stores.pets.At(PetBook::kTradeBase).id, 0);
    EXPECT_EQ(stores.pets.tradeCount, 0);
}

TEST(GameStores, ALostConnectionKeepsTheGamesSkillCosts) {
    GameStores stores;
    const uint8_t table[] = "111,7\r\n222,8\r\n";
    // sizeof counts the literal's closing zero, so one is taken off and the 14 bytes of text are
    // passed.
    ASSERT_EQ(stores.skillCosts.Parse(table, sizeof table - 1), 2);
    stores.Clear();
    EXPECT_EQ(stores.skillCosts.filled, 2);
    EXPECT_EQ(stores.skillCosts.rows[1].experience, 222);
}

// The details kept of the partner's pets go with his offer, whoever drops it: the
// withdrawal record or the trade window leaving the trade. The own and shop pets stay.
TEST(GameStores, ThePartnersPetDetailsGoWithHisPets) {
    struct Case {
        const char* name;
        void (*drop)(TradeSession&);
    };
    const Case cases[] = {
        {"partner withdrew",
         [](TradeSession& s) {
             TradeRecord r;
             r.sub = TradeRecord::kPartnerWithdrew;
             s.Apply(r);
         }},
        {"pets dropped", [](TradeSession& s) { s.DropPartnerPets(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStores stores;
        PetRecord own;
        own.id = 5;
        stores.pets.KeepOwn(own);
        // Distinct nonzero ids fill the whole partner range, which ends just before kBuyBase, so a
        // slot the wipe misses shows up. Own pet 5 and shop pet 7 sit outside that range and would
        // reveal a wipe that runs too far.
        for (int k = PetBook::kTradeBase; k < PetBook::kBuyBase; ++k) stores.pets.At(k).id = 100 + k;
        stores.pets.At(PetBook::kBuyBase).id = 7;
        stores.pets.tradeCount = 10;
        stores.pets.buyCount = 1;
        c.drop(stores.trade);
        for (int k = PetBook::kTradeBase; k < PetBook::kBuyBase; ++k) EXPECT_EQ(stores.pets.At(k).id, 0) << k;
        EXPECT_EQ(stores.pets.tradeCount, 0);
        EXPECT_EQ(stores.pets.At(0).id, 5);
        EXPECT_EQ(stores.pets.At(PetBook::kBuyBase).id, 7);
        EXPECT_EQ(stores.pets.buyCount, 1);
    }
}

// Another record of the trade leaves them.
TEST(GameStores, ThePartnersPetDetailsStayThroughHisOffer) {
    GameStores stores;
    stores.pets.At(PetBook::kTradeBase).id = 6;
    stores.pets.tradeCount = 1;
    TradeRecord r;
    r.sub = TradeRecord::kPartnerOffer;
    stores.trade.Apply(r);
    EXPECT_EQ(stores.pets.At(PetBook::kTradeBase).id, 6);
    EXPECT_EQ(stores.pets.tradeCount, 1);
}
