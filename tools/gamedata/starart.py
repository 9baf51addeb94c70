"""Placeholder art of a master's declaration editor and star window (pack
"menu/mastersys.dat"; the list windows add their own pictures to the same pack).

  menu/mastersys/enounce_back.tcb  the declaration editor (296 x 220): the caption plate
                                   over x 71..228, the title field at (82, 48) 133 x 12,
                                   the text area at (28, 74) 240 x 103, two buttons at y 187
  menu/mastersys/promoteback.tcb   the star window (296 x 204): the caption plate over
                                   x 70..229, the two columns (current left, next right)
                                   with the requirements between them, the button at
                                   (129, 157)
  menu/mastersys/star.tcb          one star (12 x 12), drawn in a row per level"""
import math

import tcimage

from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
PLATE = (28, 24, 20)
FIELD = (14, 14, 18)
RIM = (110, 95, 65)


def declaration_back():
    rows = framed(296, 220, (46, 38, 34), GOLD)
    fill(rows, 71, 10, 157, 22, PLATE, GOLD)          # the caption's plate
    fill(rows, 28, 44, 240, 20, (36, 30, 26), RIM)    # the title's row
    fill(rows, 80, 46, 137, 16, FIELD, RIM)           # the title field
    fill(rows, 26, 72, 244, 107, FIELD, RIM)          # the text area
    return rows


def promote_back():
    rows = framed(296, 204, (40, 36, 44), GOLD)
    fill(rows, 70, 10, 159, 22, PLATE, GOLD)            # the caption's plate
    fill(rows, 8, 58, 110, 140, (30, 28, 34), RIM)      # the current level's column
    fill(rows, 174, 58, 116, 140, (30, 28, 34), RIM)    # the next level's column
    fill(rows, 120, 42, 50, 70, (34, 30, 26), RIM)      # the requirements
    return rows


def star():
    n = 12
    rows = [[(0, 0, 0, 0)] * n for _ in range(n)]
    cx = cy = (n - 1) / 2
    points = []
    for k in range(10):
        r = 5.8 if k % 2 == 0 else 2.5
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    for y in range(n):
        for x in range(n):
            inside = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                rows[y][x] = (255, 214, 64, 255)
    rows[6][6] = rows[6][5] = rows[5][6] = rows[5][5] = (255, 240, 150, 255)
    return rows


def build(ctx):
    ctx.member("menu/mastersys.dat", "menu/mastersys/enounce_back.tcb", tcimage.tcb(declaration_back(), full=True))
    ctx.member("menu/mastersys.dat", "menu/mastersys/promoteback.tcb", tcimage.tcb(promote_back(), full=True))
    ctx.member("menu/mastersys.dat", "menu/mastersys/star.tcb", tcimage.tcb(star(), full=True))
