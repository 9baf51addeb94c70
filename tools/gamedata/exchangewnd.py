"""Placeholder art of the player trade window, pack "menu/exchange.dat" (240 x 340): the
panel with the own offer's six cells (34 pixels, 38 apart, from (18, 65)), the partner's
six from (18, 220), the money box at (22, 150), the two pet lists at (138, 62) and
(138, 215) with their scroll arrows at x 222, and the confirm tick in both states; the
scroll arrows themselves come from "menu/share.dat".

  menu/exchange/exchangeback.tcb   the panel
  menu/exchange/tick.tcb           the confirm tick, not placed (19 x 19)
  menu/exchange/tick2.tcb          the confirm tick, placed
  menu/share/newup.tca, newdown.tca  the pet lists' arrows (14 x 14, four states)"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
W, H = 240, 340


def panel():
    rows = framed(W, H, (38, 44, 52), GOLD)
    fill(rows, 70, 10, 100, 20, (24, 26, 30), GOLD)          # the title's plate
    for top in (65, 220):
        for r in range(2):
            for c in range(3):
                fill(rows, 18 + 38 * c, top + 38 * r, 34, 34, (22, 24, 28), (110, 95, 65))
    fill(rows, 20, 148, 103, 22, (16, 16, 18), (110, 95, 65))  # the money box
    fill(rows, 20, 302, 103, 18, (16, 16, 18), (80, 72, 56))   # the partner's money
    for y in (62, 215):
        fill(rows, 136, y - 2, 76, 52, (22, 26, 34), (90, 80, 60))
    fill(rows, 14, 200, 212, 1, (110, 95, 65))                 # between the two sides
    return rows


def tick(ticked):
    n = 19
    rows = [[(0, 0, 0, 0)] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            if min(x, y, n - 1 - x, n - 1 - y) < 2:
                rows[y][x] = (200, 180, 120, 255)
            elif ticked and (abs(y - (x + 3)) <= 1 and x < 8 or abs(y - (22 - x)) <= 1 and x >= 7):
                rows[y][x] = (90, 230, 90, 255)
            else:
                rows[y][x] = (20, 20, 24, 255)
    return rows


def arrow(up):
    frames = []
    for colour in [(170, 150, 90), (230, 210, 120), (120, 100, 60), (90, 90, 90)]:
        n = 14
        rows = [[(0, 0, 0, 0)] * n for _ in range(n)]
        for y in range(n):
            v = y if up else n - 1 - y
            for x in range(n):
                if 3 <= v <= 10 and abs(x - 6.5) <= (v - 3) * 0.5 + 0.5:
                    rows[y][x] = colour + (255,)
        frames.append(rows)
    return frames


def build(ctx):
    ctx.member("menu/exchange.dat", "menu/exchange/exchangeback.tcb", tcimage.tcb(panel(), full=True))
    ctx.member("menu/exchange.dat", "menu/exchange/tick.tcb", tcimage.tcb(tick(False)))
    ctx.member("menu/exchange.dat", "menu/exchange/tick2.tcb", tcimage.tcb(tick(True)))
    ctx.member("menu/share.dat", "menu/share/newup.tca", tcimage.tca(arrow(True), full=True))
    ctx.member("menu/share.dat", "menu/share/newdown.tca", tcimage.tca(arrow(False), full=True))
