"""Placeholder art of the apprentice reward and merit exchange windows (pack
"menu/Encouragement.dat"); their buttons are the shared "menu/share/newbutton.tca".

  menu/Encouragement/back1.tcb   the reward window (292 x 190): the title plate, the minutes
                                 box's frame at (117, 84), the claim buttons' room at x 220
  menu/Encouragement/back2.tcb   the merit window (292 x 190): the title plate, the merit
                                 box's frame at (178, 114)
  menu/Encouragement/dot.tcb     an unmarked choice (12 x 12)
  menu/Encouragement/dot1.tcb    the marked choice (12 x 12)
  menu/Encouragement/star.tcb    one star of the star level (12 x 12)"""
import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
PANEL = (40, 36, 44)
PLATE = (28, 24, 30)
BOX = (16, 14, 20)
W, H = 292, 190


def back(box_x, box_y, box_h):
    rows = framed(W, H, PANEL, GOLD)
    fill(rows, 100, 12, 112, 22, PLATE, GOLD)              # the title's plate
    fill(rows, 24, 42, W - 48, 2, (90, 80, 60))            # under the heading
    fill(rows, box_x, box_y, 44, box_h, BOX, (150, 130, 90))  # the number box's frame
    return rows


def disc(marked):
    n, c = 12, 5.5
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d > 5.5:
                row.append((0, 0, 0, 0))
            elif d > 4.2:
                row.append((220, 200, 150, 255))
            elif marked and d < 2.8:
                row.append((120, 230, 120, 255))
            else:
                row.append((30, 28, 34, 255))
        rows.append(row)
    return rows


def star():
    """A five-pointed star: a point is inside when its angle's radius reaches it."""
    import math
    n, c = 12, 5.5
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            dx, dy = x - c, y - c
            r = (dx * dx + dy * dy) ** 0.5
            a = math.atan2(dx, -dy) % (2 * math.pi / 5)
            edge = 2.6 + 3.4 * abs(a - math.pi / 5) / (math.pi / 5)
            row.append((255, 215, 60, 255) if r <= edge else (0, 0, 0, 0))
        rows.append(row)
    return rows


def build(ctx):
    pack = "menu/Encouragement.dat"
    ctx.member(pack, "menu/Encouragement/back1.tcb", tcimage.tcb(back(117, 84, 16), full=True))
    ctx.member(pack, "menu/Encouragement/back2.tcb", tcimage.tcb(back(178, 114, 20), full=True))
    ctx.member(pack, "menu/Encouragement/dot.tcb", tcimage.tcb(disc(False), full=True))
    ctx.member(pack, "menu/Encouragement/dot1.tcb", tcimage.tcb(disc(True), full=True))
    ctx.member(pack, "menu/Encouragement/star.tcb", tcimage.tcb(star(), full=True))
