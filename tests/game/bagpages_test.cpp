// The bag-page value split into its four pages, as the item and repair windows read it.
#include <gtest/gtest.h>

#include <climits>

#include "game/bagpages.h"

TEST(BagPageFlags, SplitsIntoFourPagesAndMarksTheCells) {
    struct Case {
        int32_t flags;
        int32_t pages[BagPageFlags::kPages];
        int firstMarked[BagPageFlags::kPages];  // the first marked cell of 24; 24 none, 0 all
    } cases[] = {
        {612, {12, 6, 0, 0}, {12, 6, 24, 24}},
        {3, {3, 0, 0, 0}, {0, 24, 24, 24}},
        {10101, {1, 1, 1, 0}, {0, 0, 0, 24}},
        {5, {5, 0, 0, 0}, {5, 24, 24, 24}},
        {0, {0, 0, 0, 0}, {24, 24, 24, 24}},
        {99999999, {99, 99, 99, 99}, {24, 24, 24, 24}},
        // Division truncates toward zero on the signed value: every field of a negative
        // value is negative or 0, and a negative page has all its cells marked.
        {-612, {-12, -6, 0, 0}, {0, 0, 24, 24}},
        {INT32_MIN, {-48, -36, -48, -47}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const BagPageFlags split = BagPageFlags::Split(c.flags);
        for (int page = 0; page < BagPageFlags::kPages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(split.Page(page), c.pages[page]);
            EXPECT_EQ(split.HasTab(page), c.pages[page] != 0);
            int first = 24;
            for (int cell = 23; cell >= 0; --cell)
                if (split.CellMarked(page, cell)) first = cell;
            EXPECT_EQ(first, c.firstMarked[page]);
            // Marks run from the first marked cell to the page's end.
            for (int cell = first; cell < 24; ++cell) EXPECT_TRUE(split.CellMarked(page, cell));
        }
        EXPECT_EQ(split.Page(-1), 0);
        EXPECT_EQ(split.Page(4), 0);
    }
}
