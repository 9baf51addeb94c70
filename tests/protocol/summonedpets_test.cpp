// Message 44 through the router: the summoned pets of the hero's data and their values,
// with the character sheet's pet list as the game screen has it.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/dispatchfixture.h"
#include "wnd/character/personwnd.h"

namespace {

class SummonedPetTest : public GameScreenDispatchTest {
protected:
    void Change(int change, int32_t id, const Payload& values = Payload()) {
        Payload p;
        p.u8(change).i32(id);
        p.bytes.insert(p.bytes.end(), values.bytes.begin(), values.bytes.end());
        Route(Short(MessageType::kPets, p));
    }
    SummonedPetEntry& Entry(int i) { return Hero().pets[i]; }
};

TEST_F(SummonedPetTest, ChangesReachTheSummonedPetsValues) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    Hero().mapNumber = 12;
    Change(1, 100, Payload().text("p1").u8(0));
    Change(1, 300, Payload().text("p3").u8(0));
    ASSERT_EQ(Hero().petCount, 2);
    EXPECT_STREQ(Entry(1).name, "p3");
    EXPECT_EQ(Entry(1).mapNumber, 12);

    Change(2, 300, Payload().u16(1).u16(2).u16(3).u16(4).u16(5).u16(0xFFFF));
    EXPECT_EQ(Entry(1).values[1], 2);
    EXPECT_EQ(Entry(1).values[5], 65535);
    Change(3, 300, Payload().u8(0xFE));
    EXPECT_EQ(Entry(1).value3, -2);
    Change(4, 300, Payload().u8(3));
    EXPECT_EQ(Entry(1).value4, 3);
    Change(5, 300, Payload().u16(7));
    EXPECT_EQ(Entry(1).orderState, 7);
    Change(6, 300, Payload().u8(1));
    EXPECT_EQ(Entry(1).combatMode, 1);
    Change(8, 300, Payload().i32(0x201));
    EXPECT_EQ(Entry(1).value8, 0x201);
    Change(8, 999, Payload().i32(5));  // not summoned: nothing
    EXPECT_EQ(Entry(0).value8, 0);
    // A field cut by the record's end reads as zero, never past it.
    Change(7, 300, Payload().u16(9).u8(7));
    EXPECT_EQ(Entry(1).value7a, 9);
    EXPECT_EQ(Entry(1).value7b, 0);
    // A record without the whole id changes nothing.
    Route(Short(MessageType::kPets, Payload().u8(SummonedPetMessage::kGone).u16(300)));
    EXPECT_EQ(Hero().petCount, 2);

    Change(0, 100);
    EXPECT_EQ(Hero().petCount, 1);
    EXPECT_EQ(Entry(0).id, 300);
}

TEST_F(SummonedPetTest, APetOfTheSheetsListBecomesTheSummonedOneAndKeepsItsOwnValues) {
    ScopedCwd gameFolder(ZV_GAME_DIR);
    PetBook& book = game_->windows.Get<PersonWnd>().Pets().book;
    PetRecord own;
    own.id = 100;
    book.KeepOwn(own);
    Change(1, 100, Payload().text("a").u8(0));
    EXPECT_EQ(book.summoned, 0);
    EXPECT_EQ(Entry(0).listed, 1);
    Change(3, 100, Payload().u8(5));
    EXPECT_EQ(Entry(0).value3, 0);
}

}  // namespace
