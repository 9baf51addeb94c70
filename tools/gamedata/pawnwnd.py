"""Placeholder art of the storage window, pack "menu/pawn.dat" (250 x 340): the panel with
its item grid (6 x 4 cells of 38 pixels from (13, 73)), the plate of the page tabs at
y 238 between the two arrows, the savings plate near y 274 and the arrows of the strip.

  menu/pawn/back.tcb              the panel
  menu/pawn/left.tca, right.tca   the strip's arrows (14 x 14, four states)"""
import tcimage

from gamedata.shopwnd import arrow, fill
from gamedata.ui_share import framed

GOLD = (180, 150, 90)
W, H = 250, 340


def panel():
    rows = framed(W, H, (40, 40, 44), GOLD)
    fill(rows, 70, 14, 110, 18, (28, 24, 20), GOLD)           # the title's plate
    for r in range(4):
        for c in range(6):
            fill(rows, 13 + 38 * c, 73 + 38 * r, 37, 37, (26, 24, 22), (110, 95, 65))
    fill(rows, 32, 236, 190, 26, (24, 22, 18), (90, 80, 60))   # the page tabs' plate
    fill(rows, 50, 268, 150, 20, (16, 16, 16), (110, 95, 65))  # the savings
    return rows


def build(ctx):
    ctx.member("menu/pawn.dat", "menu/pawn/back.tcb", tcimage.tcb(panel(), full=True))
    ctx.member("menu/pawn.dat", "menu/pawn/left.tca", tcimage.tca(arrow(-1), full=True))
    ctx.member("menu/pawn.dat", "menu/pawn/right.tca", tcimage.tca(arrow(1), full=True))
