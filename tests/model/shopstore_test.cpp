// The NPC shop's store: the header opens a shop, the goods and pets records fill it within
// their limits, descriptions find their good, and a record it cannot take changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/gamestores.h"
#include "model/shopstore.h"

namespace {

ShopHeader StoreHeader(int kind, int32_t id, const char* keeper = "老王杂货商人", const char* title = "老王杂货") {
    ShopHeader h;
    h.kind = static_cast<int8_t>(kind);
    h.shopId = id;
    std::snprintf(h.keeper, sizeof h.keeper, "%s", keeper);
    std::snprintf(h.title, sizeof h.title, "%s", title);
    return h;
}

ShopGoodsRecord StoreGood(int slot, int32_t price, int stock = 0, const std::string& name = "小还丹", int flag = 0) {
    ShopGoodsRecord g;
    g.slot = slot;
    g.price = price;
    g.pictureId = 200 + slot;
    g.stock = static_cast<int16_t>(stock);
    g.spare = static_cast<uint8_t>(flag);
    g.colourClass = 2;
    std::snprintf(g.name, sizeof g.name, "%s", name.c_str());
    return g;
}

}  // namespace

// The header sets the shop's kind, mode and unit; a new one forgets the goods before it.
TEST(ShopStoreTest, AHeaderOpensTheShopInItsModeAndUnit) {
    const struct {
        const char* what;
        int kind, messageMode;
        bool gold;
        ShopStore::Mode mode;
        const char* unit;
    } cases[] = {
        {"an object shop", 0, ShopStore::kModeShop, false, ShopStore::kModeShop, "银"},
        {"a points counter", 0, ShopStore::kModePoints, false, ShopStore::kModePoints, "点"},
        {"a gold shop", 0, ShopStore::kModeShop, true, ShopStore::kModeShop, "金"},
        {"points stay points in gold", 0, ShopStore::kModePoints, true, ShopStore::kModePoints, "点"},
        {"a numbered shop", 1, ShopStore::kModeShop, false, ShopStore::kModeNumbered, "银"},
        {"any other kind is numbered", 3, ShopStore::kModePoints, false, ShopStore::kModeNumbered, "银"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopStore store;
        store.Open(StoreHeader(0, 1), ShopStore::kModeShop);
        store.Apply(StoreGood(1, 10));
        store.SetGoldCurrency(true);
        ASSERT_TRUE(store.Open(StoreHeader(c.kind, 0xC87), c.messageMode));
        if (c.gold) store.SetGoldCurrency(true);
        EXPECT_EQ(store.Kind(), c.kind);
        EXPECT_EQ(store.ShopId(), 0xC87);
        EXPECT_EQ(store.ShopMode(), c.mode);
        EXPECT_EQ(store.GoldShop(), c.gold);
        EXPECT_STREQ(store.Unit(), c.unit);
        EXPECT_STREQ(store.Keeper(), "老王杂货商人");
        EXPECT_STREQ(store.Title(), "老王杂货");
        EXPECT_EQ(store.GoodsCount(), 0);
    }
}

// Goods take the first 24 places in arrival order, pets the numbered shop's ten, each
// pet slot once; the stock counts only in a numbered shop, 0 there meaning 1.
TEST(ShopStoreTest, GoodsAndPetsFillTheirPlacesWithinTheirLimits) {
    ShopStore store;
    store.Open(StoreHeader(1, 7), ShopStore::kModeShop);
    for (int slot = 24; slot >= 1; --slot)
        EXPECT_EQ(store.Apply(StoreGood(slot, slot * 10, slot == 24 ? 0 : 5)), ShopStore::Added::kGood);
    EXPECT_EQ(store.Apply(StoreGood(3, 1)), ShopStore::Added::kNothing) << "a 25th good";
    ASSERT_EQ(store.GoodsCount(), 24);
    EXPECT_EQ(store.GoodAt(0).slot, 24);
    EXPECT_EQ(store.GoodAt(0).stock, 1);
    EXPECT_EQ(store.GoodAt(1).stock, 5);
    EXPECT_EQ(store.GoodAt(23).price, 10);
    EXPECT_EQ(store.GoodAt(23).pictureId, 201);
    EXPECT_EQ(store.GoodAt(23).colourClass, 2);
    EXPECT_STREQ(store.GoodAt(23).name, "小还丹");
    EXPECT_EQ(store.GoodAt(24).slot, 0) << "past the goods: an empty good";

    EXPECT_EQ(store.Apply(StoreGood(25, 800, 1, "小白兔", 1)), ShopStore::Added::kPet);
    EXPECT_EQ(store.Apply(StoreGood(25, 1, 1, "again")), ShopStore::Added::kNothing);
    for (int slot = 26; slot < 40; ++slot) store.Apply(StoreGood(slot, 900, 1, "灰狼"));
    ASSERT_EQ(store.PetCount(), 10);
    EXPECT_EQ(store.PetAt(0).slotIndex, 24);
    EXPECT_EQ(store.PetAt(0).flag, 1);
    EXPECT_EQ(store.PetAt(0).price, 800);
    EXPECT_STREQ(store.PetAt(0).name, "小白兔");
    EXPECT_EQ(store.PetAt(9).slotIndex, 33);

    ShopStore grocer;
    grocer.Open(StoreHeader(0, 0xC87), ShopStore::kModeShop);
    grocer.Apply(StoreGood(1, 10, 9));
    EXPECT_EQ(grocer.GoodAt(0).stock, 0);
    EXPECT_EQ(grocer.Apply(StoreGood(25, 800, 1)), ShopStore::Added::kNothing) << "pets belong to numbered shops";
    EXPECT_EQ(grocer.PetCount(), 0);
}

// What the store cannot take leaves it as it was, its revision too.
TEST(ShopStoreTest, ARecordItCannotTakeChangesNothing) {
    ShopStore store;
    store.Open(StoreHeader(0, 0xC87), ShopStore::kModePoints);
    store.Apply(StoreGood(2, 20));
    const uint32_t revision = store.Revision();
    EXPECT_FALSE(store.Open(StoreHeader(1, 5, "别家"), ShopStore::kModeNumbered)) << "no message opens that mode";
    EXPECT_EQ(store.Apply(StoreGood(0, 1)), ShopStore::Added::kNothing);
    store.SetDescription(9, "nobody");
    store.SetDescription(0, "slot 0");
    store.SetDescription(2, nullptr);
    store.SetPetId(-1, 5);
    store.SetPetId(ShopStore::kPets, 5);
    EXPECT_EQ(store.Revision(), revision);
    EXPECT_EQ(store.ShopId(), 0xC87);
    EXPECT_EQ(store.ShopMode(), ShopStore::kModePoints);
    EXPECT_STREQ(store.Keeper(), "老王杂货商人");
    ASSERT_EQ(store.GoodsCount(), 1);
    EXPECT_STREQ(store.GoodAt(0).description, "");
}

// A description goes to the first good of its slot, whole characters within 499 bytes.
TEST(ShopStoreTest, ADescriptionFindsTheFirstGoodOfItsSlot) {
    ShopStore store;
    store.Open(StoreHeader(0, 0xC87), ShopStore::kModeShop);
    store.Apply(StoreGood(2, 20));
    store.Apply(StoreGood(2, 25, 0, "回气散"));
    store.SetDescription(2, "恢复 50 点生命。");
    EXPECT_STREQ(store.GoodAt(0).description, "恢复 50 点生命。");
    EXPECT_STREQ(store.GoodAt(1).description, "");
    std::string longText = "a";
    for (int i = 0; i < 300; ++i) longText += "丹";
    store.SetDescription(2, longText.c_str());
    const std::string kept = store.GoodAt(0).description;
    EXPECT_EQ(kept.size(), 499u);
    EXPECT_EQ(kept.substr(kept.size() - 2), "丹");
}

// Bought from, a numbered shop's goods go (the server sends them again) and its pets
// stay; the player leaving ends the gold prices but keeps the unit shown; a lost
// connection forgets the shop.
TEST(ShopStoreTest, GoodsDroppedGoldEndedAndTheShopForgotten) {
    GameStores stores;
    ShopStore& store = stores.shop;
    store.Open(StoreHeader(1, 7), ShopStore::kModeShop);
    store.SetGoldCurrency(true);
    store.Apply(StoreGood(1, 10));
    store.Apply(StoreGood(25, 800, 1, "小白兔"));
    store.SetPetId(0, 0x55);
    store.DropGoods();
    EXPECT_EQ(store.GoodsCount(), 0);
    EXPECT_EQ(store.GoodAt(0).slot, 0);
    ASSERT_EQ(store.PetCount(), 1);
    EXPECT_EQ(store.PetAt(0).petId, 0x55);
    store.MarkClosed();
    EXPECT_FALSE(store.GoldShop());
    EXPECT_STREQ(store.Unit(), "金");
    stores.Clear();
    EXPECT_EQ(store.ShopId(), 0);
    EXPECT_EQ(store.Kind(), 0);
    EXPECT_EQ(store.ShopMode(), ShopStore::kModeShop);
    EXPECT_EQ(store.PetCount(), 0);
    EXPECT_STREQ(store.Title(), "");
    EXPECT_STREQ(store.Unit(), "银");
}
