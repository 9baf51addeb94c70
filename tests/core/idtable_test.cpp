/*
 * Checks IdTableFind on small tables sorted by id: a hit gives the entry's index, a miss gives
 * -(insert position) - 1, and an empty or null table answers as a miss at position 0.
 */
#include "core/idtable.h"

#include <gtest/gtest.h>

TEST(IdTableFind, FindsOrGivesTheInsertPosition) {
    const IdTableEntry entries[] = {{3, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0x7FFFFFFF, 0, 0}, {0x80000000u, 0, 0},
                                    {0xFFFFFFFFu, 0, 0}};
    const IdTable table{6, entries};
    // 15 belongs at index 2, between 10 and 20, so it gives -2 - 1 = -3. The extra 1 keeps a miss
    // at position 0 apart from a hit at index 0.
    struct Case {
        uint32_t id;
        int result;
    } cases[] = {
        {3, 0}, {10, 1}, {20, 2}, {0x7FFFFFFF, 3}, {0x80000000u, 4}, {0xFFFFFFFFu, 5},  // sorted unsigned
        {0, -1}, {4, -2}, {15, -3}, {21, -4}, {0x90000000u, -6},
    };
    for (const Case& c : cases) EXPECT_EQ(IdTableFind(c.id, &table), c.result) << c.id;
}

TEST(IdTableFind, EmptyOrMissingTableGivesMinusOne) {
    const IdTable empty{0, nullptr};
    EXPECT_EQ(IdTableFind(5, &empty), -1);
    EXPECT_EQ(IdTableFind(5, nullptr), -1);
    const IdTableEntry one[] = {{7, 1, 2}};
    const IdTable single{1, one};
    EXPECT_EQ(IdTableFind(7, &single), 0);
    EXPECT_EQ(IdTableFind(8, &single), -2);
}
