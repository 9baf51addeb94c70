"""Placeholder art of the friend window ("menu/friend.dat").

  menu/friend/friendback.tcb     192 x 400: the friends tab lit; the panel with its title,
  menu/friend/strangerback.tcb   the tab header at (28, 49) three tabs of 44 x 15, the list
  menu/friend/blacklistback.tcb  frame at (26, 85) 146 x 154, the scroll track at (176, 72)
                                 12 x 197, the button bed at y 270..316
  menu/friend/notice.tca         12 x 12, 2 frames: the bell of a friend's online notice
  menu/friend/messagecome.tca    12 x 12, 4 frames: the letter of a message come"""
import tcimage

from gamedata import text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)
PANEL = (32, 40, 48)
BACKS = ["friendback", "strangerback", "blacklistback"]


def back(current):
    rows = framed(192, 400, PANEL, GOLD)
    text.draw(rows, 14, 6, "好友", TITLE, size=14, bold=True)
    for k in range(3):
        lit = k == current
        fill(rows, 28 + 44 * k, 48, 43, 17, (70, 60, 36) if lit else (40, 44, 56), GOLD if lit else (90, 90, 100))
    fill(rows, 26, 85, 146, 154, (14, 18, 22), (90, 80, 60))     # the list frame
    fill(rows, 176, 72, 12, 197, (20, 22, 28), (90, 80, 60))     # the scroll track
    fill(rows, 16, 270, 150, 48, (26, 30, 38), (70, 70, 80))     # the button bed
    return rows


def icon(colour, lit, shape):
    rows = [[(0, 0, 0, 0)] * 12 for _ in range(12)]
    c = tuple(min(255, v + (60 if lit else 0)) for v in colour) + (255,)
    if shape == "bell":
        for y in range(2, 10):
            half = 1 + (y - 2) // 2
            for x in range(6 - half, 6 + half):
                rows[y][x] = c
        rows[10][5] = rows[10][6] = c
    else:
        for y in range(3, 10):
            for x in range(1, 11):
                edge = y in (3, 9) or x in (1, 10) or abs((x - 5.5) / 5) * 3 + 3 == y
                rows[y][x] = c if edge or (x - 1) == (y - 3) * 1.5 or (10 - x) == (y - 3) * 1.5 else (230, 230, 210, 255)
    return rows


def build(ctx):
    for k, name in enumerate(BACKS):
        ctx.member("menu/friend.dat", "menu/friend/%s.tcb" % name, tcimage.tcb(back(k), full=True))
    bell = [icon((200, 160, 40), lit, "bell") for lit in (False, True)]
    ctx.member("menu/friend.dat", "menu/friend/notice.tca", tcimage.tca(bell, full=True))
    letter = [icon((200, 60, 40), lit, "letter") for lit in (False, True, True, False)]
    ctx.member("menu/friend.dat", "menu/friend/messagecome.tca", tcimage.tca(letter, full=True))
