// The paged list's arithmetic: the first row shown, page turns, the selection and the row
// under a point, as the teacher's family list uses them.
#include <gtest/gtest.h>

#include "wnd/pagedlist.h"

namespace {

TEST(PagedList, PagesStayInsideTheRows) {
    PagedList list(7, 80, 20);
    EXPECT_EQ(list.VisibleEnd(), 0);
    list.SetCount(13);
    EXPECT_EQ(list.Top(), 0);
    EXPECT_EQ(list.VisibleEnd(), 7);
    list.TurnPage(1);
    EXPECT_EQ(list.Top(), 6) << "the last page is full: rows 6 to 12";
    EXPECT_EQ(list.VisibleEnd(), 13);
    list.TurnPage(1);
    EXPECT_EQ(list.Top(), 6);
    list.TurnPage(-5);
    EXPECT_EQ(list.Top(), 0);
    // A scroll bar may show the last rows alone; the first row shown stays in the list.
    list.SetTop(12);
    EXPECT_EQ(list.VisibleEnd(), 13);
    list.SetTop(40);
    EXPECT_EQ(list.Top(), 12);
    list.TurnPage(1);
    EXPECT_EQ(list.Top(), 12) << "a page turn does not move back from past the last full page";
    list.SetCount(5);
    EXPECT_EQ(list.Top(), 4);
    list.TurnPage(-1);
    EXPECT_EQ(list.Top(), 0);
    list.SetCount(-3);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PagedList, TheRowUnderAPointAndTheSelection) {
    PagedList list(7, 80, 20);
    list.SetCount(10);
    list.SetTop(3);
    struct Case {
        int y, row;
    } cases[] = {{79, -1}, {80, 3}, {99, 3}, {100, 4}, {199, 8}, {200, 9}, {219, 9}, {220, -1}};
    for (const Case& c : cases) EXPECT_EQ(list.RowAt(c.y), c.row) << c.y;
    EXPECT_EQ(list.RowY(4), 100);
    list.SetCount(8);
    EXPECT_EQ(list.RowAt(219), -1) << "past the last row";
    EXPECT_EQ(list.RowAt(179), 7);

    EXPECT_FALSE(list.Select(8));
    EXPECT_FALSE(list.HasSelection());
    EXPECT_TRUE(list.Select(7));
    EXPECT_EQ(list.Selected(), 7);
    list.SetCount(7);
    EXPECT_EQ(list.Selected(), -1) << "a selected row that goes is no longer selected";
    list.Select(2);
    list.Clear();
    EXPECT_EQ(list.Selected(), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Top(), 0);
}

}  // namespace
