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

// An item in a cell whose corner is at (cx, cy) on screen: the icon centred on the cell's
// point (16, 17), faded when asked, and a count above 1 in white with a black shadow.
void DrawItemCell(WCanvas* canvas, int cx, int cy, const TcbImage* icon, int32_t count, bool faded = false);

// Everything a cell of an item grid may show, front first: the item's name at the cell's
// corner in its colour over a shadow copy one pixel down and right (null: none), wrapped
// at nameWrap when above 0, the count above 1, a picture laid over the icon (a hover or
// quality frame) at the corner, a frame of a mask (a running cooldown, a level too high)
// with its alpha, and the icon, faded when asked.
struct ItemCellFace {
    const TcbImage* icon = nullptr;
    int32_t count = 0;
    bool faded = false;
    const char* name = nullptr;
    uint32_t nameColour = 0xFFFFFF;
    int nameWrap = 0;
    const TcbImage* frame = nullptr;
    const TcaAnimation* mask = nullptr;
    int32_t maskFrame = -1;  // below 0: no mask
    int maskAlpha = 150;
};

// Where a window puts the parts of a cell, from the cell's corner: the icon's centre, the
// count in the 12- or 14-px font, and the colour of the name's and count's shadow.
struct ItemCellStyle {
    int iconX = 16, iconY = 17;
    int countX = 20, countY = 24;
    bool countFont14 = false;
    uint32_t shadowColour = 0x000000;
};
void DrawItemCell(WCanvas* canvas, int cx, int cy, const ItemCellFace& face, const ItemCellStyle& style = {});
