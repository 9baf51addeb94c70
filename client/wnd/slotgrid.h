#pragma once
#include <cstdint>

class WCanvas;
class TcaAnimation;
class TcbImage;

// A window's grid of item cells, in window coordinates: the first cell's corner, the
// number of columns and rows, the step from one cell to the next and the part of a step
// that takes clicks (the rest is the gap between cells).
struct SlotGrid {
    int left = 0, top = 0;
    int columns = 1, rows = 1;
    int pitchX = 1, pitchY = 1;
    int cellWidth = 1, cellHeight = 1;

    int Count() const { return columns * rows; }
    // The cell under a window point, counted row by row; -1 outside the grid or in a gap.
    int CellAt(int lx, int ly) const;
    // The window point of a cell's corner (cells past the grid wrap into further rows).
    void Corner(int cell, int* cx, int* cy) const;
};

// An item icon centred on a point of the screen (a cell's icon point).
void DrawIconCentred(WCanvas* canvas, const TcbImage& icon, int px, int py, int alpha = 255);

// An item in a cell whose corner is at (cx, cy) on screen: the icon centred on the cell's
// point (16, 17), faded when asked, and a count above 1 in white with a black shadow.
void DrawItemCell(WCanvas* canvas, int cx, int cy, const TcbImage* icon, int32_t count, bool faded = false);

// Everything a cell of an item grid may show, front first: the item's name at the cell's
// corner in its colour over a black copy one pixel down and right (null: none), the count
// above 1, a frame of a mask (a running cooldown, a level too high) with its alpha, and
// the icon, faded when asked.
struct ItemCellFace {
    const TcbImage* icon = nullptr;
    int32_t count = 0;
    bool faded = false;
    const char* name = nullptr;
    uint32_t nameColour = 0xFFFFFF;
    const TcaAnimation* mask = nullptr;
    int32_t maskFrame = -1;  // below 0: no mask
    int maskAlpha = 150;
};
void DrawItemCell(WCanvas* canvas, int cx, int cy, const ItemCellFace& face);
