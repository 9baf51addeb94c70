"""Placeholder art of the NPC dialogue window and the input prompt:

  menu/talk/back.tcb     the dialogue's text panel (440 x 150): the text at (33, 49),
                         360 x 96, the close button at (382, 16)
  menu/talk/top.tcb      the strip under it where the options begin (436 x 6)
  menu/talk/med.tcb      one option row (436 x 22), repeated per option
  menu/talk/bottom.tcb   the strip that closes the options (436 x 24)
  menu/talk/npcpic/NNNN.tcb  the NPC portraits above the panel (90 x 110), by the NPC's
                         figure number: the merchant 2001, the quest messenger 2301 and
                         the guard 2302, and each of the demo town's NPCs (4101..4122)
  menu/answer/back.tcb   the prompt (200 x 162): the prompt text from (28, 28), an inset
                         frame around the edit box at (28, 104), 133 x 18, the OK and
                         Cancel buttons at (42, 128) and (126, 128)"""
import tcimage

from gamedata.figures import TOWN_NPCS
from gamedata.ui_share import framed

GOLD = (180, 150, 90)
PANEL = (40, 36, 32)


def inset(rows, x0, y0, w, h, fill=(12, 12, 16), border=(150, 130, 90)):
    """A sunken field drawn into rows: a light rim around a dark face."""
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            edge = min(x - x0, y - y0, x0 + w - 1 - x, y0 + h - 1 - y)
            rows[y][x] = (border if edge == 0 else fill) + (255,)
    return rows


def strip(w, h, fill, top_rim=False, bottom_rim=False):
    """A band of the panel's colour with gold sides, and a gold rim where it opens or closes."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            rim = x < 2 or x >= w - 2 or (top_rim and y < 2) or (bottom_rim and y >= h - 2)
            row.append((GOLD if rim else fill) + (255,))
        rows.append(row)
    return rows


def talk_back():
    rows = framed(440, 150, PANEL, GOLD)
    return inset(rows, 30, 46, 366, 102, fill=(24, 22, 20), border=(90, 75, 50))


def option_row():
    rows = strip(436, 22, (48, 42, 36))
    for x in range(20, 416):  # a faint line between the rows
        rows[21][x] = (70, 62, 50, 255)
    return rows


# Portrait colours by figure number: robe, hat or helmet, and whether a helmet is worn.
PORTRAITS = {
    2001: ((150, 110, 50), (120, 70, 40), False),   # the merchant
    2301: ((70, 110, 170), (40, 60, 110), False),   # the quest messenger
    2302: ((110, 110, 120), (170, 170, 180), True),  # the guard
}
# The town's NPCs in their figures' robes and hats (or hair).
PORTRAITS.update({figure: (robe, hat[1] if hat else hair, hat is not None and hat[0] == "helmet")
                  for figure, (_, robe, _, hair, hat, *_) in TOWN_NPCS.items()})


def portrait(robe, hat, helmet):
    """A head and shoulders on a clear ground, drawn to stand above the panel."""
    w, h = 90, 110
    rows = [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]
    skin = (230, 190, 150, 255)
    for y in range(h):
        for x in range(w):
            dx, dy = x - 45, y - 40
            if dx * dx + dy * dy <= 22 * 22:
                rows[y][x] = skin
            if y >= 68 and abs(dx) <= 20 + (y - 68):
                rows[y][x] = robe + (255,)
            if y >= 68 and abs(dx) <= 3:
                rows[y][x] = GOLD + (255,)
            top = 22 if helmet else 26
            if y < top and dx * dx + (y - 40) * (y - 40) <= 24 * 24:
                rows[y][x] = hat + (255,)
    for ex in (37, 53):  # the eyes
        for y in range(38, 42):
            rows[y][ex] = rows[y][ex + 1] = (30, 20, 20, 255)
    for x in range(38, 53):  # the mouth
        rows[52][x] = (150, 70, 60, 255)
    return rows


def answer_back():
    rows = framed(200, 162, PANEL, GOLD)
    return inset(rows, 25, 101, 139, 24)


def build(ctx):
    ctx.member("menu/talk.dat", "menu/talk/back.tcb", tcimage.tcb(talk_back(), full=True))
    ctx.member("menu/talk.dat", "menu/talk/top.tcb", tcimage.tcb(strip(436, 6, (48, 42, 36), top_rim=True), full=True))
    ctx.member("menu/talk.dat", "menu/talk/med.tcb", tcimage.tcb(option_row(), full=True))
    ctx.member("menu/talk.dat", "menu/talk/bottom.tcb",
               tcimage.tcb(strip(436, 24, (48, 42, 36), bottom_rim=True), full=True))
    for number, (robe, hat, helmet) in PORTRAITS.items():
        ctx.member("menu/talk.dat", "menu/talk/npcpic/%04d.tcb" % number, tcimage.tcb(portrait(robe, hat, helmet), full=True))
    ctx.member("menu/answer.dat", "menu/answer/back.tcb", tcimage.tcb(answer_back(), full=True))
