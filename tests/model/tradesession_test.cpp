// The trade session as message 38 fills it: the partner, his offer and pets, the locks,
// and what the own side changes between the records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/petrecords.h"
#include "model/traderecord.h"
#include "model/tradesession.h"

namespace {

// Builds trade records by sub-type, applies them to a TradeSession and checks both sides of the
// trade. One run of slots holds the two sides: the own items from 0, filled by direct calls, and
// the partner's from kOwnSlots, filled by his offer records. An opening record empties both sides,
// so a test that needs a partner applies it before any offer. The partner's pets are read from a
// text in his offer, while the own ones are listed from a PetBook and then offered by id.
TradeRecord SessionSub(uint8_t sub) {
    TradeRecord r;
    r.sub = sub;
    return r;
}

TradeRecord SessionOpened(int32_t partner, const char* name) {
    TradeRecord r = SessionSub(TradeRecord::kOpened);
    r.id = partner;
    // The copy stops one byte short of the field and leaves the last byte to end a name that long.
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

// The pet text picks the sub-type: null makes a plain offer, while any text, even one that is no
// pet list, makes an offer with pets. Two items with neighbouring ids are filled in either case.
TradeRecord SessionPartnerOffer(int32_t money, int32_t firstId, const char* pets = nullptr) {
    TradeRecord r = SessionSub(pets != nullptr ? TradeRecord::kPartnerOfferWithPets : TradeRecord::kPartnerOffer);
    // The order is id, picture, count, type; the first test reads this slot back as picture 201,
    // count 3 and type 2.
    r.items[0] = {firstId, 201, 3, 2};
    r.items[1] = {firstId + 1, 202, 1, 5};
    r.money = money;
    if (pets != nullptr) r.petText = pets;
    return r;
}

void SessionOfferOwn(TradeSession& s, int slot, int32_t id) {
    TradeSession::Slot item;
    item.itemId = id;
    item.count = 1;
    s.FillOwnSlot(slot, item);
}

}  // namespace

TEST(TradeSessionStore, AnOpeningForgetsTheTradeBeforeAndTheOfferFillsThePartnersSide) {
    TradeSession s;
    s.Apply(SessionOpened(77, "阿青"));
    SessionOfferOwn(s, 0, 0x3039);
    // The pet text is a run of |id|name pairs, so this one gives pet 101 named A and pet 202 named
    // B.
    s.Apply(SessionPartnerOffer(30, 0x500, "|101|A|202|B"));
    s.SetOwnPlaced(true);
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.PartnerNumber(), 77);
    EXPECT_STREQ(s.PartnerName(), "阿青");
    EXPECT_EQ(s.PartnerMoney(), 30);
    EXPECT_TRUE(s.PartnerPlaced());
    // The partner's first item lies at kOwnSlots, right behind the own side.
    const TradeSession::Slot& first = s.At(TradeSession::kOwnSlots);
    EXPECT_EQ(first.itemId, 0x500);
    EXPECT_EQ(first.pictureId, 201);
    EXPECT_EQ(first.second, 201) << "the second value repeats the picture";
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.type, 2);
    EXPECT_EQ(first.flag, 2) << "the flag repeats the type";
    EXPECT_EQ(s.At(TradeSession::kOwnSlots + 1).itemId, 0x501);
    EXPECT_EQ(s.At(TradeSession::kOwnSlots + 2).itemId, 0);
    ASSERT_EQ(s.PartnerPetCount(), 2);
    EXPECT_EQ(s.PartnerPet(1).petId, 202);
    EXPECT_STREQ(s.PartnerPet(1).name, "B");
    EXPECT_EQ(s.At(0).itemId, 0x3039) << "the partner's offer leaves the own side";
    // An index just outside either end, -1 or kSlots, answers with an empty slot, so a caller
    // needs no range check of its own.
    EXPECT_EQ(s.At(-1).itemId, 0);
    EXPECT_EQ(s.At(TradeSession::kSlots).itemId, 0);

    // A new trade: a new partner, both sides empty, nothing placed.
    s.Apply(SessionOpened(88, "阿明"));
    EXPECT_EQ(s.PartnerNumber(), 88);
    EXPECT_EQ(s.PartnerMoney(), 0);
    EXPECT_FALSE(s.OwnPlaced());
    EXPECT_FALSE(s.PartnerPlaced());
    // Runs over both sides, so the own item 0x3039 must be gone as well as the partner's 0x500 and
    // 0x501.
    for (int k = 0; k < TradeSession::kSlots; ++k) EXPECT_EQ(s.At(k).itemId, 0) << k;
    // 38/0 ends the trade and keeps who it was with.
    s.Apply(SessionSub(TradeRecord::kClosed));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.PartnerNumber(), 88);
}

TEST(TradeSessionStore, LocksFollowTheRecordsAndThePlayer) {
    struct Case {
        const char* what;
        uint8_t sub;
        // The state expected after the record. One flag covers the partner's items, money and
        // pets, because a withdrawal takes all three together and the other records here leave all
        // three.
        bool ownPlaced, partnerPlaced, confirmed, partnerItems;
    };
    // Before each record: both placed and confirmed, the partner offering an item and pets.
    const Case cases[] = {
        {"the partner withdrew", TradeRecord::kPartnerWithdrew, true, false, false, false},
        {"the own offer unplaced, the confirmation kept", TradeRecord::kOwnUnplaced, false, true, true, true},
        {"the trade button taken away", TradeRecord::kTradeOff, true, true, true, true},
        {"an item's text", TradeRecord::kPartnerItemText, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TradeSession s;
        s.Apply(SessionOpened(77, "p"));
        s.Apply(SessionPartnerOffer(50, 0x500, "|101|A"));
        s.SetOwnPlaced(true);
        s.SetConfirmed(true);
        // The record carries nothing but its sub-type, so whatever changes comes from the sub-type
        // itself.
        s.Apply(SessionSub(c.sub));
        EXPECT_EQ(s.OwnPlaced(), c.ownPlaced);
        EXPECT_EQ(s.PartnerPlaced(), c.partnerPlaced);
        EXPECT_EQ(s.Confirmed(), c.confirmed);
        EXPECT_EQ(s.At(TradeSession::kOwnSlots).itemId != 0, c.partnerItems);
        EXPECT_EQ(s.PartnerMoney(), c.partnerItems ? 50 : 0);
        EXPECT_EQ(s.PartnerPetCount(), c.partnerItems ? 1 : 0);
    }
}

TEST(TradeSessionStore, AnUnknownSubTypeChangesNothing) {
    TradeSession s;
    s.Apply(SessionOpened(77, "p"));
    s.Apply(SessionPartnerOffer(50, 0x500));
    const uint32_t revision = s.Revision();
    s.Apply(SessionSub(9));
    // The revision is compared besides the data, so a store that counted up for a record it does
    // not use would fail here too.
    EXPECT_EQ(s.Revision(), revision);
    EXPECT_EQ(s.At(TradeSession::kOwnSlots).itemId, 0x500);
    EXPECT_TRUE(s.PartnerPlaced());
}

TEST(TradeSessionStore, PartnerPetsComeWithTheOfferThatCarriesThem) {
    TradeSession s;
    // No opening record comes first: an offer fills the partner's pets even so.
    s.Apply(SessionPartnerOffer(0, 0x500, "|101|A|202|B"));
    EXPECT_EQ(s.FindPartnerPet(202), 1);
    // An offer without pets keeps them; a pet offer whose text is no list has none.
    s.Apply(SessionPartnerOffer(0, 0x500));
    EXPECT_EQ(s.PartnerPetCount(), 2);
    s.Apply(SessionPartnerOffer(0, 0x500, "101|A"));
    // Without the leading bar the text gives no pets, and since this sub-type carries a pet list,
    // the two from before are replaced by none.
    EXPECT_EQ(s.PartnerPetCount(), 0);
    EXPECT_EQ(s.FindPartnerPet(101), -1);
}

TEST(TradeSessionStore, OwnPetsAreListedChangedAndOfferedThreeAtMost) {
    PetBook book;
    for (int k = 0; k < 5; ++k) {
        PetRecord pet;
        // Ids 0x4e21 to 0x4e25 get sort keys 1 to 5, so row k of the list holds the pet made in
        // round k.
        pet.id = 0x4e21 + k;
        pet.sortKey = k + 1;
        // The mark in the book becomes the list's onSale value; one marked pet in row 1 shows that
        // it is taken row by row.
        pet.marked = k == 1 ? 1 : 0;
        std::snprintf(pet.name, sizeof pet.name, "pet%d", k);
        book.KeepOwn(pet);
    }
    TradeSession s;
    s.ListOwnPets(book);
    ASSERT_EQ(s.OwnPetCount(), 5);
    EXPECT_EQ(s.OwnPet(1).onSale, 1);
    EXPECT_EQ(s.OwnPet(0).onSale, 0);
    EXPECT_STREQ(s.OwnPet(4).name, "pet4");

    // Rounds 0 to 2 take the three places; round 3 finds none free and returns false.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.OfferPet(0x4e21 + k), k < 3) << k;
    EXPECT_FALSE(s.OfferPet(0x4e21)) << "offered already";
    EXPECT_FALSE(s.OfferPet(0)) << "no pet";
    s.WithdrawPet(0x4e22);
    EXPECT_FALSE(s.PetOffered(0x4e22));
    EXPECT_TRUE(s.OfferPet(0x4e24)) << "the freed place";
    // The new pet lands in the place 0x4e22 left, index 1, so the ids behind a withdrawn pet do
    // not move up.
    EXPECT_EQ(s.OfferedPetIds()[1], 0x4e24);

    s.RenameOwnPet(2, "new");
    EXPECT_STREQ(s.OwnPet(2).name, "new");
    s.RemoveOwnPet(0);
    EXPECT_EQ(s.OwnPetCount(), 4);
    EXPECT_EQ(s.OwnPet(0).petId, 0x4e22) << "the rest move up";
    // The renamed pet was in row 2 and is now in row 1: names travel with their pets when a row is
    // removed.
    EXPECT_STREQ(s.OwnPet(1).name, "new");
    s.ChangeOwnPet(6, "late", book);
    // Row 6 makes the count 7, the index plus one, although just four pets were listed before.
    EXPECT_EQ(s.OwnPetCount(), 7) << "a pet further down lengthens the list";
    EXPECT_EQ(s.OwnPet(6).petId, 0) << "no record of it in the book";
    s.ChangeOwnPet(TradeSession::kPets, "past the list", book);
    EXPECT_EQ(s.OwnPetCount(), 7);
}

TEST(TradeSessionStore, ResetForgetsTheTrade) {
    TradeSession s;
    s.Apply(SessionOpened(77, "p"));
    SessionOfferOwn(s, 3, 0x70);
    s.Apply(SessionPartnerOffer(9, 0x500, "|101|A"));
    s.SetOwnPlaced(true);
    s.Reset();
    // Unlike a closing record, which keeps the partner's number, a reset drops the partner too.
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.PartnerNumber(), 0);
    EXPECT_STREQ(s.PartnerName(), "");
    EXPECT_EQ(s.At(3).itemId, 0);
    EXPECT_EQ(s.At(TradeSession::kOwnSlots).itemId, 0);
    EXPECT_EQ(s.PartnerPetCount(), 0);
    EXPECT_FALSE(s.OwnPlaced());
}
