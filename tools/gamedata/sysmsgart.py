"""Placeholder art of the system message window and the bulletin window.

  menu/sysmsn/1.tcb .. 9.tcb   440 x 350: one background per tab, the tab row at y 51..64
                               (tab k from x 35 + 37 k, the current one lit), the text
                               frame at (24, 66) 378 x 252, the scroll track at (415, 66)
  menu/OnLineMsg/back.tcb      430 x 345: the bulletin's panel, its title band at y 14..36,
                               the text frame at (28, 60) 370 x 248, the scroll track at
                               (404, 54)"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)


def sysmsg_back(current):
    rows = framed(440, 350, (30, 34, 44), GOLD)
    fill(rows, 150, 10, 140, 24, (22, 26, 36), GOLD)            # the title band
    for k in range(9):
        x = 35 + 37 * k
        lit = k == current
        fill(rows, x, 50, 36, 16, (70, 60, 36) if lit else (40, 44, 56), GOLD if lit else (90, 90, 100))
    fill(rows, 24, 66, 378, 252, (12, 14, 20), (90, 80, 60))    # the text frame
    fill(rows, 415, 66, 12, 270, (20, 22, 28), (90, 80, 60))    # the scroll track
    return rows


def bulletin_back():
    rows = framed(430, 345, (34, 34, 40), GOLD)
    fill(rows, 120, 12, 190, 26, (24, 24, 30), GOLD)            # the title band
    fill(rows, 28, 60, 370, 248, (14, 14, 18), (90, 80, 60))    # the text frame
    fill(rows, 404, 54, 14, 275, (20, 22, 28), (90, 80, 60))    # the scroll track
    return rows


def build(ctx):
    for k in range(9):
        ctx.member("menu/sysmsn.dat", "menu/sysmsn/%d.tcb" % (k + 1), tcimage.tcb(sysmsg_back(k), full=True))
    ctx.member("menu/OnLineMsg.dat", "menu/OnLineMsg/back.tcb", tcimage.tcb(bulletin_back(), full=True))
