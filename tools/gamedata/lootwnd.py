"""Placeholder art of the two team loot windows.

  menu/distribute/back.tcb      the leader's distribution window (120 x 200): the icon cell
                                (9..42, 7..42), the name plate from x 45, the light member
                                list (7, 48) 103 x 108 for its black names, the button
                                "分配道具" (30, 168) is the shared "menu/share/new_button.tca"
  menu/throwsice/back.tcb       the throw window (180 x 90): the icon cell (12..46), the text
                                from (56, 14), the countdown's track (12, 55) 78 x 8, the
                                button "投掷" (126, 48) is the shared "menu/share/newbutton.tca"
  menu/throwsice/elapsed.tcb    one step of the countdown bar (1 x 8)"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
CELL = (110, 95, 65)


def distribute_back():
    rows = framed(120, 200, (36, 44, 40), GOLD)
    fill(rows, 9, 7, 34, 36, (24, 26, 22), CELL)           # the icon cell
    fill(rows, 44, 6, 70, 18, (226, 218, 196), CELL)       # the name plate
    fill(rows, 6, 47, 106, 111, (232, 224, 200), CELL)     # the member list
    return rows


def throw_back():
    rows = framed(180, 90, (36, 44, 40), GOLD)
    fill(rows, 12, 12, 35, 35, (24, 26, 22), CELL)         # the icon cell
    fill(rows, 11, 54, 80, 10, (16, 16, 16), CELL)         # the countdown's track
    return rows


def elapsed_piece():
    return [[(230, 170, 60, 255)] for _ in range(8)]


def build(ctx):
    ctx.member("menu/distribute.dat", "menu/distribute/back.tcb", tcimage.tcb(distribute_back(), full=True))
    ctx.member("menu/throwsice.dat", "menu/throwsice/back.tcb", tcimage.tcb(throw_back(), full=True))
    ctx.member("menu/throwsice.dat", "menu/throwsice/elapsed.tcb", tcimage.tcb(elapsed_piece(), full=True))
