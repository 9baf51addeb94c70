#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/cursormode.h"
#include "wnd/slotgrid.h"

class CursorState;
class WCanvas;

// A window's item cells: where each lies (a regular grid or a list of cells), which one
// takes a window point, the draw of every filled cell in one style, and the start of a
// carry off a cell. What a cell shows comes from the window's own data, asked cell by
// cell while drawing.
class ItemGrid {
public:
    struct Corner {
        int x = 0, y = 0;
    };
    // The window pixels that take a cell's presses: width x height from (left, top).
    struct Area {
        int left = 0, top = 0, width = 0, height = 0;
    };
    // A cell drawn at its corner whose presses count over its own area.
    struct Cell {
        Corner corner;
        Area presses;
    };
    // Fills what a cell shows; false leaves the cell empty.
    using FaceOf = std::function<bool(int cell, ItemCellFace& face)>;

    explicit ItemGrid(const SlotGrid& grid, const ItemCellStyle& style = {});
    // A regular grid drawn as `drawn` lays it out whose presses fall on the cells of `hits`
    // (their own corner and pitch), inside `bounds` only: pictures set wider apart than
    // the cells that take them, the last column and row cut short at the bounds.
    ItemGrid(const SlotGrid& drawn, const SlotGrid& hits, const Area& bounds, const ItemCellStyle& style = {});
    // Cells at the corners, each taking clicks over width x height pixels from its corner.
    ItemGrid(std::vector<Corner> corners, int width, int height, const ItemCellStyle& style = {});
    // Cells whose presses need not start at their corners; the first listed wins where
    // two areas overlap.
    explicit ItemGrid(std::vector<Cell> cells, const ItemCellStyle& style = {});

    int Count() const;
    // The cell under a window point, -1 for none.
    int CellAt(int lx, int ly) const;
    // The window point of a cell's corner.
    Corner CornerOf(int cell) const;

    // Every cell the function fills, in a window whose corner is (dx, dy).
    void Draw(WCanvas* canvas, int dx, int dy, const FaceOf& faceOf) const;
    // One cell, for a window that draws its own marks between the cells.
    void DrawCell(WCanvas* canvas, int dx, int dy, int cell, const ItemCellFace& face) const;

    // A cell's item taken up: the cursor carries it in the mode (with the carried text,
    // when one is given) and drags the value (the picture it shows).
    static void StartCarry(CursorState& cursor, CursorMode mode, int32_t dragValue, const char* carriedText = nullptr);

private:
    SlotGrid grid_;
    SlotGrid hits_;            // the regular grid's presses, when they have their own
    Area hitBounds_;
    bool ownHits_ = false;
    std::vector<Cell> cells_;  // empty: the regular grid
    ItemCellStyle style_;
};
