"""Placeholder art of the pet windows:

  menu/petcmd.dat      the pet command bar: back0.tcb (one 36 x 36 cell), the nine 33 x 33
                       buttons attack, follow, wait, blank (the skill slots), attmode,
                       defmode, pasmode (.tca), the 16 x 10 hide and show buttons and the
                       animated marker sel.tca
  menu/PetQuality.dat  the aptitude window's back.tcb (250 x 350) with its ten skill cells
  menu/exchange.dat    petexchangeback.tcb, the panel of another player's pet (250 x 345)
  menu/catchpet.dat    back1..back4.tcb (120 x 130) and the good.tca and bad.tca animations
  menu/pic.dat         "menu/pic/petperform/%d.tcb": the icons of the demo pets' skills
                       (tools/server/pets.script gives them)"""
import math

import tcimage

from gamedata.ui_share import framed

GOLD = (180, 150, 90)
PANEL = (40, 36, 32)

# The demo pets' skills: id -> colour of its icon.
PET_SKILLS = {
    580016: (200, 80, 60),
    580017: (80, 150, 220),
    581020: (120, 200, 90),
    570001: (160, 160, 160),
}


def solid(w, h, colour):
    return [[colour + (255,) for _ in range(w)] for _ in range(h)]


def glyph(kind, colour):
    """A 33 x 33 button face with a white sign of its order."""
    rows = framed(33, 33, colour, GOLD)
    white = (245, 245, 235, 255)
    for y in range(5, 28):
        for x in range(5, 28):
            on = False
            if kind == "attack":
                on = abs(x - y) <= 1 or (x + y == 26 and 10 <= x <= 16)
            elif kind == "follow":
                on = (y in (15, 16, 17) and 7 <= x <= 24) or (abs(y - 16) <= 24 - x <= abs(y - 16) + 2 and x >= 17)
            elif kind == "wait":
                on = (x in (11, 12, 13) or x in (19, 20, 21)) and 8 <= y <= 24
            elif kind == "attmode":
                on = abs(math.hypot(x - 16, y - 16) - 9) < 1.3 or (abs(x - y) <= 1 and 9 <= x <= 23)
            elif kind == "defmode":
                on = (abs(x - 16) <= 9 and y in (8, 9)) or (abs(x - 16) + (y - 9) * 0.6 <= 9 and y >= 9 and
                                                             abs(abs(x - 16) + (y - 9) * 0.6 - 9) < 1.5)
            elif kind == "pasmode":
                on = abs(math.hypot(x - 16, y - 16) - 8) < 1.3
            if on:
                rows[y][x] = white
    return rows


def button(kind, colour):
    face = glyph(kind, colour)
    bright = [[(min(255, p[0] + 30), min(255, p[1] + 30), min(255, p[2] + 30), p[3]) for p in r] for r in face]
    return tcimage.tca([face, bright, face, face])


def marker(n=4):
    frames = []
    for k in range(n):
        rows = [[(0, 0, 0, 0)] * 33 for _ in range(33)]
        colour = (255, 230 - 30 * k, 60, 255)
        for y in range(33):
            for x in range(33):
                if min(x, y, 32 - x, 32 - y) < 2:
                    rows[y][x] = colour
        frames.append(rows)
    return tcimage.tca(frames)


def small(colour, up):
    rows = framed(16, 10, colour, GOLD)
    for x in range(4, 12):
        y = (8 - (x - 4) // 2 if x < 8 else 4 + (x - 8) // 2) if up else (2 + (x - 4) // 2 if x < 8 else 6 - (x - 8) // 2)
        rows[max(1, min(8, y))][x] = (245, 245, 235, 255)
    return tcimage.tca([rows])


def quality_back():
    rows = framed(250, 350, PANEL, GOLD)
    for i in range(10):
        cx, cy = 21 + 44 * (i % 5), 258 + 38 * (i // 5)
        for y in range(cy - 1, cy + 36):
            for x in range(cx - 1, cx + 36):
                edge = min(x - cx + 1, y - cy + 1, cx + 35 - x, cy + 35 - y)
                rows[y][x] = ((110, 95, 60) if edge == 0 else (20, 18, 16)) + (255,)
    for x in range(12, 238):  # rules under the headings
        rows[140][x] = rows[222][x] = GOLD + (255,)
    return rows


def catch_back(tint):
    rows = framed(120, 130, tint, GOLD)
    for y in range(49, 112):
        for x in range(19, 100):
            if min(x - 19, y - 49, 99 - x, 111 - y) == 0:
                rows[y][x] = (220, 200, 140, 255)
    return rows


def burst(colour, n=4):
    frames = []
    for k in range(n):
        rows = [[(0, 0, 0, 0)] * 50 for _ in range(40)]
        r = 6 + 4 * k
        for y in range(40):
            for x in range(50):
                if abs(math.hypot(x - 25, y - 20) - r) < 1.6:
                    rows[y][x] = colour + (255,)
        frames.append(rows)
    return tcimage.tca(frames)


def skill_icon(colour):
    rows = framed(32, 32, colour, (230, 220, 190))
    for y in range(8, 24):
        for x in range(8, 24):
            if abs(math.hypot(x - 15.5, y - 15.5) - 6) < 1.2:
                rows[y][x] = (245, 245, 245, 255)
    return rows


def build(ctx):
    pack = "menu/petcmd.dat"
    ctx.member(pack, "menu/petcmd/back0.tcb", tcimage.tcb(framed(36, 36, (30, 28, 26), (110, 95, 60)), full=True))
    faces = [("attack", (170, 60, 50)), ("follow", (60, 120, 170)), ("wait", (120, 120, 60)),
             ("attmode", (150, 70, 50)), ("defmode", (60, 110, 80)), ("pasmode", (90, 90, 110))]
    for kind, colour in faces:
        ctx.member(pack, "menu/petcmd/%s.tca" % kind, button(kind, colour))
    ctx.member(pack, "menu/petcmd/blank.tca", tcimage.tca([framed(33, 33, (26, 24, 22), (90, 80, 60))]))
    ctx.member(pack, "menu/petcmd/hide.tca", small((70, 70, 90), False))
    ctx.member(pack, "menu/petcmd/show.tca", small((70, 110, 70), True))
    ctx.member(pack, "menu/petcmd/sel.tca", marker())

    ctx.member("menu/PetQuality.dat", "menu/PetQuality/back.tcb", tcimage.tcb(quality_back(), full=True))
    ctx.member("menu/exchange.dat", "menu/exchange/petexchangeback.tcb",
               tcimage.tcb(framed(250, 345, PANEL, GOLD), full=True))

    tints = [(60, 50, 40), (50, 50, 70), (50, 70, 50), (40, 36, 32)]
    for k, tint in enumerate(tints):
        ctx.member("menu/catchpet.dat", "menu/catchpet/back%d.tcb" % (k + 1), tcimage.tcb(catch_back(tint), full=True))
    ctx.member("menu/catchpet.dat", "menu/catchpet/good.tca", burst((250, 220, 80)))
    ctx.member("menu/catchpet.dat", "menu/catchpet/bad.tca", burst((140, 140, 150)))

    for skill, colour in PET_SKILLS.items():
        ctx.member("menu/pic.dat", "menu/pic/petperform/%5d.tcb" % skill, tcimage.tcb(skill_icon(colour)))
