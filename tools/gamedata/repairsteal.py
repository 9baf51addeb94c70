"""Placeholder art of the repair and identify window (pack "menu/repair.dat") and of the
steal window (pack "menu/steal.dat").

  menu/repair/back.tcb        the repair layout (262 x 470): nine 36-pixel equipment slots
                              round the hero's figure, the bag grid (6 x 4 cells of 38 from
                              (23, 254)), the tab plate at (38, 409), the money near y 454
  menu/repair/judgeback.tcb   the identify layout (252 x 345): the grid from (13, 72), the
                              tab plate at (33, 240), the money near y 318
  menu/repair/repairall.tca   the repair-all button (28 x 28, four states)
  menu/steal/back.tcb         the steal window (250 x 390): the figure's stage, four side
                              slots of 40 pixels each side, the grid (6 x 4 cells of 36 x 38
                              from (18, 224))
  menu/steal/close.tca, left.tca, right.tca, help.tca   its buttons"""
import tcimage

from gamedata import text
from gamedata.shopwnd import arrow
from gamedata.ui_share import close_frames, fill, framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)
CELL = (26, 24, 22)
RIM = (110, 95, 65)

EQUIP = [(59, 54), (20, 54), (20, 93), (20, 132), (20, 171), (20, 210), (59, 210), (98, 210), (137, 210)]


def grid(rows, x, y, w, h):
    for r in range(4):
        for c in range(6):
            fill(rows, x + w * c, y + h * r, w - 1, h - 1, CELL, RIM)


def repair_back():
    rows = framed(262, 470, (44, 40, 36), GOLD)
    fill(rows, 80, 28, 80, 22, (28, 24, 20), GOLD)            # the title's plate
    fill(rows, 98, 54, 100, 150, (34, 32, 30), (70, 62, 48))  # the figure's stage
    for x, y in EQUIP:
        fill(rows, x, y, 36, 36, CELL, RIM)
    grid(rows, 23, 254, 38, 38)
    fill(rows, 36, 407, 204 - 2, 22, (24, 22, 18), (90, 80, 60))  # the tab plate
    fill(rows, 8, 448, 246, 20, (16, 16, 16), RIM)               # the money
    return rows


def identify_back():
    rows = framed(252, 345, (40, 40, 46), GOLD)
    fill(rows, 86, 28, 80, 22, (28, 24, 20), GOLD)
    grid(rows, 13, 72, 38, 38)
    fill(rows, 31, 238, 204, 22, (24, 22, 18), (90, 80, 60))
    fill(rows, 8, 312, 236, 20, (16, 16, 16), RIM)
    return rows


def repair_all_frames():
    frames = []
    for colour in [(70, 90, 60), (95, 125, 80), (50, 65, 45), (70, 70, 70)]:
        rows = framed(28, 28, colour, (220, 200, 140))
        text.centre(rows, (0, 0, 28, 28), "全", (255, 240, 200), size=14, bold=True)
        frames.append(rows)
    return frames


def help_frames():
    frames = []
    for colour in [(60, 80, 130), (80, 110, 170), (40, 55, 95), (80, 80, 80)]:
        rows = framed(16, 16, colour, (220, 200, 160))
        text.centre(rows, (0, 0, 16, 16), "?", (255, 255, 255), size=12, bold=True)
        frames.append(rows)
    return frames


def steal_back():
    rows = framed(250, 390, (34, 34, 40), GOLD)
    fill(rows, 30, 6, 160, 22, (24, 22, 26), GOLD)            # the caption and name
    fill(rows, 62, 60, 126, 150, (30, 30, 36), (70, 62, 48))  # the figure's stage
    for k in range(8):
        x = 18 if k < 4 else 201
        fill(rows, x, 37 + 36 * (k % 4), 31, 33, CELL, RIM)
    grid(rows, 18, 224, 36, 38)
    text.draw(rows, 18, 204, "偷窃", TITLE, size=12)
    return rows


def build(ctx):
    ctx.member("menu/repair.dat", "menu/repair/back.tcb", tcimage.tcb(repair_back(), full=True))
    ctx.member("menu/repair.dat", "menu/repair/judgeback.tcb", tcimage.tcb(identify_back(), full=True))
    ctx.member("menu/repair.dat", "menu/repair/repairall.tca", tcimage.tca(repair_all_frames(), full=True))
    ctx.member("menu/steal.dat", "menu/steal/back.tcb", tcimage.tcb(steal_back(), full=True))
    ctx.member("menu/steal.dat", "menu/steal/close.tca", tcimage.tca(close_frames(16), full=True))
    ctx.member("menu/steal.dat", "menu/steal/left.tca", tcimage.tca(arrow(-1), full=True))
    ctx.member("menu/steal.dat", "menu/steal/right.tca", tcimage.tca(arrow(1), full=True))
    ctx.member("menu/steal.dat", "menu/steal/help.tca", tcimage.tca(help_frames(), full=True))
