"""Placeholder art of the character sheet, "menu/person.dat":

  menu/person/back.tcb       the character tab (300 x 480): the tab strip at (31, 49),
                             the nine equipment slot frames (40 x 40), the preview stage,
                             the attribute and value panels, the signature field at
                             (181, 386), 99 x 38
  menu/person/petback.tcb    the pets tab: panels framing the list and the tab's buttons,
                             the values, the attributes and their buttons
  menu/person/orgback1.tcb   the tribe tab with its member list, orgback2.tcb the
                             applicants, orgback3.tcb the notice (list field at (20, 308))
  menu/person/add.tca, sub.tca, left.tca, right.tca, showtitle.tca
                             the small buttons (four frames: normal, hover, pressed,
                             disabled)
  menu/share/new_button.tca  the wide buttons of the tribe tab, the shop's and the stall's
                             tabs (60 apart) and the settings window (60 x 22)"""
import tcimage

from gamedata.guide_windows import inset
from gamedata.ui_share import button_frames, framed

W, H = 300, 480
PANEL = (38, 34, 30)
GOLD = (180, 150, 90)
SLOTS = [(58, 72)] + [(20, 72 + 38 * k) for k in range(5)] + [(58, 224), (96, 224), (134, 224)]


def base():
    rows = framed(W, H, PANEL, GOLD)
    for x in range(31, 166):  # the tab strip
        for y in (47, 66):
            rows[y][x] = GOLD + (255,)
    return rows


def character_back():
    rows = base()
    inset(rows, 104, 70, 80, 150, fill=(58, 62, 76), border=(90, 75, 50))   # preview stage
    for x, y in SLOTS:
        inset(rows, x, y, 40, 40, fill=(20, 20, 24), border=(160, 140, 90))
    inset(rows, 186, 96, 112, 126, fill=(30, 26, 22), border=(90, 75, 50))  # attributes
    inset(rows, 14, 268, 146, 178, fill=(30, 26, 22), border=(90, 75, 50))  # values
    inset(rows, 160, 264, 130, 116, fill=(30, 26, 22), border=(90, 75, 50))
    inset(rows, 179, 384, 103, 42, fill=(12, 12, 16), border=(150, 130, 90))  # signature
    return rows


def pet_back():
    """The pet list, the figure and the tab's buttons up to x 294; the values; the
    attributes with their + and - buttons and the allocation's two buttons."""
    rows = base()
    inset(rows, 12, 70, 286, 160, fill=(30, 26, 22), border=(90, 75, 50))
    inset(rows, 14, 266, 146, 204, fill=(30, 26, 22), border=(90, 75, 50))
    inset(rows, 166, 276, 132, 178, fill=(30, 26, 22), border=(90, 75, 50))
    return rows


def org_back(sub):
    rows = base()
    inset(rows, 12, 86, 276, 84, fill=(30, 26, 22), border=(90, 75, 50))
    inset(rows, 12, 194, 276, 86, fill=(30, 26, 22), border=(90, 75, 50))
    x0 = 30 + 64 * sub  # the current sub-tab's caption is underlined
    for x in range(x0, x0 + 56):
        rows[309][x] = GOLD + (255,)
    inset(rows, 16, 308, 282, 140, fill=(18, 18, 22), border=(120, 100, 70))
    return rows


def small(size, mark):
    frames = []
    for fill in [(60, 80, 130), (80, 110, 170), (40, 55, 95), (70, 70, 70)]:
        rows = framed(size, size, fill, (200, 180, 120))
        mid = size // 2
        for i in range(3, size - 3):
            if mark in "+-":
                rows[mid][i] = (255, 255, 255, 255)
            if mark == "+":
                rows[i][mid] = (255, 255, 255, 255)
            if mark in "<>":
                d = abs(i - mid)
                x = 4 + d if mark == "<" else size - 5 - d
                rows[i][x] = (255, 255, 255, 255)
            if mark == "v" and i <= mid:
                rows[i][i] = rows[i][size - 1 - i] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def build(ctx):
    pack = "menu/person.dat"
    ctx.member(pack, "menu/person/back.tcb", tcimage.tcb(character_back(), full=True))
    ctx.member(pack, "menu/person/petback.tcb", tcimage.tcb(pet_back(), full=True))
    for sub in range(3):
        ctx.member(pack, "menu/person/orgback%d.tcb" % (sub + 1), tcimage.tcb(org_back(sub), full=True))
    ctx.member(pack, "menu/person/add.tca", tcimage.tca(small(14, "+"), full=True))
    ctx.member(pack, "menu/person/sub.tca", tcimage.tca(small(14, "-"), full=True))
    ctx.member(pack, "menu/person/left.tca", tcimage.tca(small(18, "<"), full=True))
    ctx.member(pack, "menu/person/right.tca", tcimage.tca(small(18, ">"), full=True))
    ctx.member(pack, "menu/person/showtitle.tca", tcimage.tca(small(14, "v"), full=True))
    ctx.member("menu/share.dat", "menu/share/new_button.tca", tcimage.tca(button_frames(60, 22), full=True))
