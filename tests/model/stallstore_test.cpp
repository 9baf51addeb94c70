// The own stall's store: message 123's records in, what the stall holds out; the rows
// that follow the bag, and the pets' places on sale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "model/petrecords.h"
#include "model/stallstore.h"

namespace {

// Fills a StallStore with hand-made records and bag rows and checks what it then shows. The
// fixture opens a stall and lays a pill in row 0 and a sword in row 3, so the item tests start
// from two filled rows with a gap between them. Priced reports, price changes and count changes
// then act on those rows, while the pet test hands the store a PetBook and works on the list made
// from it. An open or closing record resets part of this state, so the order of calls within a
// test matters.
constexpr int32_t kPill = 0x1389, kSword = 0x138C;

// Picture and quality are the same for all items, as the tests compare just id, count, name, price
// and sale mark.
StallStore::BagItem BagItemOf(int32_t id, int32_t count, const char* name) {
    StallStore::BagItem item;
    item.itemId = id;
    item.pictureId = 201;
    item.count = count;
    item.quality = 3;
    item.name = name;
    return item;
}

// The book lists its pets by sort key: here in the order given.
PetBook BookOf(std::initializer_list<int32_t> ids) {
    PetBook book;
    // The key rises with the position in the list, so {0x4E23, 0x4E21} gets keys 1 and 2 and
    // 0x4E23 is listed first although its id is higher.
    int key = 1;
    for (int32_t id : ids) {
        PetRecord pet;
        pet.id = id;
        pet.sortKey = key++;
        std::strcpy(pet.name, "小白");
        book.KeepOwn(pet);
    }
    return book;
}

class StallStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const StallStore::BagItem pill = BagItemOf(kPill, 20, "小还丹");
        const StallStore::BagItem sword = BagItemOf(kSword, 1, "铁剑");
        store_.Apply(StallOpenRecord{1, 1});
        // The bag item goes in by pointer because a null pointer is a request too: it empties the
        // row.
        store_.SetBagItem(0, &pill);
        store_.SetBagItem(3, &sword);
    }
    StallStore store_;
};

}  // namespace

TEST_F(StallStoreTest, ANewStallIsOpenNamedByDefaultPricedInSilverAndSellsNothing) {
    EXPECT_TRUE(store_.IsOpen());
    EXPECT_STREQ(store_.Name(), "杂货铺");
    EXPECT_STREQ(store_.UnitText(), "银");
    EXPECT_EQ(store_.Item(0).itemId, kPill);
    EXPECT_EQ(store_.Item(0).count, 20);
    EXPECT_STREQ(store_.Item(0).name, "小还丹");
    // Lying in a row and being on sale are separate: a row filled from the bag starts unmarked.
    EXPECT_EQ(store_.Item(0).onSale, 0);

    store_.Clear();
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_STREQ(store_.Name(), "");
    EXPECT_STREQ(store_.UnitText(), "金");
    EXPECT_EQ(store_.Item(0).itemId, 0);
}

TEST_F(StallStoreTest, APricedReportMarksTheRowOfThatItemAndNothingElse) {
    const struct {
        const char* what;
        int32_t itemId, price;
        // The row Apply must return and the one row to be marked. With -1 no k matches in the loop
        // below, so all the marks must be 0.
        int row;
    } cases[] = {{"the sword on sale", kSword, 1200, 3},
                 {"price -1 leaves every row", kPill, -1, -1},
                 {"an item no row holds", 0x4242, 700, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same store serves all the cases, so the setup is run again by hand. The second case
        // expects no mark at all, which holds only if opening and filling the stall again undoes
        // the sale of the first.
        SetUp();
        // Read after the setup, whose own calls would otherwise count as a change.
        const uint32_t before = store_.Revision();
        EXPECT_EQ(store_.Apply(StallPricedRecord{3, c.price}, c.itemId, 40000), c.row);
        for (int k = 0; k < StallStore::kItemRows; ++k) {
            EXPECT_EQ(store_.Item(k).onSale, k == c.row ? 1 : 0) << k;
        }
        if (c.row >= 0) {
            EXPECT_EQ(store_.Item(c.row).price, c.price);
            // 40000 is above 32767, the most a signed 16-bit count can hold; cut down by a plain
            // cast it would show as -25536.
            EXPECT_EQ(store_.Item(c.row).count, 32767) << "the bag's count, kept within a short";
        } else {
            EXPECT_EQ(store_.Revision(), before) << "nothing changed";
        }
    }
}

TEST_F(StallStoreTest, IncomeAddsUpStopsAtTheRangesEdgesAndGoesWithAClosing) {
    store_.Apply(StallIncomeRecord{300});
    store_.Apply(StallIncomeRecord{1200});
    EXPECT_EQ(store_.Income(), 1500);
    // 1500 plus INT32_MAX lies outside the 32-bit range, so the sum has to stop at the edge
    // instead of wrapping to a negative income.
    store_.Apply(StallIncomeRecord{INT32_MAX});
    EXPECT_EQ(store_.Income(), INT32_MAX);
    // Two records are needed to reach the lower edge: the first takes 2147483647 to -1, the second
    // would give -2147483649, one below the range, and stops at INT32_MIN.
    store_.Apply(StallIncomeRecord{INT32_MIN});
    store_.Apply(StallIncomeRecord{INT32_MIN});
    EXPECT_EQ(store_.Income(), INT32_MIN);

    store_.Apply(StallNameRecord{"阿福的小摊"});
    EXPECT_STREQ(store_.Name(), "阿福的小摊");
    store_.Apply(StallOpenRecord{0, 0});
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_EQ(store_.Income(), 0);
    EXPECT_STREQ(store_.Name(), "阿福的小摊") << "a closing keeps the name";
}

TEST_F(StallStoreTest, ARowKeepsItsPriceWhileTheSameItemLiesThereAndLosesItForAnother) {
    store_.SetItemPrice(0, 250);
    const StallStore::BagItem fewer = BagItemOf(kPill, 5, "小还丹");
    store_.SetBagItem(0, &fewer);
    EXPECT_EQ(store_.Item(0).price, 250);
    EXPECT_EQ(store_.Item(0).count, 5);
    const StallStore::BagItem other = BagItemOf(kSword, 0, "铁剑");
    store_.SetBagItem(0, &other);
    EXPECT_EQ(store_.Item(0).price, 0);
    EXPECT_EQ(store_.Item(0).count, 1) << "a row shows at least one";
    store_.SetBagItem(0, nullptr);
    EXPECT_EQ(store_.Item(0).itemId, 0);

    // The chosen count stays within 0 and the bag's count.
    store_.ChangeCount(3, 1, 1);
    // Adding 1 to 1 would give 2, above the bag count of 1 passed as the last argument, so the
    // count stays.
    EXPECT_EQ(store_.Item(3).count, 1);
    store_.ChangeCount(3, -1, 1);
    // The first step down takes the count from 1 to 0; this one would make it -1 and is held at 0.
    store_.ChangeCount(3, -1, 1);
    EXPECT_EQ(store_.Item(3).count, 0);
    store_.SetItemPrice(3, 900);
    // Taking the item off undoes both choices: the price goes from 900 to 0, and the count from 0
    // back to the bag's 1.
    store_.TakeItemOff(3, 1);
    EXPECT_EQ(store_.Item(3).price, 0);
    EXPECT_EQ(store_.Item(3).count, 1);
}

TEST_F(StallStoreTest, AtMostOnePlaceAPetAndPlacesFreedByTakingOffOrLosingThePet) {
    const PetBook book = BookOf({0x4E21, 0x4E22, 0x4E23, 0x4E24});
    store_.ListPets(book);
    ASSERT_EQ(store_.Pet(3).petId, 0x4E24);
    EXPECT_TRUE(store_.PutPetOnSale(0, 1000));
    EXPECT_TRUE(store_.PutPetOnSale(1, 1000));
    // The result tells whether a new place was taken, so a change of price alone returns false and
    // the number of pets on sale stays as it was.
    EXPECT_FALSE(store_.PutPetOnSale(1, 2000)) << "already on sale: only the price changes";
    EXPECT_EQ(store_.Pet(1).price, 2000);
    EXPECT_TRUE(store_.PutPetOnSale(2, 1000));
    EXPECT_EQ(store_.PetsOnSale(), 3);

    // Later ids move up into the freed place: 0x4E21, 0x4E22, 0x4E23 becomes 0x4E21, 0x4E23, 0.
    store_.TakePetOff(1);
    EXPECT_EQ(store_.PetsOnSale(), 2);
    EXPECT_EQ(store_.OnSalePetIds()[0], 0x4E21);
    EXPECT_EQ(store_.OnSalePetIds()[1], 0x4E23);
    EXPECT_EQ(store_.OnSalePetIds()[2], 0);

    // Listed again: prices and places stay with their pets.
    store_.ListPets(BookOf({0x4E23, 0x4E21}));
    EXPECT_EQ(store_.Pet(0).petId, 0x4E23);
    EXPECT_EQ(store_.Pet(0).onSale, 1);
    EXPECT_EQ(store_.Pet(1).price, 1000);
    // The new list has two pets where the old one had four, so the rows past its end must be
    // emptied.
    EXPECT_EQ(store_.Pet(2).petId, 0);

    // The argument is a row, not an id. Row 0 holds 0x4E23 by now, so that pet goes along with its
    // place, and 0x4E21 moves up in both lists.
    store_.RemovePet(0);
    EXPECT_EQ(store_.Pet(0).petId, 0x4E21);
    EXPECT_EQ(store_.PetsOnSale(), 1);
    EXPECT_EQ(store_.OnSalePetIds()[0], 0x4E21);
    EXPECT_EQ(store_.OnSalePetIds()[1], 0);

    // A new stall frees every place and unprices the pets it keeps.
    store_.Apply(StallOpenRecord{1, 1});
    EXPECT_EQ(store_.PetsOnSale(), 0);
    EXPECT_EQ(store_.Pet(0).onSale, 0);
    EXPECT_EQ(store_.Pet(0).price, 0);
    EXPECT_EQ(store_.Pet(0).petId, 0x4E21);
}
