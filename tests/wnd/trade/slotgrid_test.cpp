// The item-cell grid windows hit-test and place their cells with.
#include <gtest/gtest.h>

#include "wnd/slotgrid.h"

TEST(SlotGrid, FindsTheCellUnderAPointAndNothingInTheGaps) {
    // Three columns, two rows, 40-pixel steps of which 32 take clicks.
    const SlotGrid grid{10, 20, 3, 2, 40, 40, 32, 32};
    struct Case {
        int x, y, cell;
    } cases[] = {
        {10, 20, 0},  {41, 51, 0},  {42, 20, -1},  // the gap after the first cell
        {50, 20, 1},  {90, 60, 5},  {121, 91, 5},  {130, 60, -1},  // past the last column
        {10, 100, -1},  // past the last row
        {9, 20, -1},  {10, 19, -1},  {-100, -100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(grid.CellAt(c.x, c.y), c.cell);
    }
    EXPECT_EQ(grid.Count(), 6);
    for (int cell = 0; cell < grid.Count(); ++cell) {
        int cx = 0, cy = 0;
        grid.Corner(cell, &cx, &cy);
        EXPECT_EQ(grid.CellAt(cx, cy), cell);
        EXPECT_EQ(grid.CellAt(cx + 31, cy + 31), cell);
    }
    // A grid without a step takes no clicks.
    EXPECT_EQ((SlotGrid{0, 0, 3, 2, 0, 0, 0, 0}).CellAt(5, 5), -1);
}
