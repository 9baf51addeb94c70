"""Placeholder art of the equipment view, the hair change window, the skill learning
window and the skill window:

  menu/look.dat         menu/look/back.tcb (280 x 260): the title bar, nine item cells of
                        41 x 41 at the window's cell places, the figure's stage around
                        (133, 178); left.tca and right.tca, the turning arrows (20 x 20)
  menu/HairChange.dat   menu/HairChange/back.tcb (360 x 300): the portrait's frame at
                        (46, 55), the labels of the portrait and hair rows, the figure's
                        stage around (248, 200); the buttons cancel.tca and save.tca
                        (64 x 22), left.tca, Right.tca (20 x 20), close.tca (16 x 16); the
                        new-character portraits menu/newlogin/GG/GG1..5.tcb and MM1..5.tcb
  menu/learn.dat        menu/skill/learnback.tcb (276 x 500): the list (28, 74)-(250, 220),
                        the text block from (24, 226), the
                        14 icon cells of 33 x 33 from (24, 388) at a 38 px pitch
  menu/skill.dat        menu/skill/skillback.tcb, lifeback.tcb and assistantback.tcb
                        (276 x 500, the same layout, each tab lit in turn; at the skill
                        window's place, y 100, it ends on the view's last row) and the row
                        highlight menu/skill/makeprofi.tga (184 x 16, half transparent)
  menu/share.dat        menu/share/org_sk/jnback.tcb, the learning window's row highlight
                        (163 x 18, half seen; also the tribe window's skill row, drawn at
                        x 77, which ends at x 240, inside the list well and clear of its
                        scroll bar at x 247), and menu/share/SkLine1.tca, the level gauge
                        (118 x 9, dark behind the level's digits, bright on its last two
                        lines)"""
import struct

import tcimage
from gamedata import login_screens, text
from gamedata.guide_windows import inset
from gamedata.ui_share import framed

GOLD = (180, 150, 90)
PANEL = (38, 34, 40)
CELL = (16, 14, 20)
TITLE = (255, 230, 150)


def title_bar(rows, x, y, w, words):
    for yy in range(y, y + 22):
        for xx in range(x, x + w):
            rows[yy][xx] = (70, 50, 30, 255)
    text.centre(rows, (x, y + 2, w, 20), words, TITLE, 13, True, (0, 0, 0))


def look_back():
    rows = framed(280, 260, PANEL, GOLD)
    title_bar(rows, 8, 16, 264, "")
    cells_x = [20, 20, 20, 78, 118, 158, 215, 215, 215]
    cells_y = [93, 132, 171, 209, 209, 209, 93, 132, 171]
    for cx, cy in zip(cells_x, cells_y):
        inset(rows, cx, cy, 41, 41, fill=CELL, border=GOLD)
    # The figure's stage: a lighter floor under its feet.
    inset(rows, 66, 50, 140, 148, fill=(52, 48, 60), border=(90, 80, 60))
    return rows


def arrow(direction, n=20):
    return login_screens.tca(n, n, (90, 80, 60), icon=login_screens.triangle(direction))


def hair_back():
    rows = framed(360, 300, PANEL, GOLD)
    title_bar(rows, 8, 8, 310, "更换发型")
    inset(rows, 42, 51, 38, 38, fill=CELL, border=GOLD)
    text.draw(rows, 44, 146, "头像", (255, 255, 255), 12, True)
    text.draw(rows, 44, 179, "发型", (255, 255, 255), 12, True)
    inset(rows, 170, 44, 170, 182, fill=(52, 48, 60), border=(90, 80, 60))
    return rows


def skill_back(lit, heading):
    rows = framed(276, 500, PANEL, GOLD)
    title_bar(rows, 8, 10, 190, heading)
    # The tabs: 职业, 辅助, 基础 at x 28..163, y 49..65; the lit one brighter.
    for k in range(3):
        x0 = 28 + 45 * k
        colour = (90, 70, 40) if k == lit else (50, 42, 36)
        for yy in range(49, 66):
            for xx in range(x0, x0 + 44):
                rows[yy][xx] = colour + (255,)
    inset(rows, 24, 74, 228, 146, fill=(20, 18, 26), border=(110, 95, 60))
    inset(rows, 238, 74, 14, 146, fill=(30, 28, 34), border=(110, 95, 60))
    inset(rows, 16, 226, 244, 150, fill=(24, 22, 28), border=(110, 95, 60))
    for p in range(14):
        inset(rows, 24 + 38 * (p % 6) - 1, 388 + 38 * (p // 6) - 1, 35, 35, fill=CELL, border=GOLD)
    return rows


def learn_back():
    return skill_back(None, "学习技能")


def tga(rows):
    """An uncompressed 32-bit TGA, top row first."""
    h, w = len(rows), len(rows[0])
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    body = bytearray()
    for row in rows:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    return head + bytes(body)


def highlight(w, h, colour, alpha):
    return [[colour + (alpha if 0 < y < h - 1 else 200,) for _ in range(w)] for y in range(h)]


# The skill windows write a row's level over its gauge (the tribe window's red or white
# digits from the row's top down to its 10th line, the gauge 3 lines lower): the gauge is a
# dark tint of its colour behind the digits and shows its colour bright on its last two
# lines, below them.
GAUGE_EDGE_TOP = 7


def gauge_rows(colour):
    dark = tuple(c // 5 for c in colour)
    return [[(colour if y >= GAUGE_EDGE_TOP else dark) + (255,)] * 118 for y in range(9)]


def gauge():
    return gauge_rows((60, 190, 70))


# The tribe window's skill row picture, drawn from x 77: it ends inside the list well, clear
# of the skill list's scroll bar at x 247; half seen, so the level's red digits keep the well
# behind them. The learning window draws it on its chosen row from x 28.
SKILL_ROW_WIDTH = 163


def skill_row():
    return highlight(SKILL_ROW_WIDTH, 18, (120, 110, 60), 110)


def build(ctx):
    ctx.member("menu/look.dat", "menu/look/back.tcb", tcimage.tcb(look_back(), full=True))
    ctx.member("menu/look.dat", "menu/look/left.tca", arrow("left"))
    ctx.member("menu/look.dat", "menu/look/right.tca", arrow("right"))

    pack = "menu/HairChange.dat"
    ctx.member(pack, "menu/HairChange/back.tcb", tcimage.tcb(hair_back(), full=True))
    ctx.member(pack, "menu/HairChange/cancel.tca", login_screens.tca(64, 22, (90, 60, 50), "取消"))
    ctx.member(pack, "menu/HairChange/save.tca", login_screens.tca(64, 22, (60, 90, 60), "保存"))
    ctx.member(pack, "menu/HairChange/left.tca", arrow("left"))
    ctx.member(pack, "menu/HairChange/Right.tca", arrow("right"))
    ctx.member(pack, "menu/HairChange/close.tca", login_screens.tca(16, 16, (150, 40, 40), "x", 11))
    for n in range(1, 6):
        ctx.member(pack, "menu/newlogin/GG/GG%d.tcb" % n, tcimage.tcb(login_screens.hair_picture(n, False), full=True))
        ctx.member(pack, "menu/newlogin/MM/MM%d.tcb" % n, tcimage.tcb(login_screens.hair_picture(n, True), full=True))

    ctx.member("menu/learn.dat", "menu/skill/learnback.tcb", tcimage.tcb(learn_back(), full=True))
    for name, lit in (("skillback", 0), ("assistantback", 1), ("lifeback", 2)):
        ctx.member("menu/skill.dat", "menu/skill/%s.tcb" % name, tcimage.tcb(skill_back(lit, ""), full=True))
    ctx.member("menu/skill.dat", "menu/skill/makeprofi.tga", tga(highlight(184, 16, (255, 220, 120), 70)))
    ctx.member("menu/share.dat", "menu/share/org_sk/jnback.tcb", tcimage.tcb(skill_row(), full=True))
    ctx.member("menu/share.dat", "menu/share/SkLine1.tca", tcimage.tca([gauge()], full=True))
