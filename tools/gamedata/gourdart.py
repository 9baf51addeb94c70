"""Placeholder art of the experience gourd windows (pack "menu/gourd.dat").

  menu/gourd/back.tcb          the own gourd (260 x 170): the status plate at (20, 28), the
                               carrier's name plate (17, 79) 91 x 17, the two numbers'
                               labels left of x 87 at y 107 and 138
  menu/gourd/quest_back.tcb    the choice of level band (210 x 110)
  menu/gourd/channel_back.tcb  the claim list (400 x 250): the rows' frame (18, 45) 158 x 150,
                               the scroll track at (180, 47) 10 x 147, the owner and values
                               plates right of x 200, the help text's plate from (200, 138)
  menu/gourd/sel_back.tcb      one column (1 x 20) of the selection bar
  menu/gourd/expand.tca, giveout.tca, pickupexp.tca, callback.tca, drawtable.tca
                               the gourd's buttons (56 x 20, four states, labelled)
  menu/gourd/highlevel.tca, equallevel.tca   the level bands (56 x 24)
  menu/gourd/draw.tca          the claim button (64 x 20)"""
import tcimage

from gamedata import text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)
PANEL = (36, 44, 32)
PLATE = (20, 24, 18)
PAPER = (226, 214, 180)
LABEL = (220, 210, 170)

# member, label, width, height
BUTTONS = [
    ("expand", "扩充", 56, 20),
    ("giveout", "放出", 56, 20),
    ("pickupexp", "提取经验", 56, 20),
    ("callback", "回收", 56, 20),
    ("drawtable", "领取列表", 56, 20),
    ("highlevel", "高等级", 56, 24),
    ("equallevel", "同等级", 56, 24),
    ("draw", "领取", 64, 20),
]


def button(label, w, h):
    frames = []
    for colour, ink in [((60, 96, 60), (255, 250, 230)), ((84, 130, 80), (255, 255, 255)),
                        ((40, 66, 40), (230, 230, 210)), ((70, 70, 70), (170, 170, 170))]:
        rows = framed(w, h, colour, (220, 200, 140))
        text.centre(rows, (0, 0, w, h), label, ink, size=12)
        frames.append(rows)
    return frames


def gourd_back():
    rows = framed(260, 170, PANEL, GOLD)
    text.draw(rows, 14, 6, "济世葫芦", TITLE, size=14, bold=True)
    fill(rows, 20, 28, 90, 20, PLATE, (90, 80, 60))       # the status
    text.draw(rows, 17, 62, "领取者", LABEL, size=12)
    fill(rows, 16, 78, 93, 19, PLATE, (90, 80, 60))       # the carrier's name
    text.draw(rows, 17, 106, "已存经验", LABEL, size=12)
    fill(rows, 84, 103, 100, 20, PLATE, (90, 80, 60))
    text.draw(rows, 17, 137, "可存上限", LABEL, size=12)
    fill(rows, 84, 134, 100, 20, PLATE, (90, 80, 60))
    return rows


def level_back():
    rows = framed(210, 110, PANEL, GOLD)
    text.draw(rows, 14, 6, "放出葫芦", TITLE, size=14, bold=True)
    text.draw(rows, 22, 28, "请选择领取者的等级段", LABEL, size=12)
    return rows


def channel_back():
    rows = framed(400, 250, PANEL, GOLD)
    text.draw(rows, 14, 6, "济世葫芦领取频道", TITLE, size=14, bold=True)
    text.draw(rows, 20, 28, "葫芦主人", LABEL, size=12)
    fill(rows, 18, 45, 158, 150, PAPER, (90, 80, 60))     # the rows
    for k in range(1, 6):
        fill(rows, 19, 45 + 25 * k, 156, 1, (190, 176, 140))
    fill(rows, 180, 47, 10, 147, (20, 22, 18), (90, 80, 60))  # the scroll track
    text.draw(rows, 204, 30, "选中的葫芦", LABEL, size=12)
    fill(rows, 200, 48, 188, 20, PLATE, (90, 80, 60))    # the owner
    text.draw(rows, 204, 51, "主人", LABEL, size=12)
    text.draw(rows, 204, 74, "已存经验 / 上限", LABEL, size=12)
    fill(rows, 200, 92, 188, 20, PLATE, (90, 80, 60))    # the values
    fill(rows, 200, 138, 188, 104, PAPER, (90, 80, 60))  # the help text
    return rows


def selection_column():
    return [[(40, 70, 150, 255)] for _ in range(20)]


def build(ctx):
    pack = "menu/gourd.dat"
    ctx.member(pack, "menu/gourd/back.tcb", tcimage.tcb(gourd_back(), full=True))
    ctx.member(pack, "menu/gourd/quest_back.tcb", tcimage.tcb(level_back(), full=True))
    ctx.member(pack, "menu/gourd/channel_back.tcb", tcimage.tcb(channel_back(), full=True))
    ctx.member(pack, "menu/gourd/sel_back.tcb", tcimage.tcb(selection_column(), full=True))
    for member, label, w, h in BUTTONS:
        ctx.member(pack, "menu/gourd/%s.tca" % member, tcimage.tca(button(label, w, h), full=True))
