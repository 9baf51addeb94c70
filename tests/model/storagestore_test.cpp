// The storage box's store: an open record sets the box and its pages (a page outside the
// count refused), slot records fill only the current page, removals and descriptions find
// their slot by number, and the player's hold on a slot shows and hides it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/storagestore.h"

namespace {

StorageSlotRecord SlotRecord(int page, int slot, int32_t picture, int count, const char* name) {
    StorageSlotRecord r;
    r.page = page;
    r.slot = slot;
    r.pictureId = picture;
    r.count = count;
    r.quality = 2;
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}

StorageSlotTextRecord TextRecord(int slot, const char* text) {
    StorageSlotTextRecord r;
    r.slot = slot;
    std::strncpy(r.text, text, sizeof r.text - 1);
    return r;
}

int Filled(const StorageStore& box) {
    int n = 0;
    for (int k = 0; k < StorageStore::kSlots; ++k) n += box.Filled(k) ? 1 : 0;
    return n;
}

}  // namespace

TEST(StorageStore, OpenRecordsSetTheBoxAndRefuseAPageOutsideTheCount) {
    const struct {
        int page, count;
        bool opened;
        int current, pages;
    } cases[] = {
        {3, 5, true, 2, 5},
        {16, 100, true, 15, 16},  // more pages than a box holds
        {1, -3, true, 0, 1},      // fewer than one
        {3, 2, false, 0, 1},      // refused: as before
        {0, 5, false, 0, 1},
    };
    StorageStore box;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.count));
        const uint32_t revision = box.Revision();
        EXPECT_EQ(box.Apply(StorageOpenRecord{c.page, 0xc8b, c.count}), c.opened);
        EXPECT_EQ(box.CurrentPage(), c.current);
        EXPECT_EQ(box.PageCount(), c.pages);
        EXPECT_EQ(box.Revision() != revision, c.opened);
    }
    EXPECT_EQ(box.BoxId(), 0xc8b);
    // An open empties the page and lets go of what was held.
    box.Apply(SlotRecord(1, 4, 209, 3, "宝石"));
    box.PickUp(4);
    ASSERT_EQ(Filled(box), 1);
    box.Apply(StorageOpenRecord{2, 0xc8b, 5});
    EXPECT_EQ(Filled(box), 0);
    EXPECT_EQ(box.Selected(), 0);
    EXPECT_FALSE(box.IsCarrying());
}

TEST(StorageStore, SlotsOfTheCurrentPageFillEmptyAndTakeTheirTexts) {
    StorageStore box;
    box.Apply(StorageOpenRecord{2, 7, 4});
    box.Apply(SlotRecord(2, 5, 209, 3, "宝石"));
    box.Apply(SlotRecord(1, 6, 209, 3, "宝石"));   // another page
    box.Apply(SlotRecord(2, 0, 209, 3, "宝石"));   // no slots 0 and 25
    box.Apply(SlotRecord(2, 25, 209, 3, "宝石"));
    EXPECT_EQ(Filled(box), 1);
    const StorageStore::Slot& slot = box.At(4);
    EXPECT_EQ(slot.number, 5);
    EXPECT_EQ(slot.pictureId, 209);
    EXPECT_EQ(slot.count, 3);
    EXPECT_EQ(slot.quality, 2);
    EXPECT_STREQ(slot.name, "宝石");
    // Descriptions by slot number; none for a number no slot holds.
    box.Apply(TextRecord(5, "镶嵌用。"));
    box.Apply(TextRecord(6, "nobody"));
    EXPECT_STREQ(slot.description, "镶嵌用。");
    // A new record for the slot forgets its text.
    box.Apply(SlotRecord(2, 5, 209, 2, "宝石"));
    EXPECT_EQ(slot.count, 2);
    EXPECT_STREQ(slot.description, "");
    // Removals for another page do nothing.
    box.Apply(StorageSlotRemovedRecord{1, 5});
    EXPECT_TRUE(box.Filled(4));
    box.Apply(StorageSlotRemovedRecord{2, 5});
    EXPECT_FALSE(box.Filled(4));
    // Turning the page empties it before the server sends it.
    box.Apply(SlotRecord(2, 1, 208, 9, "木材"));
    box.Select(1);
    box.TurnTo(3);
    EXPECT_EQ(box.CurrentPage(), 3);
    EXPECT_EQ(Filled(box), 0);
    EXPECT_EQ(box.Selected(), 0);
    box.TurnTo(4);  // past the count
    EXPECT_EQ(box.CurrentPage(), 3);
}

TEST(StorageStore, APickedUpSlotHidesUntilItIsLetGo) {
    StorageStore box;
    box.Apply(StorageOpenRecord{1, 7, 1});
    box.Apply(SlotRecord(1, 3, 209, 3, "宝石"));
    box.PickUp(3);
    EXPECT_EQ(box.Selected(), 3);
    EXPECT_EQ(box.Dragged(), 2);
    EXPECT_EQ(box.At(2).hidden, 1);
    // The server's record for the slot shows it again; the drag stays.
    box.Apply(SlotRecord(1, 3, 209, 2, "宝石"));
    EXPECT_EQ(box.At(2).hidden, 0);
    EXPECT_TRUE(box.IsCarrying());
    box.PickUp(3);
    box.ClearCarried();
    EXPECT_FALSE(box.IsCarrying());
    EXPECT_EQ(box.At(2).hidden, 0);
    // Clearing forgets the box altogether.
    box.SetOpen(true);
    box.SetTakeIndex(2);
    box.Clear();
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(box.TakeIndex(), -1);
    EXPECT_EQ(box.PageCount(), 1);
    EXPECT_EQ(Filled(box), 0);
}
