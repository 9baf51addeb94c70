#pragma once
#include <functional>
#include <vector>

#include "wnd/slotgrid.h"

class WCanvas;

// A window's item cells: where each lies (a regular grid or a list of corners), which one
// takes a window point, and the draw of every filled cell in one style. What a cell shows
// comes from the window's own data, asked cell by cell while drawing.
class ItemGrid {
public:
    struct Corner {
        int x = 0, y = 0;
    };
    // Fills what a cell shows; false leaves the cell empty.
    using FaceOf = std::function<bool(int cell, ItemCellFace& face)>;

    explicit ItemGrid(const SlotGrid& grid, const ItemCellStyle& style = {});
    // Cells at the corners, each taking clicks over width x height pixels from its corner.
    ItemGrid(std::vector<Corner> corners, int width, int height, const ItemCellStyle& style = {});

    int Count() const;
    // The cell under a window point, -1 for none.
    int CellAt(int lx, int ly) const;
    // The window point of a cell's corner.
    Corner CornerOf(int cell) const;

    // Every cell the function fills, in a window whose corner is (dx, dy).
    void Draw(WCanvas* canvas, int dx, int dy, const FaceOf& faceOf) const;

private:
    SlotGrid grid_;
    std::vector<Corner> corners_;  // empty: the regular grid
    int width_ = 0, height_ = 0;
    ItemCellStyle style_;
};
