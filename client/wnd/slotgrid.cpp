/*
 * Turns window points into cell numbers and back, and paints the contents of a single item cell.
 * CellAt and Corner share one numbering, row by row from 0, so Corner gives back the top left
 * point of the cell CellAt found. The two DrawItemCell forms end in the same code: the short one
 * fills an ItemCellFace and passes it on with the default style.
 */
#include "wnd/slotgrid.h"

#include <cstdio>

#include "core/colortext.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "ui/gamewindow.h"

// With left 10, pitchX 36 and cellWidth 32, lx 50 gives column 40 / 36 = 1 and offset 4, a hit. lx
// 44 gives offset 34, which lies in the gap, so the result is -1.
int SlotGrid::CellAt(int lx, int ly) const {
    // Points before the first cell must go before the division: -5 / 36 is 0 in C++ and would pass
    // for column 0.
    if (lx < left || ly < top || pitchX <= 0 || pitchY <= 0) return -1;
    const int column = (lx - left) / pitchX, row = (ly - top) / pitchY;
    if (column >= columns || row >= rows) return -1;
    if ((lx - left) % pitchX >= cellWidth || (ly - top) % pitchY >= cellHeight) return -1;
    return column + columns * row;
}

void SlotGrid::Corner(int cell, int* cx, int* cy) const {
    // A negative cell is treated as cell 0. columns must be above 0, since both lines below divide
    // by it.
    const int c = cell < 0 ? 0 : cell;
    *cx = left + pitchX * (c % columns);
    *cy = top + pitchY * (c / columns);
}

void DrawItemCell(WCanvas* canvas, int cx, int cy, const TcbImage* icon, int32_t count, bool faded) {
    ItemCellFace face;
    face.icon = icon;
    face.count = count;
    face.faded = faded;
    DrawItemCell(canvas, cx, cy, face);
}

void DrawItemCell(WCanvas* canvas, int cx, int cy, const ItemCellFace& face, const ItemCellStyle& style) {
    if (canvas == nullptr) return;
    // Front first: the name, the count, the frame, the mask, then the icon under them.
    if (face.name != nullptr && face.name[0] != '\0' && g_AppFonts != nullptr) {
        DrawColorText12(canvas, *g_AppFonts, cx, cy, face.name, face.nameColour, face.nameWrap, false);
        DrawColorText12(canvas, *g_AppFonts, cx + 1, cy + 1, face.name, style.shadowColour, face.nameWrap, false);
    }
    if (face.count > 1 && g_AppFonts != nullptr) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", face.count);
        const auto draw = style.countFont14 ? DrawColorText14 : DrawColorText12;
        draw(canvas, *g_AppFonts, cx + style.countX, cy + style.countY, text, 0xFFFFFF, 0, false);
        draw(canvas, *g_AppFonts, cx + style.countX + 1, cy + style.countY + 1, text, style.shadowColour, 0, false);
    }
    if (face.frame != nullptr) DrawPicture(canvas, *face.frame, cx, cy);
    if (face.mask != nullptr && face.maskFrame >= 0) {
        if (FrameSprite* f = face.mask->Frame(face.maskFrame); f != nullptr && f->IsValid()) {
            // The alpha is set on the frame object itself, so it is written before each draw.
            f->SetUserData(static_cast<uint32_t>(face.maskAlpha));
            canvas->SetPos(cx, cy)->Draw(f, kDrawAlpha);
        }
    }
    const TcbImage* icon = face.icon;
    if (icon != nullptr && icon->IsLoaded())
        DrawIconCentred(canvas, *icon, cx + style.iconX, cy + style.iconY, face.faded ? 100 : 255);
}
