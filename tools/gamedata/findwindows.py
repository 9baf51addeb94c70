"""Placeholder art of the player search, the friend search and the GM help form.

  menu/find/back.tcb            210 x 165: the name field's frame at (14, 65) and the id
                                field's at (14, 111), 171 x 18 each, the button row at y 132
  menu/findfriend/back.tcb      192 x 340: the two choice boxes right of their labels at
                                (72, 55) and (72, 81), 54 x 16, the level field at (71, 112),
                                the result list's frame at (28, 141) 143 x 143 and the bar's
                                track at (179, 138)
  menu/share/down.tca           (in "menu/findfriend.dat") the drop-down arrow, 14 x 14,
                                four states
  menu/gmhelp/back1..4.tcb      430 x 350, one per category: the category row at y 47..64,
                                four tabs of 66 pixels from x 83 (the category's own lit),
                                the text frame at (26, 75) 370 x 228, the bar's track at
                                (409, 74)"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
PANEL = (32, 40, 48)
FIELD = (12, 16, 22)
RIM = (110, 100, 70)


def find_back():
    rows = framed(210, 165, PANEL, GOLD)
    fill(rows, 50, 8, 110, 22, (22, 28, 36), GOLD)          # the title band
    fill(rows, 12, 63, 175, 22, FIELD, RIM)                 # the name field
    fill(rows, 12, 109, 175, 22, FIELD, RIM)                # the id field
    return rows


def findfriend_back():
    rows = framed(192, 340, PANEL, GOLD)
    fill(rows, 50, 12, 80, 24, (22, 28, 36), GOLD)          # the title band
    fill(rows, 72, 55, 80, 18, FIELD, RIM)                  # the sex choice with its arrow
    fill(rows, 72, 81, 80, 18, FIELD, RIM)                  # the class choice
    fill(rows, 69, 108, 76, 18, FIELD, RIM)                 # the level field
    fill(rows, 26, 139, 147, 147, FIELD, RIM)               # the result list
    fill(rows, 178, 137, 9, 148, (20, 22, 28), RIM)         # the bar's track
    return rows


def down_frames():
    frames = []
    for colour in [(60, 80, 130), (80, 110, 170), (40, 55, 95), (70, 70, 70)]:
        rows = framed(14, 14, colour, (200, 180, 120))
        for j in range(4):                                  # the arrow
            for i in range(3 + j, 11 - j):
                rows[4 + j][i] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def gmhelp_back(current):
    rows = framed(430, 350, (34, 34, 40), GOLD)
    fill(rows, 150, 10, 130, 28, (22, 22, 28), GOLD)        # the title band
    for k in range(4):
        lit = k == current
        fill(rows, 83 + 66 * k, 47, 64, 18, (70, 60, 36) if lit else (40, 44, 56), GOLD if lit else (90, 90, 100))
    fill(rows, 24, 73, 374, 232, FIELD, RIM)                # the text frame
    fill(rows, 408, 73, 12, 230, (20, 22, 28), RIM)         # the bar's track
    return rows


def build(ctx):
    ctx.member("menu/find.dat", "menu/find/back.tcb", tcimage.tcb(find_back(), full=True))
    ctx.member("menu/findfriend.dat", "menu/findfriend/back.tcb", tcimage.tcb(findfriend_back(), full=True))
    ctx.member("menu/findfriend.dat", "menu/share/down.tca", tcimage.tca(down_frames(), full=True))
    for k in range(4):
        ctx.member("menu/GMhelp.dat", "menu/gmhelp/back%d.tcb" % (k + 1), tcimage.tcb(gmhelp_back(k), full=True))
