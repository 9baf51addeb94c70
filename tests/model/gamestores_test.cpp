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
    ASSERT_EQ(stores.skillCosts.Parse(table, sizeof table - 1), 2);
    stores.Clear();
    EXPECT_EQ(stores.skillCosts.filled, 2);
    EXPECT_EQ(stores.skillCosts.rows[1].experience, 222);
}
