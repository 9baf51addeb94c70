"""Placeholder art of the own stall's window, pack "menu/sell.dat" (256 x 345, wide enough
for the pets tab's 下架 at x 189, 64 pixels wide): the items panel with its name box at (75, 15), the tab row at y 44, the six-by-four item grid from
(13, 74) on a 38-pixel pitch, the labels' column (from x 15, left of the count's "+" at
(71, 252)), the price box at (80, 273) and the income
line; the pets panel with the pet grid at (29, 84), 194 x 130, and its price box at
(81, 247); and the count buttons. The selection frame is the shared
"menu/share/selbox.tcb".

  menu/sell/tradeitems.tcb  the items panel (it sets the window's size)
  menu/sell/tradepet.tcb    the pets panel
  menu/sell/add.tca, sub.tca  the count buttons (four frames)"""
import tcimage

from gamedata import text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
W, H = 256, 345
PACK = "menu/sell.dat"


def common(rows):
    text.draw(rows, 16, 16, "摆摊", (240, 220, 160), size=12)
    fill(rows, 73, 13, 134, 22, (16, 16, 16), (110, 95, 65))      # the name box
    fill(rows, 12, 296, 204, 18, (20, 20, 18), (90, 80, 60))      # the income line


def items_panel():
    rows = framed(W, H, (40, 44, 36), GOLD)
    common(rows)
    for r in range(4):
        for c in range(6):
            fill(rows, 13 + 38 * c, 74 + 38 * r, 36, 36, (24, 24, 22), (110, 95, 65))
    fill(rows, 12, 224, 204, 68, (28, 30, 26), (90, 80, 60))      # the labels from x 15, "+" at 71
    fill(rows, 78, 271, 148, 22, (16, 16, 16), (110, 95, 65))     # the price box
    return rows


def pets_panel():
    rows = framed(W, H, (40, 44, 36), GOLD)
    common(rows)
    fill(rows, 27, 82, 198, 134, (24, 24, 22), (110, 95, 65))     # the pet grid
    fill(rows, 79, 245, 148, 22, (16, 16, 16), (110, 95, 65))     # the price box
    return rows


def small(size, mark):
    frames = []
    for colour in [(60, 80, 130), (80, 110, 170), (40, 55, 95), (70, 70, 70)]:
        rows = framed(size, size, colour, (200, 180, 120))
        mid = size // 2
        for i in range(3, size - 3):
            rows[mid][i] = (255, 255, 255, 255)
            if mark == "+":
                rows[i][mid] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def build(ctx):
    ctx.member(PACK, "menu/sell/tradeitems.tcb", tcimage.tcb(items_panel(), full=True))
    ctx.member(PACK, "menu/sell/tradepet.tcb", tcimage.tcb(pets_panel(), full=True))
    ctx.member(PACK, "menu/sell/add.tca", tcimage.tca(small(14, "+"), full=True))
    ctx.member(PACK, "menu/sell/sub.tca", tcimage.tca(small(14, "-"), full=True))
