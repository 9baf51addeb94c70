"""Placeholder art of the master and new-player lists and the master's details (pack
"menu/mastersys.dat"); the client writes every title, column head and row itself.

  menu/mastersys/back.tcb          the master list (430 x 340): the title plate, the column
                                   heads' strip at y 46, the rows' well (17..407, 73..297) with
                                   faint lines every 16 pixels, the scroll bar's groove at
                                   (413, 71), the button shelf at y 304
  menu/mastersys/rookieback.tcb    the new players' list, the same layout, buttons at y 308
  menu/mastersys/par_info_back.tcb the details (300 x 220): the declaration's frame, the
                                   two columns of fields, the button shelf at y 183
  menu/mastersys/sel.tcb           the selection bar over a row (390 x 16)
The star the rows draw comes with the star window's pictures (starart.py)."""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
PANEL = (40, 36, 52)
WELL = (22, 20, 30)
RIM = (100, 88, 120)
LINE = (34, 31, 44)


def list_back(shelf_y):
    rows = framed(430, 340, PANEL, GOLD)
    fill(rows, 150, 10, 130, 22, (28, 24, 36), GOLD)        # the title's plate
    fill(rows, 14, 45, 396, 20, (54, 48, 70), RIM)          # the column heads
    fill(rows, 15, 71, 394, 228, WELL, RIM)                 # the rows' well
    for k in range(1, 14):
        y = 73 + 16 * k - 1
        for x in range(18, 406):
            rows[y][x] = LINE + (255,)
    fill(rows, 412, 70, 12, 230, (16, 14, 20), RIM)         # the scroll bar's groove
    fill(rows, 14, shelf_y, 402, 28, (32, 28, 42), RIM)     # the buttons' shelf
    return rows


def info_back():
    rows = framed(300, 220, PANEL, GOLD)
    fill(rows, 100, 10, 100, 22, (28, 24, 36), GOLD)
    fill(rows, 26, 44, 248, 22, (30, 27, 40), RIM)          # the declaration's title
    fill(rows, 26, 67, 248, 64, WELL, RIM)                  # its text
    fill(rows, 26, 134, 120, 50, (30, 27, 40), RIM)         # name, profession, level
    fill(rows, 158, 134, 116, 50, (30, 27, 40), RIM)        # id, sex, stars
    return rows


def selection():
    return framed(390, 16, (150, 96, 40), (230, 180, 90))


def build(ctx):
    pack = "menu/mastersys.dat"
    ctx.member(pack, "menu/mastersys/back.tcb", tcimage.tcb(list_back(304), full=True))
    ctx.member(pack, "menu/mastersys/rookieback.tcb", tcimage.tcb(list_back(308), full=True))
    ctx.member(pack, "menu/mastersys/par_info_back.tcb", tcimage.tcb(info_back(), full=True))
    ctx.member(pack, "menu/mastersys/sel.tcb", tcimage.tcb(selection(), full=True))
