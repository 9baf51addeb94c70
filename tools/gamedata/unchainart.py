"""Placeholder art of the master and apprentice separation window (pack
"menu/UnchainRelation.dat").

  menu/UnchainRelation/back.tcb  the window (296 x 230): the caption plate over x 71..240,
                                 the master's line at y 55, the list of six 16-pixel rows
                                 at (27, 100) 165 wide with the scroll bar's track at
                                 (192, 95), the two buttons at x 220"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
RIM = (110, 95, 65)


def back():
    rows = framed(296, 230, (40, 40, 46), GOLD)
    fill(rows, 71, 12, 169, 22, (28, 24, 20), GOLD)     # the caption's plate
    fill(rows, 26, 50, 170, 20, (30, 28, 32), RIM)      # the master's line
    fill(rows, 25, 97, 166, 104, (16, 16, 20), RIM)     # the apprentices' rows
    fill(rows, 191, 95, 12, 104, (24, 24, 28), RIM)     # the scroll bar's track
    return rows


def build(ctx):
    ctx.member("menu/UnchainRelation.dat", "menu/UnchainRelation/back.tcb", tcimage.tcb(back(), full=True))
