// The list controls: rows and selection, clicks that may only select shown rows,
// scrolling, geometry, colour codes in cells, grids and icon lists, and a bounded random
// run of list operations.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "ui/gamewindow.h"
#include "ui/listctrl.h"
#include "ui/textpainter.h"
#include "uifixture.h"

namespace {

// One recorded callback. The recorders fill it by position, so kind must stay before value.
struct ListCtrlCall {
    int kind, value;
};

// Stands in for the owning window and records each list callback, so tests can check how often the
// list reported and with what.
class ListWnd : public GameWindowBase {
public:
    ListWnd() : GameWindowBase(0, 0, 800, 600) {}
    void OnList(int kind, int value) { calls.push_back({kind, value}); }
    std::vector<ListCtrlCall> calls;
};

// The same recorder on the parent node's side. A list can report to both, and the click test
// compares the two.
struct ParentNode : Control {
    ParentNode() : Control(nullptr, 0, 0, 800, 600, 0, nullptr) {}
    int Draw(WCanvas*, int, int) override { return 0; }
    void OnList(int kind, int value) { calls.push_back({kind, value}); }
    std::vector<ListCtrlCall> calls;
};


// A list at (0, 0) of the window, 100 x h, with n rows "r0" .. .
std::unique_ptr<ListCtrl> MakeList(ListWnd* wnd, int h, int n, ControlNode* parent = nullptr) {
    // Rows are appended in order, so row i holds "r" and i, which lets a test recognise a row by
    // its text after it has moved. The list calls back into the window, so tests declare the
    // window first and it is destroyed last.
    auto list = std::make_unique<ListCtrl>(wnd, 0, 0, 100, h, parent, 0);
    for (int i = 0; i < n; ++i) list->AddRow(("r" + std::to_string(i)).c_str());
    return list;
}

// Draws each glyph as a solid box of full height, so a test can read a colour at a known pixel
// without depending on letter shapes. The box is one pixel narrower than the advance, which leaves
// a gap between neighbours.
class ListCtrlBoxFont : public WFont {
public:
    explicit ListCtrlBoxFont(int height) { CreateBlank(height, 0, false, 1024); }

protected:
    void RenderGlyph(uint32_t, WGlyph& g) override {
        // The advance has to be set before this runs; the box width is taken from it.
        g.width = g.advance - 1;
        g.height = GetHeight();
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 255);
    }
};

}  // namespace

TEST(ListCtrlTest, VisibleRowsFollowHeightMarginAndRowHeight) {
    ListWnd wnd;
    auto list = MakeList(&wnd, 140, 0);
    EXPECT_EQ(ListCtrl::SharedFontHeight(), 12);
    EXPECT_EQ(list->GetRowHeight(), 14);
    // Only whole rows count: 140 / 14 = 10.
    EXPECT_EQ(list->GetVisibleRows(), 10);
    list->SetMargin(5);
    // Ten rows of 14 need all 140 pixels, so even a margin of 5 costs a whole row.
    EXPECT_EQ(list->GetVisibleRows(), 9);
    list->SetMargin(500);  // clamped to the height - 1
    EXPECT_EQ(list->GetMargin(), 139);
    EXPECT_EQ(list->GetVisibleRows(), 0);
    list->SetMargin(0);
    list->SetRowHeight(5);  // below the font height
    EXPECT_EQ(list->GetRowHeight(), 12);
    // The row height was raised to the font's 12, and 140 / 12 gives 11 whole rows with 8 pixels
    // over.
    EXPECT_EQ(list->GetVisibleRows(), 11);
    list->SetRowHeight(14);
    list->SetVisibleRows(4);
    // Here the dependency runs the other way: asking for 4 rows sets the height to 4 * 14 = 56.
    EXPECT_EQ(list->rect.height, 56);
    list->SetHeight(-3);
    EXPECT_EQ(list->rect.height, 0);
    EXPECT_EQ(list->GetVisibleRows(), 0);
}

// Only a row that is on screen and exists may become the selection: points in the top
// margin, in the part row below the last whole row and below the last row keep the old
// selection, but the click still reports it.
TEST(ListCtrlTest, ClicksSelectOnlyShownRows) {
    // The result tells whether the click was taken, apart from whether it selected anything: a
    // click inside the list but on no row returns 1 and leaves the selection alone.
    struct Case {
        const char* what;
        int height, rows, margin, top, py, selectedBefore, selectedAfter, result;
    };
    // The row comes from the y position divided by 14, plus the top row: y 31 gives row 2, and y 3
    // with top row 5 gives row 5. The scrolled margin case matters because y 5 lies 15 pixels
    // above the first row; a plain division gives -1, and 6 - 1 = 5 would name a row that exists
    // but is scrolled out of view. At height 145 the ten whole rows end at 140, so y 142 falls in
    // the part row.
    const Case cases[] = {
        {"third row", 140, 20, 0, 0, 2 * 14 + 3, -1, 2, 1},
        {"scrolled", 140, 20, 0, 5, 3, -1, 5, 1},
        {"below the last row", 140, 3, 0, 0, 100, 1, 1, 1},
        {"part row under the last whole one", 145, 20, 0, 0, 142, 4, 4, 1},
        {"in a top margin wider than a row", 140, 20, 20, 0, 2, -1, -1, 1},
        {"in the top margin of a scrolled list", 140, 20, 20, 6, 5, 8, 8, 1},
        {"in the bottom margin", 140, 20, 20, 0, 138, 3, 3, 1},
        {"outside", 140, 20, 0, 0, 141, 2, 2, 0},
    };
    for (const Case& c : cases) {
        // A new window and parent for each case, so the call counts below belong to this one
        // click.
        ListWnd wnd;
        ParentNode parent;
        auto list = MakeList(&wnd, c.height, c.rows, &parent);
        list->SetOwnerCallback(WindowThunk<ListWnd, &ListWnd::OnList>, 0);
        list->SetParentCallback(NodeThunk<ParentNode, &ParentNode::OnList>);
        // The margin comes before the top row because it changes how many rows are visible, and
        // that number limits how far the list can scroll.
        list->SetMargin(c.margin);
        list->SetTopRow(c.top);
        list->SetSelectedRow(c.selectedBefore);
        EXPECT_EQ(list->OnLButtonDown(0, P(10, c.py)), c.result) << c.what;
        EXPECT_EQ(list->GetSelectedRow(), c.selectedAfter) << c.what;
        if (c.result) {
            ASSERT_EQ(wnd.calls.size(), 1u) << c.what;
            EXPECT_EQ(wnd.calls[0].kind, kListClick);
            // The value reported is the selection after the click, not the row under the pointer.
            // A click below the last row with row 1 selected therefore reports 1.
            EXPECT_EQ(wnd.calls[0].value, c.selectedAfter) << c.what;
            ASSERT_EQ(parent.calls.size(), 1u) << c.what;
            EXPECT_EQ(parent.calls[0].value, c.selectedAfter) << c.what;
        } else {
            EXPECT_TRUE(wnd.calls.empty()) << c.what;
        }
        const int selected = list->GetSelectedRow();
        // The selection may be off screen only if it was already there before the click, since
        // scrolling does not clear it. A selection made by this click has to lie among the shown
        // rows.
        EXPECT_TRUE(selected == -1 || (selected >= list->GetTopRow() &&
                                       selected < list->GetTopRow() + list->GetVisibleRows()) ||
                    selected == c.selectedBefore)
            << c.what;
    }
}

TEST(ListCtrlTest, HoverAndNotifyReportTheirKinds) {
    ListWnd wnd;
    auto list = MakeList(&wnd, 140, 3);
    list->SetOwnerCallback(WindowThunk<ListWnd, &ListWnd::OnList>, 0);
    // Row 1 covers y 14 to 27, so y 15 is just inside it.
    EXPECT_EQ(list->OnMouseMove(0, P(10, 15)), 1);
    EXPECT_EQ(list->GetHoveredRow(), 1);
    // The move is still taken and reported although no row is there; the report carries -1, which
    // tells the owner that the hover has ended.
    EXPECT_EQ(list->OnMouseMove(0, P(10, 100)), 1);  // below the last row
    EXPECT_EQ(list->GetHoveredRow(), -1);
    // A notify selects the row as well: y 30 is in row 2, and the selection follows without a
    // click before it.
    EXPECT_EQ(list->NotifyAt(0, P(10, 30)), 1);
    EXPECT_EQ(list->GetSelectedRow(), 2);
    ASSERT_EQ(wnd.calls.size(), 3u);
    EXPECT_EQ(wnd.calls[0].kind, kListHover);
    EXPECT_EQ(wnd.calls[1].value, -1);
    EXPECT_EQ(wnd.calls[2].kind, kListNotify);
    EXPECT_EQ(wnd.calls[2].value, 2);
    // A list that is not shown takes nothing.
    list->SetShown(false);
    EXPECT_EQ(list->ClickAt(0, P(10, 5)), 0);
    EXPECT_EQ(list->HoverAt(0, P(10, 5)), 0);
}

TEST(ListCtrlTest, RemovingAndInsertingRowsMoveTheSelection) {
    struct Case {
        const char* what;
        int selected;
        bool insert;
        int row;
        // The selection is expected to stay with its row, not with its number: removing row 1
        // moves a selection of 3 to 2, and inserting at row 2 moves a selection of 2 to 3. Only
        // removing the selected row itself clears it.
        int after;
        int count;
    };
    const Case cases[] = {
        {"remove the selected row", 3, false, 3, -1, 4},
        {"remove a row above", 3, false, 1, 2, 4},
        {"remove a row below", 3, false, 4, 3, 4},
        {"remove a bad row", 3, false, 9, 3, 5},
        {"insert at the selected row", 2, true, 2, 3, 6},
        {"insert above", 2, true, 0, 3, 6},
        {"insert below", 2, true, 4, 2, 6},
        {"insert out of range appends", 2, true, 77, 2, 6},
    };
    for (const Case& c : cases) {
        ListWnd wnd;
        auto list = MakeList(&wnd, 140, 5);
        list->SetSelectedRow(c.selected);
        // Taken before the change and compared afterwards at the new index, which proves that the
        // selection still names the same row and not merely a plausible number.
        const std::string text = c.selected >= 0 ? list->GetCellText(c.selected, 0) : "";
        if (c.insert)
            list->InsertRow("new", c.row);
        else
            EXPECT_EQ(list->RemoveRow(c.row), c.row < 5) << c.what;
        EXPECT_EQ(list->GetRowCount(), c.count) << c.what;
        EXPECT_EQ(list->GetSelectedRow(), c.after) << c.what;
        if (c.after >= 0) {
            EXPECT_EQ(list->GetCellText(c.after, 0), text) << c.what;
        }
    }
    ListWnd wnd;
    auto list = MakeList(&wnd, 140, 40);  // beyond the first 32 entries
    EXPECT_STREQ(list->GetCellText(39, 0), "r39");
    list->SetSelectedRow(39);
    list->RemoveRow(39);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    list->SetSelectedRow(38);
    list->SetTopRow(30);
    // Clear returns how many rows it removed: 40 were added and one was taken out above. It also
    // resets the selection and the top row, which would otherwise point at rows that are gone.
    EXPECT_EQ(list->Clear(), 39);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(list->GetTopRow(), 0);
}

TEST(ListCtrlTest, ScrollingStaysWithinTheRows) {
    ListWnd wnd;
    auto list = MakeList(&wnd, 140, 20);
    // The steps run on one list, each starting from the top row the one before left. The highest
    // top row is 20 rows less 10 visible, so a page down from 1 stops at 10 instead of 11. The
    // lambdas capture nothing, which is what lets them convert to plain function pointers.
    struct Step {
        void (*op)(ListCtrl&);
        int top;
    };
    const Step steps[] = {
        {[](ListCtrl& l) { l.SetTopRow(100); }, 10}, {[](ListCtrl& l) { l.ScrollDown(); }, 10},
        {[](ListCtrl& l) { l.PageUp(); }, 0},        {[](ListCtrl& l) { l.ScrollUp(); }, 0},
        {[](ListCtrl& l) { l.ScrollDown(); }, 1},    {[](ListCtrl& l) { l.PageDown(); }, 10},
        {[](ListCtrl& l) { l.SetTopRow(-4); }, 0},
    };
    for (const Step& s : steps) {
        s.op(*list);
        EXPECT_EQ(list->GetTopRow(), s.top);
    }
    auto few = MakeList(&wnd, 140, 4);
    few->SetTopRow(2);
    // Four rows fit into ten places, so there is nothing to scroll and the top row is held at 0.
    EXPECT_EQ(few->GetTopRow(), 0);
    list->SetTopRow(4);
    // The y position is counted from the top row: (6 - 4) * 14 = 28. A row that does not exist
    // gives -1.
    EXPECT_EQ(list->RowToY(6), 28);
    EXPECT_EQ(list->RowToY(20), -1);
}

TEST(ListCtrlTest, CellsColoursAndWidths) {
    ListWnd wnd;
    auto list = MakeList(&wnd, 140, 2);
    EXPECT_EQ(list->SetCellText("abc", 1, 4), 4);
    // Rows 0 and 1 and columns 0 to 4 exist, so row 2 and column 5 are refused with 0. A cell that
    // was never set reads as null, not as an empty string.
    EXPECT_EQ(list->SetCellText("x", 2, 0), 0);
    EXPECT_EQ(list->SetCellText("x", 0, 5), 0);
    EXPECT_EQ(list->GetCellText(1, 3), nullptr);
    EXPECT_EQ(list->GetCellText(-1, 0), nullptr);
    list->SetRowColor(1, 0x123456);
    EXPECT_EQ(list->GetRowColor(1), 0x123456u);
    EXPECT_EQ(list->GetRowColor(7), 0xFFFFFFu);
    list->SetCellText("abcdefghij", 0, 0);
    // Ten characters of 6 pixels each. With no rows left the answer is -1, so callers can tell an
    // empty list from a narrow one.
    EXPECT_EQ(list->GetMaxTextWidth(), 60);
    list->Clear();
    EXPECT_EQ(list->GetMaxTextWidth(), -1);
    // Columns and bars.
    EXPECT_EQ(list->SetColumnCount(9), 9);
    // The count is held at 5, while the call returns the number it was asked for; read the count
    // back to know what took effect.
    EXPECT_EQ(list->GetColumnCount(), 5);
    // A column's width is kept between 1 and the list's width of 100, and a column that does not
    // exist gives 0.
    EXPECT_EQ(list->SetColumnWidth(2, 500), 100);
    EXPECT_EQ(list->SetColumnWidth(2, -1), 1);
    EXPECT_EQ(list->SetColumnWidth(5, 10), 0);
    EXPECT_EQ(list->SetSelectionBarColor(0xFF0000, 0), 1);
    EXPECT_EQ(list->SetSelectionBarColor(0xFF0000, 3), 0);  // no bar there yet
    list->SetSelectionBarWidth(500, 2);
    // The width of 500 is cut to that of column 2, which was set to 1 just above.
    EXPECT_EQ(list->SelectionBar(2).GetW(), 1);
    EXPECT_EQ(list->HoverBar(2).GetW(), 1);
    list->SetColumnCount(1);
    list->SetLeftMargin(10);
    // The left margin is taken off the first column's bar: 100 - 10 = 90.
    EXPECT_EQ(list->SelectionBar(0).GetW(), 90);
    // Growing the width: the last column takes it and its bars follow.
    list->SetWidth(160);
    EXPECT_EQ(list->rect.width, 160);
    EXPECT_EQ(list->GetColumnWidth(0), 160);
    EXPECT_EQ(list->SelectionBar(0).GetW(), 160);
    // Shrinking by less than the last column: it gives the difference back.
    list->SetColumnCount(2);
    // The columns now fill the width exactly, 60 + 100 = 160. Shrinking to 150 takes 10 from the
    // last one and leaves 90; going on to 20 would need 130, more than it has, so that call is
    // refused as a whole.
    list->SetColumnWidth(0, 60);
    list->SetColumnWidth(1, 100);
    list->SetWidth(150);
    EXPECT_EQ(list->GetColumnWidth(1), 90);
    EXPECT_EQ(list->SelectionBar(1).GetW(), 90);
    list->SetWidth(20);  // by more than the last column: nothing changes
    EXPECT_EQ(list->rect.width, 150);
}

TEST(ListCtrlTest, SelectedRowTextIsTheComplementOfTheBar) {
    ListWnd wnd;
    auto list = MakeList(&wnd, 140, 3);
    list->SetSelectedRow(1);
    // The bar is 0x0000F0, whose blue is 30 of 31 in a 16-bit pixel. The complement has full red
    // and green and a blue of 1, so the text stays readable on the bar.
    EXPECT_EQ(list->CellPixel(1, 0), (31 << 11) | (63 << 5) | 1);
    EXPECT_EQ(list->CellPixel(0, 0), 0xFFFF);
    list->SetInvertSelected(false);
    EXPECT_EQ(list->CellPixel(1, 0), 0xFFFF);
}

TEST(ListCtrlTest, ColourCodesDrawNothingThemselves) {
    ListCtrlBoxFont font(12);
    struct Case {
        const char* what;
        // In C++ a hex escape swallows every hex digit after it, so a letter from A to F must not
        // directly follow "\x1b" in these strings.
        std::string text;
        int glyphs;      // glyphs drawn (6 px each)
        uint16_t first;  // colour of the first glyph
    };
    const uint16_t white = 0xFFFF, red = 0xF800;
    // The row colour is white and the start colour 0x001F, so the two ways back can be told apart:
    // ESC N gives 0x001F, a code ending in 0 gives white. A broken code loses only what was
    // recognised: after "ESC [" the characters "3xmA" are drawn as four glyphs. A lead byte
    // without its second byte still takes one 6-pixel cell.
    const Case cases[] = {
        {"bright red", "\x1b[1;31mA", 1, red},
        {"lone ESC at the end", "A\x1b", 1, white},
        {"ESC N back to the start colour", "\x1bR\x1bNA", 1, 0x001F},
        {"dim code with a letter for N: ESC [ alone is the code", "\x1b[3xmA", 4, white},
        {"back to the row colour", "\x1b[1;31m\x1b[2;37;0mA", 1, white},
        {"unknown letter skipped", "\x1bqAB", 2, white},
        {"lead byte at the end", "A\xB0", 2, white},
    };
    for (const Case& c : cases) {
        WCanvas canvas(200, 20);
        const int end = DrawListText(&canvas, &font, c.text.c_str(), 10, 2, white, 0x001F);
        canvas.EndFrame();
        // The return value is the x position after the last glyph. It shows that codes take no
        // width, and the pixel read at that position shows that nothing was drawn past the end.
        EXPECT_EQ(end, 10 + 6 * c.glyphs) << c.what;
        EXPECT_EQ(canvas.GetPixel(10, 5), c.first) << c.what;
        EXPECT_EQ(canvas.GetPixel(10 + 6 * c.glyphs, 5), 0) << c.what;
    }
    // A text far wider than the canvas ends at its right edge: the glyph that reaches it
    // is the last drawn.
    WCanvas canvas(200, 20);
    const std::string wide(60000, 'A');
    // Glyph 32 starts at 196 and reaches 202, past the edge at 200, so drawing stops there instead
    // of walking through all 60000 characters.
    EXPECT_EQ(DrawListText(&canvas, &font, wide.c_str(), 10, 2, white, white), 10 + 6 * 32);
    canvas.EndFrame();
    EXPECT_EQ(canvas.GetPixel(196, 5), white);
}

TEST(ListCtrlTest, DrawPutsBarsBehindTheTextAndTheBackgroundLast) {
    uitest::GameFolder game;
    game.WritePack("menu/t.dat", {{"menu/t/back.tcb", uitest::Tcb(120, 70, 0x0400)}});
    game.Register("menu/t.dat");
    ListWnd wnd;
    // The window is moved off the origin so that the pixel checks also prove that the list draws
    // relative to its window.
    wnd.x = 30;
    wnd.y = 20;
    auto list = MakeList(&wnd, 140, 8);
    // The picture sets the list's size, and the result is the number of visible rows: 70 / 14 = 5.
    EXPECT_EQ(list->LoadBackground("menu/t/back.tcb"), 5);
    EXPECT_EQ(list->rect.width, 120);
    EXPECT_EQ(list->rect.height, 70);
    list->SetSelectedRow(2);
    WCanvas canvas(300, 200);
    EXPECT_EQ(list->Paint(&canvas), 1);
    canvas.EndFrame();
    const uint16_t bar = PainterPixel(0x0000F0);
    // Column 119 is the last of the 120, far from the short row text, so the pixel shows the bar
    // alone; y 29 is in the selected row 2.
    EXPECT_EQ(canvas.GetPixel(30 + 119, 20 + 2 * 14 + 1), bar);      // the selection bar's far end
    EXPECT_EQ(canvas.GetPixel(30 + 119, 20 + 1), 0x0400);            // background elsewhere
    // The size from the first picture stays, so the result is still 5 although the background is
    // now null.
    EXPECT_EQ(list->LoadBackground("menu/t/none.tcb"), 5);           // a failed load keeps no picture
    EXPECT_EQ(list->GetBackground(), nullptr);
}

TEST(GridListCtrlTest, CellsFillRowsLeftToRight) {
    ListWnd wnd;
    // Three columns with gaps of 10 between columns and 4 between rows. Rows therefore repeat
    // every 14 + 4 = 18 pixels, and columns every 95 + 10 = 105.
    GridListCtrl grid(&wnd, 0, 0, 300, 100, 3, 10, 4);
    grid.SetOwnerCallback(WindowThunk<ListWnd, &ListWnd::OnList>, 0);
    // The fourth cell no longer fits into the first row and opens a second one, whose other two
    // cells stay null.
    for (const char* t : {"a", "b", "c", "d"}) grid.AddCell(t);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_STREQ(grid.GetCellText(0, 2), "c");
    EXPECT_STREQ(grid.GetCellText(1, 0), "d");
    EXPECT_EQ(grid.GetCellText(1, 1), nullptr);
    EXPECT_EQ(grid.GetColumnWidth(0), 300 / 3 - 5);
    EXPECT_EQ(grid.GetVisibleRows(), 100 / 18);
    // Cell (1, 1) is at x 105..200, y 18..32; the gaps between cells take nothing.
    EXPECT_EQ(grid.ClickAt(0, P(110, 20)), 1);
    EXPECT_EQ(grid.GetSelectedRow(), 1);
    EXPECT_EQ(grid.GetSelectedColumn(), 1);
    ASSERT_EQ(wnd.calls.size(), 1u);
    // The owner gets one flat number, column + columns * row, here 4, and must divide by the
    // column count to get the cell back.
    EXPECT_EQ(wnd.calls[0].value, 1 + 3 * 1);
    EXPECT_EQ(grid.ClickAt(0, P(100, 20)), 0);  // in the column gap
    EXPECT_EQ(grid.HoverAt(0, P(5, 5)), 1);
    EXPECT_EQ(grid.GetHoveredColumn(), 0);
    // Returning 0 does not mean that nothing changed: y 16 is between the rows at 14 and 18, and
    // the old hover is dropped.
    EXPECT_EQ(grid.HoverAt(0, P(5, 16)), 0);  // in the row gap: hover cleared
    EXPECT_EQ(grid.GetHoveredRow(), -1);
    EXPECT_EQ(grid.SetCellColor(0, 1, 0xFF0000), 1);
    EXPECT_EQ(grid.GetCellColor(0, 1), 0xFF0000u);
    EXPECT_EQ(grid.GetCellColor(9, 1), 0xFFFFFFu);
    EXPECT_EQ(grid.CellPixel(1, 1), (31 << 11) | (63 << 5) | 1);  // only the selected cell inverts
    EXPECT_EQ(grid.CellPixel(1, 0), 0xFFFF);
    // The new row goes in at 0 with its text in column 2 and its other cells null. The selected
    // row moves down from 1 to 2.
    grid.InsertRowAt("z", 0, 2);
    EXPECT_STREQ(grid.GetCellText(0, 2), "z");
    EXPECT_EQ(grid.GetCellText(0, 0), nullptr);
    EXPECT_EQ(grid.GetSelectedRow(), 2);
    WCanvas canvas(400, 200);
    // Painting here also has to cope with null cells, as both the first and the last row have
    // them.
    EXPECT_EQ(grid.Paint(&canvas), 1);
}

TEST(IconListCtrlTest, IconsAnimateOncePerDraw) {
    uitest::GameFolder game;
    game.WritePack("menu/t.dat", {{"menu/t/icon.tca", uitest::Tca(3, 16, 12, 0x07E0)},
                                  {"menu/t/empty.tca", uitest::Tca(0, 16, 12, 0x07E0)}});
    game.Register("menu/t.dat");
    ListWnd wnd;
    IconListCtrl list(&wnd, 0, 0, 120, 70, nullptr, 0);
    EXPECT_EQ(list.AddIcon("menu/t/icon.tca"), 0);
    // An animation without frames is refused with -1 and takes no index, so the count stays at 1.
    EXPECT_EQ(list.AddIcon("menu/t/empty.tca"), -1);
    EXPECT_EQ(list.Icons().Count(), 1);
    // The left margin has grown to the icon's width of 16, which keeps the row text clear of it.
    EXPECT_EQ(list.GetLeftMargin(), 16);
    list.AddRow("friend");
    list.SetRowIcon(0, 0);
    list.SetRowIcon(0, 4);  // not an icon: ignored
    // The bad index 4 left the earlier icon in place. A row that does not exist reads as -1, the
    // same as a row without an icon.
    EXPECT_EQ(list.GetRowIcon(0), 0);
    EXPECT_EQ(list.GetRowIcon(3), -1);
    WCanvas canvas(200, 100);
    for (int i = 0; i < 4; ++i) list.Paint(&canvas);
    // Each paint advances the icon by one frame, and it wraps: 4 mod 3 = 1.
    EXPECT_EQ(list.Icons().Get(0)->tick, 1);  // 4 draws over 3 frames
    list.ClearRowIcon(0);
    EXPECT_EQ(list.GetRowIcon(0), -1);
}

// Random operations on a list: the selection always names an existing row, a click never
// selects a row off screen, and drawing stays inside the rows (AddressSanitizer in CI).
TEST(ListCtrlTest, RandomOperationsKeepTheSelectionOnRealRows) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(20261212);
    ListWnd wnd;
    for (int round = 0; round < 20; ++round) {
        auto list = MakeList(&wnd, 40 + static_cast<int>(rng() % 200), static_cast<int>(rng() % 50));
        WCanvas canvas(200, 300);
        for (int step = 0; step < 300; ++step) {
            const int n = list->GetRowCount();
            // Runs from -10 to 69, so the calls below get negative rows, real ones and ones past
            // the end.
            const int any = static_cast<int>(rng() % 80) - 10;
            const int before = list->GetSelectedRow();
            switch (rng() % 12) {
                case 0: list->AddRow("row"); break;
                case 1: list->InsertRow("ins", any); break;
                case 2: list->RemoveRow(any); break;
                case 3:
                    // Clearing is made rarer than the other operations so that lists have time to
                    // grow and scroll.
                    if (rng() % 8 == 0) list->Clear();
                    break;
                case 4: list->SetTopRow(any); break;
                case 5: {
                    const int py = static_cast<int>(rng() % 320) - 10;
                    // The x position goes up to 119 while the list is 100 wide, and y starts at
                    // -10, so some clicks miss the list.
                    list->ClickAt(0, P(static_cast<int>(rng() % 120), py));
                    const int s = list->GetSelectedRow();
                    // Only a changed selection must be on screen; an unchanged one may have been
                    // scrolled away by an earlier step.
                    if (s != before) {
                        EXPECT_GE(s, list->GetTopRow());
                        EXPECT_LT(s, list->GetTopRow() + list->GetVisibleRows());
                    }
                    break;
                }
                case 6: list->HoverAt(0, P(10, static_cast<int>(rng() % 300))); break;
                case 7: list->SetMargin(any); break;
                // Gives heights from -30 to 207, so the list also shrinks to nothing while rows
                // and a selection remain.
                case 8: list->SetHeight(any * 3); break;
                // The text ends in the middle of a colour code, so a later paint must stop at the
                // terminator. The column runs from -1 to 5, one past each end of the valid range.
                case 9: list->SetCellText("\x1b[1;3", any, static_cast<int>(rng() % 7) - 1); break;
                case 10: list->SetColumnCount(static_cast<int>(rng() % 7)); break;
                default: list->Paint(&canvas); break;
            }
            EXPECT_GE(list->GetSelectedRow(), -1);
            EXPECT_LT(list->GetSelectedRow(), list->GetRowCount());
            // No single step may add more than one row.
            EXPECT_LE(list->GetRowCount(), n + 1);
        }
    }
}
