#include "wnd/slotgrid.h"

#include <cstdio>

#include "core/colortext.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "ui/gamewindow.h"

int SlotGrid::CellAt(int lx, int ly) const {
    if (lx < left || ly < top || pitchX <= 0 || pitchY <= 0) return -1;
    const int column = (lx - left) / pitchX, row = (ly - top) / pitchY;
    if (column >= columns || row >= rows) return -1;
    if ((lx - left) % pitchX >= cellWidth || (ly - top) % pitchY >= cellHeight) return -1;
    return column + columns * row;
}

void SlotGrid::Corner(int cell, int* cx, int* cy) const {
    const int c = cell < 0 ? 0 : cell;
    *cx = left + pitchX * (c % columns);
    *cy = top + pitchY * (c / columns);
}

void DrawItemCell(WCanvas* canvas, int cx, int cy, const TcbImage* icon, int32_t count, bool faded) {
    if (canvas == nullptr) return;
    // Front first: the count, then the icon under it.
    if (count > 1 && g_AppFonts != nullptr) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        DrawColorText12(canvas, *g_AppFonts, cx + 20, cy + 24, text, 0xFFFFFF, 0, false);
        DrawColorText12(canvas, *g_AppFonts, cx + 21, cy + 25, text, 0x000000, 0, false);
    }
    if (icon != nullptr && icon->IsLoaded())
        DrawPicture(canvas, *icon, cx + 16 - icon->width / 2, cy + 17 - icon->height / 2, faded ? 100 : 255);
}
