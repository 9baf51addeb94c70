// The team roster: every field of a slot moves with it, and the list ends at the first
// empty slot.
#include <gtest/gtest.h>

#include <cstring>

#include "model/teamroster.h"

TEST(TeamRoster, SlotsMoveWithAllTheirFields) {
    TeamRoster roster;
    for (int slot = 0; slot < TeamRoster::kSlots; ++slot) {
        EXPECT_EQ(roster.memberId[slot], 0);
        EXPECT_EQ(roster.displayMode[slot], 1);  // a cleared slot shows the full row
    }
    EXPECT_EQ(roster.ListedCount(), 0);
    auto fill = [&](int slot, int32_t id, const char* name) {
        roster.memberId[slot] = id;
        roster.level[slot] = id % 100;
        std::strcpy(roster.name[slot], name);
        std::strcpy(roster.petName[slot], "小狼");
        roster.petId[slot] = id + 1;
        roster.targetAngle[slot] = 90;
        roster.displayMode[slot] = 0;
    };
    fill(0, 1001, "队长");
    fill(1, 1002, "青青");
    fill(2, 1003, "小白");
    EXPECT_EQ(roster.ListedCount(), 3);
    EXPECT_EQ(roster.FindMember(1003), 2);
    EXPECT_EQ(roster.FindMember(0), -1);
    EXPECT_EQ(roster.FindMember(-5), -1);
    EXPECT_TRUE(roster.HasPetOut(1));
    EXPECT_FALSE(roster.HasPetOut(5));
    EXPECT_FALSE(roster.HasPetOut(-1));

    roster.SwapSlots(0, 2);
    EXPECT_EQ(roster.memberId[0], 1003);
    EXPECT_STREQ(roster.name[0], "小白");
    EXPECT_EQ(roster.level[2], 1);
    EXPECT_STREQ(roster.name[2], "队长");

    roster.CopySlot(1, 2);
    EXPECT_EQ(roster.memberId[1], 1001);
    EXPECT_STREQ(roster.name[1], "队长");
    EXPECT_EQ(roster.petId[1], 1002);

    roster.ClearSlot(1);
    EXPECT_EQ(roster.memberId[1], 0);
    EXPECT_STREQ(roster.name[1], "");
    EXPECT_STREQ(roster.petName[1], "");
    EXPECT_EQ(roster.targetAngle[1], 0);
    EXPECT_EQ(roster.displayMode[1], 1);
    EXPECT_EQ(roster.ListedCount(), 1);  // the list ends at the first empty slot

    // Slots outside 0..11 change nothing.
    roster.ClearSlot(12);
    roster.CopySlot(-1, 0);
    roster.CopySlot(0, 12);
    roster.SwapSlots(0, 12);
    EXPECT_EQ(roster.memberId[0], 1003);
    roster.Clear();
    EXPECT_EQ(roster.memberId[0], 0);
    EXPECT_EQ(roster.memberId[2], 0);
}
