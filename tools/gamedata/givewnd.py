"""Placeholder art of the give window, pack "menu/give.dat" (160 x 165): the panel with
the plate of the receiver's name, the six item cells (three columns 34 wide from x 20,
rows 34 high at y 35 and 73, where the window takes its presses and draws its items and
count boxes) and the money box at (19, 115), 114 x 18, with its unit; the give button
(54, 134) is the shared "menu/share/newbutton.tca".

  menu/give/back.tcb   the panel"""
import tcimage

from gamedata import text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
W, H = 160, 165


def panel():
    rows = framed(W, H, (40, 44, 36), GOLD)
    fill(rows, 8, 6, W - 16, 20, (24, 26, 22), GOLD)          # the receiver's name
    for r, top in enumerate((35, 73)):
        for c in range(3):
            fill(rows, 20 + 34 * c + 1, top, 33, 34, (24, 24, 22), (110, 95, 65))
    fill(rows, 17, 113, 118, 22, (16, 16, 16), (110, 95, 65))  # the money box
    text.draw(rows, 139, 116, "银", (230, 220, 190), size=12)
    return rows


def build(ctx):
    ctx.member("menu/give.dat", "menu/give/back.tcb", tcimage.tcb(panel(), full=True))
