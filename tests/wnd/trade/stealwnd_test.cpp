// The steal window: the turning figure, the cast on a filled grid cell and the right
// clicks, and the descriptions the tooltip shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"
#include "wnd/trade/stealwnd.h"

namespace {

constexpr int32_t kTarget = 5900;

class Steal : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        SentCommandLines().clear();
        ForgetShown();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        g_WindowDrag = WindowDragState();
    }
    StealWnd& Window() { return window_; }
    bool Target(const std::string& words) {
        window_.ApplyTarget({kTarget, words});
        return true;
    }
    bool Item(int code, int32_t picture, int count, const std::string& name, const std::string& text) {
        StealItemRecord item;
        item.cell = StealWnd::CellOfCode(code);
        item.pictureId = picture;
        item.count = count;
        item.spare = -2;
        name.copy(item.name, sizeof item.name - 1);
        text.copy(item.description, sizeof item.description - 1);
        window_.ApplyItem(item);
        return true;
    }
    PackedPoint At(int wx, int wy) { return MakePackedPoint(Window().x + wx, Window().y + wy); }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestWindowContext parts_;
    StealWnd window_{parts_.context};
};

}  // namespace

TEST_F(Steal, TheFigureTurnsAndAClickCastsOnAFilledGridCell) {
    StealWnd& w = Window();
    w.Show(true);
    const int first = w.figure.direction;
    EXPECT_EQ(first, 1);
    ImageButton* left = w.TurnLeftButton();
    ASSERT_NE(left, nullptr);
    const PackedPoint onLeft = At(left->rect.x + 2, left->rect.y + 2);
    w.OnLButtonDown(0, onLeft);
    EXPECT_EQ(w.figure.direction, 2);
    for (int i = 1; i < 8; ++i) w.OnLButtonDown(0, onLeft);
    EXPECT_EQ(w.figure.direction, first);
    w.TurnLeft();
    EXPECT_EQ(w.figure.direction, 0);
    w.TurnLeft();
    EXPECT_EQ(w.figure.direction, 7);

    ASSERT_TRUE(Target("Abc\n"));
    // (20, 300) is column 0, row 2: cell number 13. Empty: nothing goes, but it is marked.
    EXPECT_EQ(StealWnd::CellNumberAt(20, 300), 13);
    EXPECT_EQ(w.OnLButtonDown(0, At(20, 300)), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(w.hoveredCell, 13);
    ASSERT_TRUE(Item(13, 208, 20, "木材", "结实的木材。"));
    w.OnLButtonDown(0, At(20, 300));
    EXPECT_EQ(Sent(), std::vector<std::string>{"pf 3632 5900 13\r\n"});
    // The grid's edges; a side slot takes no click (it drags the window).
    EXPECT_EQ(StealWnd::CellNumberAt(18, 224), 1);
    EXPECT_EQ(StealWnd::CellNumberAt(233, 375), 24);
    EXPECT_EQ(StealWnd::CellNumberAt(234, 375), 0);
    EXPECT_EQ(StealWnd::CellNumberAt(18, 376), 0);
    ASSERT_TRUE(Item(77 + 24, 210, 1, "青铜剑", "青铜铸成的剑。"));
    w.OnLButtonDown(0, At(20, 40));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_WindowDrag.window, &w);

    // Right clicks: in the grid nothing, on a side slot or elsewhere the window hides.
    w.OnRButtonDown(0, At(20, 300));
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, At(5, 5));
    EXPECT_FALSE(w.IsVisible());
    // Hidden, it keeps what it holds.
    EXPECT_EQ(w.cells[12].number, 13);
}

TEST_F(Steal, TheTooltipShowsTheServersDescriptions) {
    StealWnd& w = Window();
    w.Show(true);
    ASSERT_TRUE(Target("Abc\n"));
    ASSERT_TRUE(Item(13, 208, 20, "木材", "结实的木材。"));
    ASSERT_TRUE(Item(77 + 24, 210, 1, "青铜剑", "青铜铸成的剑。"));
        w.OnMouseMove(0, At(20, 300));
    EXPECT_EQ(parts_.tooltip->subject, 13);
    EXPECT_EQ(w.hoveredCell, 13);
    TooltipContent content;
    ASSERT_EQ(w.TooltipFor(13, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "结实的木材。");
    int sx, sy;
    StealWnd::SideSlotCorner(0, &sx, &sy);
    w.OnMouseMove(0, At(sx + 5, sy + 5));
    EXPECT_EQ(parts_.tooltip->subject, 25);
    ASSERT_EQ(w.TooltipFor(25, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "青铜铸成的剑。");
    EXPECT_EQ(w.TooltipFor(14, &content), TooltipAnswer::None);
    EXPECT_TRUE(Sent().empty()) << "the window asks for no descriptions";
}

// The grid's cells touch: every point of the 6 × 4 block takes a cell, the first column
// past it none; the side slots take 40 × 40 pixels from their corners, 36 apart, the
// upper slot taking the rows two share.
TEST(StealCells, GridCellsAndSideSlotsTakeTheirPointsToTheEdges) {
    const struct {
        int wx, wy, cell, side;
    } cases[] = {{18, 224, 1, -1},  {53, 261, 1, -1},   {54, 224, 2, -1},  {233, 375, 24, -1},
                 {234, 224, 0, -1}, {17, 224, 0, -1},   {18, 376, 0, -1},  {18, 37, 0, 0},
                 {57, 76, 0, 0},    {58, 37, 0, -1},    {18, 73, 0, 0},    {18, 77, 0, 1},    {201, 145, 0, 6},
                 {240, 184, 0, 7},  {241, 184, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wx) + "," + std::to_string(c.wy));
        EXPECT_EQ(StealWnd::CellNumberAt(c.wx, c.wy), c.cell);
        EXPECT_EQ(StealWnd::SideSlotAt(c.wx, c.wy), c.side);
    }
    int sx = 0, sy = 0;
    StealWnd::SideSlotCorner(5, &sx, &sy);
    EXPECT_EQ(sx, 201);
    EXPECT_EQ(sy, 73);
}
