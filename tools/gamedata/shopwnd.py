"""Placeholder art of the NPC shop window, pack "menu/buy.dat" (240 x 345): the panel of
the ordinary shops with its goods grid (6 x 4 cells of 37 pixels, 38 apart, from (13, 74))
and the quantity box, the numbered shop's goods and pets tabs, and the shared pictures it
borrows from "menu/share.dat": the arrows of the quantity box and the frame of the chosen
good.

  menu/buy/newback.tcb    the ordinary shops (modes 0 and 1)
  menu/buy/buyitems.tcb   a numbered shop's goods tab
  menu/buy/buypet.tcb     a numbered shop's pets tab, its list at (29, 84), 194 x 130
  menu/share/newleft.tca, newright.tca   the minus and plus arrows (14 x 14, four states)
  menu/share/selbox.tcb   the frame of the chosen good (39 x 39)"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
W, H = 240, 345


def base():
    rows = framed(W, H, (44, 40, 32), GOLD)
    fill(rows, 60, 14, 120, 18, (28, 24, 20), GOLD)       # the title's plate
    return rows


def lower_part(rows, labels_y):
    for y in labels_y:
        fill(rows, 76, y - 2, 140, 16, (24, 22, 18), (90, 80, 60))


def goods_panel():
    rows = base()
    for r in range(4):
        for c in range(6):
            fill(rows, 13 + 38 * c, 74 + 38 * r, 37, 37, (26, 24, 22), (110, 95, 65))
    lower_part(rows, (232, 273, 294))
    fill(rows, 87, 251, 54, 16, (16, 16, 16), (110, 95, 65))  # the quantity box
    return rows


def pets_panel():
    rows = base()
    fill(rows, 25, 80, 202, 138, (24, 24, 30), (110, 95, 65))
    lower_part(rows, (227, 248, 290))
    return rows


def arrow(direction):
    frames = []
    for colour in [(170, 150, 90), (230, 210, 120), (120, 100, 60), (90, 90, 90)]:
        n = 14
        rows = [[(0, 0, 0, 0)] * n for _ in range(n)]
        for y in range(n):
            for x in range(n):
                u = x if direction > 0 else n - 1 - x
                if 3 <= u <= 10 and abs(y - 6.5) <= (10 - u) * 0.5 + 0.5:
                    rows[y][x] = colour + (255,)
        frames.append(rows)
    return frames


def select_frame(n=39):
    rows = [[(0, 0, 0, 0)] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            if min(x, y, n - 1 - x, n - 1 - y) < 2:
                rows[y][x] = (250, 220, 80, 255)
    return rows


def build(ctx):
    ctx.member("menu/buy.dat", "menu/buy/newback.tcb", tcimage.tcb(goods_panel(), full=True))
    ctx.member("menu/buy.dat", "menu/buy/buyitems.tcb", tcimage.tcb(goods_panel(), full=True))
    ctx.member("menu/buy.dat", "menu/buy/buypet.tcb", tcimage.tcb(pets_panel(), full=True))
    ctx.member("menu/share.dat", "menu/share/newleft.tca", tcimage.tca(arrow(-1), full=True))
    ctx.member("menu/share.dat", "menu/share/newright.tca", tcimage.tca(arrow(1), full=True))
    ctx.member("menu/share.dat", "menu/share/selbox.tcb", tcimage.tcb(select_frame()))
