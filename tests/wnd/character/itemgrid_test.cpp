// The item grid windows draw their cells with: which cell takes a point, and what a cell
// shows where its style puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "ui/cursorstate.h"
#include "ui/uifixture.h"
#include "wnd/itemgrid.h"

namespace {

void LoadSolid(TcbImage& icon, int w, int h, uint16_t colour) {
    const std::string data = uitest::Tcb(w, h, colour);
    ASSERT_EQ(icon.LoadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
}

int CountColour(WCanvas& canvas, int left, int top, int right, int bottom, uint16_t colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += canvas.GetPixel(x, y) == colour ? 1 : 0;
    return n;
}

}  // namespace

TEST(ItemGrid, CellsAtCornersTakeTheirReachAndRegularGridsTheirCells) {
    const ItemGrid loose({{20, 90}, {215, 90}, {60, 90}}, 41, 41);
    struct Case {
        int x, y, cell;
    } cases[] = {
        {20, 90, 0},  {60, 130, 0},  // the third overlaps the first's reach: the first listed wins
        {61, 130, 2}, {100, 130, 2}, {100, 131, -1}, {101, 90, -1}, {255, 130, 1}, {256, 130, -1}, {19, 90, -1}, {20, 89, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(loose.CellAt(c.x, c.y), c.cell);
    }
    EXPECT_EQ(loose.Count(), 3);
    EXPECT_EQ(loose.CornerOf(1).x, 215);
    EXPECT_EQ(loose.CornerOf(7).x, 0);  // past the list: no cell, the origin

    const ItemGrid regular(SlotGrid{13, 72, 6, 4, 38, 38, 32, 32});
    EXPECT_EQ(regular.Count(), 24);
    EXPECT_EQ(regular.CellAt(13 + 38 * 5, 72 + 38 * 3), 23);
    EXPECT_EQ(regular.CellAt(13 + 33, 72), -1);  // the gap
    EXPECT_EQ(regular.CornerOf(7).x, 13 + 38);
    EXPECT_EQ(regular.CornerOf(7).y, 72 + 38);
}

// A grid whose pictures lie wider apart than the cells that take them: the cells are
// pressed on their own pitch, touching, inside the bounds only; the corners keep the
// drawn pitch.
TEST(ItemGrid, PressesFollowTheirOwnPitchInsideTheBounds) {
    const ItemGrid grid(SlotGrid{13, 74, 6, 4, 38, 38, 37, 37}, SlotGrid{13, 74, 6, 4, 37, 37, 37, 37},
                        ItemGrid::Area{13, 74, 220, 146});
    struct Case {
        int x, y, cell;
    } cases[] = {
        {13, 74, 0},   {49, 110, 0},  {50, 74, 1},   {50, 111, 7},  // the 37-pixel borders
        {232, 219, 23}, {198, 185, 23}, {197, 184, 16},
        {233, 100, -1}, {100, 220, -1}, {12, 100, -1}, {100, 73, -1},  // cut at the bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(grid.CellAt(c.x, c.y), c.cell);
    }
    EXPECT_EQ(grid.Count(), 24);
    EXPECT_EQ(grid.CornerOf(7).x, 13 + 38);
    EXPECT_EQ(grid.CornerOf(23).y, 74 + 38 * 3);

    // Bounds wider than the press cells take nothing past the last cell.
    const ItemGrid small(SlotGrid{0, 0, 2, 1, 40, 40, 30, 30}, SlotGrid{0, 0, 2, 1, 30, 30, 30, 30},
                         ItemGrid::Area{0, 0, 200, 200});
    EXPECT_EQ(small.CellAt(59, 29), 1);
    EXPECT_EQ(small.CellAt(60, 10), -1);
    EXPECT_EQ(small.CellAt(10, 30), -1);
}

// Filled cells show their icon centred on the style's point and the frame over it;
// cells the window leaves empty show nothing.
TEST(ItemGrid, DrawsFilledCellsOnlyWithTheIconOnTheStylesPoint) {
    TcbImage icon, frame;
    LoadSolid(icon, 10, 8, 0xF800);
    LoadSolid(frame, 4, 4, 0x07E0);
    ItemCellStyle style;
    style.iconX = 16;
    style.iconY = 16;
    const ItemGrid grid({{0, 0}, {50, 0}, {100, 0}}, 40, 40, style);
    WCanvas canvas(200, 100);
    grid.Draw(&canvas, 30, 20, [&](int cell, ItemCellFace& face) {
        if (cell == 1) return false;
        face.icon = &icon;
        face.frame = cell == 2 ? &frame : nullptr;
        return true;
    });
    canvas.Clear(0x001F);
    for (int cell : {0, 2}) {
        SCOPED_TRACE(cell);
        const int cx = 30 + 50 * cell, cy = 20;
        // The icon's corner: the point less half its size.
        EXPECT_EQ(canvas.GetPixel(cx + 16 - 5, cy + 16 - 4), 0xF800);
        EXPECT_EQ(canvas.GetPixel(cx + 16 + 4, cy + 16 + 3), 0xF800);
        EXPECT_EQ(canvas.GetPixel(cx + 16 - 6, cy + 16), 0x001F);
        EXPECT_EQ(canvas.GetPixel(cx + 16, cy + 16 + 4), 0x001F);
    }
    EXPECT_EQ(CountColour(canvas, 80, 20, 120, 60, 0x001F), 40 * 40);
    // The frame lies at its cell's corner, over nothing of the icon's here, and only there.
    EXPECT_EQ(CountColour(canvas, 130, 20, 134, 24, 0x07E0), 16);
    EXPECT_EQ(CountColour(canvas, 0, 0, 130, 100, 0x07E0), 0);
}

// The count stands where the style says, in the style's font: a cell of the look window
// (14 px at the corner's left, 26 down) and one of the defaults (12 px at 20, 24).
TEST(ItemGrid, TheCountStandsWhereTheStyleSaysAndOnlyAboveOne) {
    AppFonts fonts;
    if (!fonts.Create(false)) GTEST_SKIP() << "no fonts";
    g_AppFonts = &fonts;
    ItemCellStyle look;
    look.countX = 0;
    look.countY = 26;
    look.countFont14 = true;
    struct Case {
        const char* what;
        ItemCellStyle style;
        int32_t count;
        int left, top;  // the count's box from the cell's corner
    };
    const Case cases[] = {
        {"the defaults", ItemCellStyle{}, 25, 20, 24},
        {"the look window", look, 25, 0, 26},
        {"a single item shows no count", ItemCellStyle{}, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemGrid grid({{10, 10}}, 40, 40, c.style);
        WCanvas canvas(100, 100);
        grid.Draw(&canvas, 0, 0, [&](int, ItemCellFace& face) {
            face.count = c.count;
            return true;
        });
        canvas.Clear(0x001F);
        const int white = CountColour(canvas, 0, 0, 100, 100, 0xFFFF);
        if (c.left < 0) {
            EXPECT_EQ(white, 0);
            continue;
        }
        EXPECT_GT(white, 0);
        EXPECT_EQ(CountColour(canvas, 10 + c.left, 10 + c.top, 10 + c.left + 20, 10 + c.top + 17, 0xFFFF), white);
    }
    g_AppFonts = nullptr;
}

// Cells whose presses do not start at their corners (the give window's: a pixel below the
// corner, the first column's left edge taking none) are drawn at their corners.
TEST(ItemGrid, CellsTakePressesOverTheirOwnAreasAndDrawAtTheirCorners) {
    const ItemGrid grid(std::vector<ItemGrid::Cell>{{{20, 35}, {21, 36, 33, 33}}, {{54, 35}, {54, 36, 34, 33}}});
    struct Case {
        int x, y, cell;
    } cases[] = {
        {20, 50, -1}, {21, 50, 0}, {53, 68, 0}, {54, 36, 1}, {87, 68, 1}, {88, 50, -1}, {30, 35, -1}, {30, 69, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(grid.CellAt(c.x, c.y), c.cell);
    }
    EXPECT_EQ(grid.Count(), 2);
    EXPECT_EQ(grid.CornerOf(1).x, 54);
    EXPECT_EQ(grid.CornerOf(1).y, 35);

    TcbImage icon;
    LoadSolid(icon, 10, 8, 0xF800);
    WCanvas canvas(200, 100);
    ItemCellFace face;
    face.icon = &icon;
    grid.DrawCell(&canvas, 5, 0, 1, face);
    canvas.Clear(0x001F);
    // The icon centred on (16, 17) from the corner (59, 35): its corner at (70, 48).
    EXPECT_EQ(CountColour(canvas, 70, 48, 80, 56, 0xF800), 80);
    EXPECT_EQ(CountColour(canvas, 0, 0, 200, 100, 0xF800), 80);
}

// Taking a cell's item up: the cursor's mode, what it drags and, when given, its text; a
// carry without a text keeps the one the cursor had.
TEST(ItemGrid, StartCarryPutsTheCellsItemOnTheCursor) {
    struct Case {
        const char* what;
        CursorMode mode;
        int32_t dragValue;
        const char* text;
        const char* carried;
    } cases[] = {
        {"a bag item with its text", CursorMode::kCarryItem, 206, "206#cap", "206#cap"},
        {"a storage item", CursorMode::kCarryStorage, 30, nullptr, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorState cursor;
        cursor.SetMode(CursorMode::kNormal, "before");
        ItemGrid::StartCarry(cursor, c.mode, c.dragValue, c.text);
        EXPECT_TRUE(cursor.Is(c.mode));
        EXPECT_EQ(cursor.dragValue, c.dragValue);
        EXPECT_STREQ(cursor.Carried(), c.carried);
    }
}
