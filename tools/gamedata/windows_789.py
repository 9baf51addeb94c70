"""Placeholder art of the trade, social and guide windows of the game screen's table: one
background per window in its own pack "menu/<pack>.dat" (a framed panel of the window's
size with its title), the close buttons that are not the shared one, and the corner
notice's nine frame pieces.

  menu/<pack>/<background>.tcb   the panel; its size is the window's size
  menu/share/cancel.tca          the round close button of the crafting and form windows
  menu/<pack>/close.tca          the close buttons of their own (task, tribe state)
  menu/notice/1.tcb .. 9.tcb     the corner notice: corners 9 x 14, edges 7 x 14, middle 7 x 14"""
import tcimage

from gamedata import text
from gamedata.ui_share import close_frames, framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)

# pack, background member, width, height, title, panel colour
WINDOWS = [
    # trade, crafting and economy
    ("make", "menu/make/back.tcb", 240, 300, "制造", (44, 38, 32)),
    ("shop", "menu/shop/bulletinboard.tcb", 730, 520, "商城", (36, 32, 44)),
    ("DianCard", "menu/DianCard/sales.tcb", 410, 455, "点卡寄售", (44, 40, 30)),
    ("ernie", "menu/ernie/back.tcb", 200, 260, "抽奖", (48, 36, 36)),
    # social and organisation
    ("orgstate", "menu/orgstate/back.tcb", 296, 480, "", (44, 36, 32)),  # wide enough for the bar at x 284
    ("lookorg", "menu/lookorg/back.tcb", 250, 340, "", (44, 36, 32)),
    ("checkorgstate", "menu/checkorgstate/back.tcb", 430, 345, "", (44, 36, 32)),
    # quests, dialogue and guides
    ("progress", "menu/progress/back.tcb", 140, 24, "", (60, 50, 30)),
    ("tips", "menu/tips/back.tcb", 388, 120, "", (30, 36, 44)),
    ("taketask", "menu/taketask/back.tcb", 200, 350, "领取任务", (40, 36, 28)),
    ("tutorial", "menu/tutorial/back.tcb", 300, 300, "新手指引", (30, 36, 44)),
]

# Close buttons a window loads from its own pack.
OWN_CLOSE = [
    ("taketask", "menu/taketask/close.tca"),
    ("checkorgstate", "menu/checkorgstate/close.tca"),
]


def panel(w, h, title, colour):
    rows = framed(w, h, colour, GOLD)
    if title and h >= 30:
        text.draw(rows, 14, 6, title, TITLE, size=14, bold=True)
    return rows


def cancel_frames(n):
    """The round close button: a dark disc with a light cross, four states."""
    frames = []
    c = (n - 1) / 2
    for colour in [(120, 60, 40), (170, 90, 60), (90, 45, 30), (80, 80, 80)]:
        rows = []
        for y in range(n):
            row = []
            for x in range(n):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                if d > n / 2 - 0.5:
                    row.append((0, 0, 0, 0))
                elif d > n / 2 - 2:
                    row.append((220, 200, 160, 255))
                elif abs((x - c) - (y - c)) < 1 or abs((x - c) + (y - c)) < 1:
                    row.append((255, 255, 255, 255))
                else:
                    row.append(colour + (255,))
            rows.append(row)
        frames.append(rows)
    return frames


def notice_piece(w, h, left, top, right, bottom):
    """A piece of the notice's frame: dark, with the gold rim on the sides it closes."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            rim = (left and x < 2) or (right and x >= w - 2) or (top and y < 2) or (bottom and y >= h - 2)
            row.append((GOLD if rim else (20, 24, 32)) + (255,))
        rows.append(row)
    return rows


def build(ctx):
    for pack, member, w, h, title, colour in WINDOWS:
        ctx.member("menu/%s.dat" % pack, member, tcimage.tcb(panel(w, h, title, colour), full=True))
    for pack, member in OWN_CLOSE:
        ctx.member("menu/%s.dat" % pack, member, tcimage.tca(close_frames(16), full=True))
    ctx.member("menu/share.dat", "menu/share/cancel.tca", tcimage.tca(cancel_frames(18), full=True))
    # Pieces 1..9: top-left, top, top-right, right, bottom-right, bottom, bottom-left, left, middle.
    pieces = [
        (9, True, True, False, False), (7, False, True, False, False), (9, False, True, True, False),
        (9, False, False, True, False), (9, False, False, True, True), (7, False, False, False, True),
        (9, True, False, False, True), (9, True, False, False, False), (7, False, False, False, False),
    ]
    for n, (w, left, top, right, bottom) in enumerate(pieces, 1):
        ctx.member("menu/notice.dat", "menu/notice/%d.tcb" % n,
                   tcimage.tcb(notice_piece(w, 14, left, top, right, bottom), full=True))
