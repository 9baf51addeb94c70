// Putting bag items and pets on the own stall: the line each sends, the refusals that send
// nothing, and the bag cell's lock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/stallmoves.h"
#include "model/petrecords.h"
#include "model/stallstore.h"
#include "support/bagitems.h"
#include "support/sentlines.h"

namespace {

// The bag's position 0 and the stall's row 0 describe the same stack, id 0x1389 with 20 pieces,
// because a put changes both sides. The stall also lists four pets, one more than may be on sale.
class StallMoves : public ::testing::Test {
protected:
    void SetUp() override {
        SentCommandLines().clear();
        PutBagItem(bag_, 0, 0x1389, 20);
        // Locking the cell does not put it on sale: the refused cases below still read IsOnSale as
        // false.
        bag_.SetSlotLocked(0, 1);
        StallStore::BagItem item;
        item.itemId = 0x1389;
        item.count = 20;
        stall_.SetBagItem(0, &item);
        PetBook book;
        for (int32_t id : {0x4E21, 0x4E22, 0x4E23, 0x4E24}) {
            PetRecord pet;
            // The sort key rises with the id, and the test relies on rows 0 to 2 being 4e21, 4e22
            // and 4e23.
            pet.id = pet.sortKey = id;
            book.KeepOwn(pet);
        }
        stall_.ListPets(book);
    }
    void TearDown() override { SentCommandLines().clear(); }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }

    Bag bag_;
    StallStore stall_;
};

}  // namespace

TEST_F(StallMoves, AnItemGoesOnSaleAtAPriceFromOneToFiftyMillion) {
    // Both ends of the price range are tried from each side: 1 and 50000000 go out, 0 and 50000001
    // do not. Rows 1 and -1 have a good price but no item, so they give kNothing.
    const struct {
        int row;
        int32_t price;
        StallPut put;
    } cases[] = {{0, 0, StallPut::kPriceRefused},   {0, 50000001, StallPut::kPriceRefused},
                 {0, -1, StallPut::kPriceRefused},  {1, 500, StallPut::kNothing},
                 {-1, 500, StallPut::kNothing},     {0, 1, StallPut::kSent},
                 {0, 50000000, StallPut::kSent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(c.price));
        // Fills the bag and stall again for each case, since a put that was sent leaves the cell
        // on sale and the row priced.
        SetUp();
        EXPECT_EQ(PutItemOnStall(bag_, stall_, c.row, c.price), c.put);
        if (c.put == StallPut::kSent) {
            // The id is in hex with a "#", the price in decimal, and the space before the line end
            // belongs to the line.
            EXPECT_EQ(Sent(), std::vector<std::string>{"store + 1389# " + std::to_string(c.price) + " \r\n"});
            EXPECT_TRUE(bag_.IsOnSale(0));
            EXPECT_EQ(stall_.Item(0).price, c.price);
            EXPECT_EQ(stall_.Item(0).onSale, 0) << "only the server's report marks it on sale";
        } else {
            EXPECT_TRUE(Sent().empty());
            EXPECT_FALSE(bag_.IsOnSale(0));
            EXPECT_EQ(stall_.Item(0).price, 0);
        }
    }
}

TEST_F(StallMoves, AtMostThreePetsGoOnSaleEachOnce) {
    EXPECT_EQ(PutPetOnStall(stall_, 0, 0), StallPut::kPriceRefused);
    EXPECT_EQ(PutPetOnStall(stall_, 5, 1000), StallPut::kNothing) << "no pet in that row";
    EXPECT_EQ(PutPetOnStall(stall_, 0, 1000), StallPut::kSent);
    // A second put of the same pet sends no line, yet its new price is kept: Pet(0) reads 1500 at
    // the end, while the line that went out says 1000.
    EXPECT_EQ(PutPetOnStall(stall_, 0, 1500), StallPut::kListedBefore);
    EXPECT_EQ(PutPetOnStall(stall_, 1, 1000), StallPut::kSent);
    EXPECT_EQ(PutPetOnStall(stall_, 2, 1000), StallPut::kSent);
    // This pet exists and its price is good, so only the limit stops it. No server report arrives
    // in this test, so the three puts alone fill the limit.
    EXPECT_EQ(PutPetOnStall(stall_, 3, 1000), StallPut::kPetLimit);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"store + 4e21# 1000 \r\n", "store + 4e22# 1000 \r\n",
                                                "store + 4e23# 1000 \r\n"}));
    EXPECT_EQ(stall_.Pet(0).price, 1500);
    EXPECT_EQ(stall_.PetsOnSale(), 3);
}
