"""Placeholder art of the bag window, "menu/itemwnd.dat": its background (252 x 345, the
window's size) with the 6 x 4 grid of 38-pixel cells from (13, 72), the strip under the
page tabs at y 240 and the two currency rows at y 295 and 318; the window draws its own
heading at (105, 20). The selection frame drawn over the selected cell is shopwnd.py's
"menu/share/selbox.tcb" (39 x 39, one pixel round a 37-pixel cell)."""
import tcimage

from gamedata.ui_share import framed

GOLD = (180, 150, 90)
W, H = 252, 345
GRID_X, GRID_Y, CELL = 13, 72, 38


def background():
    rows = framed(W, H, (40, 36, 30), GOLD)

    def box(x0, y0, w, h, fill, rim):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1)
                rows[y][x] = (rim if edge else fill) + (255,)

    # The heading's plate.
    box(80, 14, 92, 24, (60, 50, 36), GOLD)
    for r in range(4):
        for c in range(6):
            box(GRID_X + CELL * c, GRID_Y + CELL * r, CELL - 1, CELL - 1, (26, 24, 22), (96, 84, 60))
    # The currency rows.
    box(20, 290, 214, 20, (24, 22, 20), (96, 84, 60))
    box(20, 313, 214, 22, (24, 22, 20), (96, 84, 60))
    return rows


def build(ctx):
    ctx.member("menu/itemwnd.dat", "menu/itemwnd/back.tcb", tcimage.tcb(background(), full=True))
