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
