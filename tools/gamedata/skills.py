"""Skill pictures of the demo hero in "menu/pic.dat": one 32 x 32 square per skill id
("menu/pic/%d.tcb"), a sword stroke for the attacks and a ring for the guard, each on its own
colour. The skills and their ids are those tools/server/skills.script, guide.script and
repair.script give the hero."""
import math

import tcimage

SKILLS = {
    # id: (colour, kind)
    5101: ((200, 70, 60), "stroke"),
    5102: ((70, 120, 210), "ring"),
    510020: ((210, 170, 60), "stroke"),
    4091: ((90, 180, 120), "ring"),
    3632: ((150, 90, 170), "stroke"),
}


def picture(colour, kind, size=32):
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = []
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            if edge:
                row.append((230, 220, 190, 255))
                continue
            shade = 0.55 + 0.45 * (1 - y / size)
            base = tuple(int(v * shade) for v in colour)
            if kind == "stroke" and abs((x - y)) <= 1 and 4 <= x <= size - 5:
                base = (245, 245, 245)
            if kind == "ring" and abs(math.hypot(x - c, y - c) - size * 0.3) < 1.5:
                base = (245, 245, 245)
            row.append(base + (255,))
        rows.append(row)
    return rows


def build(ctx):
    for skill, (colour, kind) in SKILLS.items():
        ctx.member("menu/pic.dat", "menu/pic/%d.tcb" % skill, tcimage.tcb(picture(colour, kind)))
