// The shop's records through the dispatcher: messages 40, 41 and 170 open a shop and add
// its goods, 168/2 to 168/4 the sign shop, 51 (short and long) and 168/4 the goods'
// descriptions, 69/7 the mall currency the gold shops charge; random records of those types
// stay in their buffers and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "net/recordreader.h"
#include "protocol/shopmsg.h"
#include "support/tempdir.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

using M = MessageType;

// The leading zero stands in the sub-type byte, where a good of the same message type carries its
// slot number; here it makes the record a header. Keeper and title are fixed-width fields of 12
// and 19 bytes, so six two-byte characters fill the keeper's field completely.
Payload Header(int kind, int32_t id, const std::string& keeper, const std::string& title = "") {
    return Payload().u8(0).u8(kind).i32(id).field(keeper, 12).field(title, 19);
}

class ShopDispatch : public GameScreenDispatchTest {
protected:
    ShopWnd& Shop() { return game_->windows.Get<ShopWnd>(); }
    // The goods and the header's values are read from the game's stores, not from the window, so a
    // test can check what a record left behind whether or not the shop is showing.
    const ShopStore& Store() { return game_->stores.shop; }
    // Find can return null, so a bag window that does not exist counts as not shown.
    bool BagShown() {
        const ItemWnd* items = game_->windows.Find<ItemWnd>();
        return items != nullptr && const_cast<ItemWnd*>(items)->IsVisible();
    }
};

}  // namespace

TEST_F(ShopDispatch, HeadersOpenTheShopAndItsGoodsFollow) {
    // The three types share one record layout and differ in what the store makes of them. 170 has
    // the same mode as 40, so only the unit and the gold flag tell those two apart.
    const struct {
        const char* what;
        M type;
        const char* unit;
        int mode;
        uint8_t gold;
    } cases[] = {
        {"40", M::kShopGoodsUpdate, "银", ShopStore::kModeShop, 0},
        {"41", M::kShopGoods, "点", ShopStore::kModePoints, 0},
        {"170", M::kGoldShop, "金", ShopStore::kModeShop, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The passes share one game. Without hiding the shop left open by the pass before, the
        // visibility check below would hold even if the header did nothing.
        Shop().Show(false);
        Route(Short(c.type, Header(0, 0xC87, "老王杂货商人")));
        EXPECT_TRUE(Shop().IsVisible());
        EXPECT_TRUE(BagShown());
        EXPECT_EQ(Store().ShopId(), 0xC87);
        // With kind 0 the title is the keeper's name without its last two characters: 12 bytes
        // lose 4 and leave the first four characters.
        EXPECT_STREQ(Store().Title(), "老王杂货");
        EXPECT_STREQ(Store().Unit(), c.unit);
        EXPECT_EQ(Store().ShopMode(), c.mode);
        EXPECT_EQ(Store().GoldShop(), c.gold != 0);
        // The sub-type byte is the good's slot number.
        Route(Short(c.type, Payload().u8(3).i32(100).i32(207).u16(0).u8(0).u8(2).text("回城符")));
        // Exactly one good in the second and third pass also shows that the good of the pass
        // before is gone.
        ASSERT_EQ(Store().GoodsCount(), 1);
        EXPECT_EQ(Store().GoodAt(0).slot, 3);
        EXPECT_EQ(Store().GoodAt(0).price, 100);
        EXPECT_EQ(Store().GoodAt(0).pictureId, 207);
        EXPECT_EQ(Store().GoodAt(0).colourClass, 2);
        EXPECT_STREQ(Store().GoodAt(0).name, "回城符");
        // Its description, short and long, and one for no such slot.
        Route(Short(M::kShopGoodsText, Payload().u8(3).text("立即回到新手村。")));
        EXPECT_STREQ(Store().GoodAt(0).description, "立即回到新手村。");
        // The long form replaces the description set by the short one; it does not append to it.
        Route(Long(LongMessageType::kShopGoodsText, Payload().u8(3).text("长的说明")));
        EXPECT_STREQ(Store().GoodAt(0).description, "长的说明");
        Route(Short(M::kShopGoodsText, Payload().u8(9).text("nobody")));
        EXPECT_STREQ(Store().GoodAt(0).description, "长的说明");
    }
    // A header too short for the shop's id opens nothing.
    Shop().Show(false);
    Route(Short(M::kShopGoodsUpdate, Payload().u8(0).u8(0).u8(1)));
    EXPECT_FALSE(Shop().IsVisible());
}

// The header's keeper and title, and a good's name, as the records give them.
TEST(ShopRecords, HeadersAndGoodsKeepTheirFieldsAndWholeCharacters) {
    // Kind 0 derives the title from the cleaned keeper name, so order matters. In the half
    // character case the stray byte is dropped first, leaving 7 bytes, and then two whole
    // characters go, leaving 3. Any other kind takes the title field, which also ends at its
    // blank.
    const struct {
        const char* what;
        int kind;
        std::string keeper;
        const char* keeperKept;
        const char* title;
    } cases[] = {
        {"four characters keep two", 0, "杂货商人", "杂货商人", "杂货"},
        {"two characters keep none", 0, "老王", "老王", ""},
        {"a blank ends the name", 0, "药店老板 x", "药店老板", "药店"},
        {"a name ending in a half character", 0, "a商店老\xB0", "a商店老", "a商"},
        {"numbered: the header's title", 1, "宠物店老板", "宠物店老板", "百兽宠物店"},
        {"any other kind counts as numbered", 3, "宠物店老板", "宠物店老板", "百兽宠物店"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ReadShopHeader starts at the kind, so this payload lacks the leading zero byte that
        // Header() writes for the dispatcher.
        const Payload p = Payload().u8(c.kind).i32(7).field(c.keeper, 12).field("百兽宠物店 x", 19);
        ShopHeader header;
        ASSERT_TRUE(ReadShopHeader(RecordReader(p.bytes.data(), p.bytes.size()), &header));
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.shopId, 7);
        EXPECT_STREQ(header.keeper, c.keeperKept);
        EXPECT_STREQ(header.title, c.title);
    }
    const Payload cut = Payload().u8(0).u8(5);
    ShopHeader header;
    EXPECT_FALSE(ReadShopHeader(RecordReader(cut.bytes.data(), cut.bytes.size()), &header));

    // A good's name keeps whole characters within 63 bytes, a pet's within 99.
    std::string longName = "a";
    // One letter and 60 two-byte characters make 121 bytes, more than either limit. The odd letter
    // lets whole characters fill both limits exactly: 1 + 31 * 2 = 63 and 1 + 49 * 2 = 99.
    for (int i = 0; i < 60; ++i) longName += "丹";
    // Only the slot differs between the two passes, so it alone decides which limit applies: slot
    // 1 is read as a good, slot 25 as a pet.
    for (const int slot : {1, 25}) {
        SCOPED_TRACE(slot);
        const Payload p = Payload().u8(slot).i32(10).i32(201).u16(9).u8(1).u8(2).text(longName);
        ShopGoodsRecord good;
        ASSERT_TRUE(ReadShopGoods(RecordReader(p.bytes.data(), p.bytes.size()), &good));
        EXPECT_EQ(good.slot, slot);
        EXPECT_EQ(good.price, 10);
        EXPECT_EQ(good.pictureId, 201);
        EXPECT_EQ(good.stock, 9);
        EXPECT_EQ(good.spare, 1);
        EXPECT_EQ(good.colourClass, 2);
        const std::string kept = good.name;
        EXPECT_EQ(kept.size(), slot == 1 ? 63u : 99u);
        EXPECT_EQ(kept.substr(kept.size() - 2), "丹");
    }
    // A record cut before its name is refused.
    const Payload shortGood = Payload().u8(5).i32(1);
    ShopGoodsRecord good;
    // Slot and price are 5 of the 13 bytes that precede the name, so the reader must return false.
    EXPECT_FALSE(ReadShopGoods(RecordReader(shortGood.bytes.data(), shortGood.bytes.size()), &good));
}

// The refused records go first, while the shop is still hidden; after the accepted one they could
// no longer show that they open nothing.
TEST_F(ShopDispatch, TheSignShopOpensOnlyOnAZeroByte) {
    Route(Short(M::kSignShop, Payload().u8(SignMessage::kShop).u8(1)));
    EXPECT_FALSE(Shop().IsVisible());
    Route(Short(M::kSignShop, Payload().u8(SignMessage::kShop)));  // no byte at all
    EXPECT_FALSE(Shop().IsVisible());
    Route(Short(M::kSignShop, Payload().u8(SignMessage::kShop).u8(0)));
    ASSERT_TRUE(Shop().IsVisible());
    // The record carries no id, keeper or title, so these values are fixed ones. The title again
    // equals the keeper's name less two characters.
    EXPECT_EQ(Store().ShopId(), ShopWnd::kSignShop);
    EXPECT_EQ(Store().Kind(), 0);
    EXPECT_STREQ(Store().Keeper(), "商店老板");
    EXPECT_STREQ(Store().Title(), "商店");
    EXPECT_EQ(Shop().DragCountMaximum(), 1);
    // The sub-type takes the first byte here, so the slot follows it; from there the fields run in
    // the same order as in 40, 41 and 170.
    Route(Short(M::kSignShop, Payload().u8(SignMessage::kShopGoods).u8(2).i32(200).i32(209).u16(0).u8(0).u8(3).text("宝石")));
    ASSERT_EQ(Store().GoodsCount(), 1);
    EXPECT_EQ(Store().GoodAt(0).slot, 2);
    Route(Short(M::kSignShop, Payload().u8(SignMessage::kShopGoodsText).u8(2).text("镶嵌用的宝石。")));
    EXPECT_STREQ(Store().GoodAt(0).description, "镶嵌用的宝石。");
}

TEST_F(ShopDispatch, TheMallCurrencyIsTheHeros) {
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kCurrency).i32(123456)));
    EXPECT_EQ(Hero().mallCurrency, 123456);
    // Too short for its value, or another sub-type: the currency stays.
    Route(Short(M::kItemMall, Payload().u8(ItemMallMessage::kCurrency).u8(1).u8(2)));
    // This record is long enough to hold a value, so only its sub-type keeps 99 out of the
    // currency.
    Route(Short(M::kItemMall, Payload().u8(3).i32(99)));
    EXPECT_EQ(Hero().mallCurrency, 123456);
}

TEST_F(ShopDispatch, RandomShopRecordsStayInBoundsAndInTheirFields) {
    RandomRouting run;
    // The generator is shared by reference with pick and the routing below. An added or removed
    // draw therefore changes the records of all later rounds.
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    const uint8_t types[] = {40, 41, 170, 168, 51, 69};
    for (int round = 0; round < 20000; ++round) {
        const uint8_t type = types[pick(std::size(types))];
        const bool isLong = type == 51 && pick(3) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 1200 : 254)), isLong);
        // Two bytes in three get the high bit forced and the rest have it by chance half the time,
        // about five in six together. Texts are then mostly two-byte characters, which a field's
        // limit can split.
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
        // In a short record byte 2 is the sub-type or slot, and it exists only when the body is
        // not empty. Values 0 to 29 give headers, goods and pets.
        if (!isLong) {
            // Mostly headers, goods and the sign shop's sub-types.
            if (r.end > 2 && pick(2) == 0)
                r.bytes[2] = type == 168 ? static_cast<uint8_t>(2 + pick(3))
                             : type == 69 ? static_cast<uint8_t>(ItemMallMessage::kCurrency)
                                          : static_cast<uint8_t>(pick(30));
            // The random fill stops before r.end, so this puts a non-zero byte right behind the
            // body, where a text could otherwise end.
            if (pick(3) == 0) r.bytes[r.end] = 0xA1;
        }
        RouteWholeOrCut(r.bytes, rng);
        run.DropSent();

        const ShopStore& store = game_->stores.shop;
        ASSERT_LE(store.GoodsCount(), ShopStore::kGoods);
        ASSERT_LE(store.PetCount(), ShopStore::kPets);
        ASSERT_TRUE(WholeCharacters(store.Title()));
        ASSERT_LT(std::strlen(store.Title()), size_t(ShopStore::kTitleBytes));
        ASSERT_TRUE(WholeCharacters(store.Keeper()));
        for (int k = 0; k < store.GoodsCount(); ++k) {
            // strnlen returns the full field size when no terminator lies inside, so an
            // unterminated name fails here without a read past the field.
            ASSERT_LT(strnlen(store.GoodAt(k).name, ShopStore::kNameBytes), size_t(ShopStore::kNameBytes));
            ASSERT_TRUE(WholeCharacters(store.GoodAt(k).name));
            ASSERT_TRUE(WholeCharacters(store.GoodAt(k).description));
        }
        // Pets have their own list and a name field of another size, so the loop over the goods
        // does not cover them.
        for (int k = 0; k < store.PetCount(); ++k) {
            ASSERT_LT(strnlen(store.PetAt(k).name, ShopStore::kPetNameBytes), size_t(ShopStore::kPetNameBytes));
            ASSERT_TRUE(WholeCharacters(store.PetAt(k).name));
        }
        // Hiding (it says "buy close") keeps the next round's shop a fresh one at times.
        if (pick(4) == 0) game_->windows.Get<ShopWnd>().Show(false);
    }
}
