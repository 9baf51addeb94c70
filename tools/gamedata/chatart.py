"""Placeholder art of the private chat window and the auto-reply window.

  menu/chatwnd/back.tcb          245 x 345: the panel, its title band at y 14..36, the
                                 conversation frame at (14, 60) 214 x 130, the input frame at
                                 (14, 236) 209 x 72, the row of small buttons at y 213
  menu/chatwnd/historyback.tcb   241 x 150: the history panel below it, its frame at
                                 (14, 14) 214 x 134
  menu/chatwnd/autoreply.tca     22 x 22, four states: a speech bubble with "A"
  menu/chatwnd/addfriend.tca     22 x 22, four states: a "+"
  menu/others/up.tcb, mid.tcb, down.tcb (in the chat pack)  10 x 6: the scroll troughs
  menu/Auto/back.tcb             160 x 165: the panel, the text frame at (11, 53) 118 x 76,
                                 the switch box at (118, 28) 18 x 18 and its label beside it, below the title band
  menu/Auto/check.tca            16 x 16, four states: the switch's tick
The bottom buttons of both windows are the shared "menu/share/newbutton.tca" (ui_share.py)."""
import tcimage

from gamedata import text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)
FRAME = (90, 80, 60)
CLEAR = (0, 0, 0, 0)


def chat_back():
    rows = framed(245, 345, (30, 38, 46), GOLD)
    fill(rows, 60, 14, 126, 22, (22, 28, 36), GOLD)             # the title band
    fill(rows, 14, 60, 214, 130, (12, 14, 20), FRAME)           # the conversation
    fill(rows, 14, 236, 209, 72, (12, 14, 20), FRAME)           # the input box
    fill(rows, 221, 64, 14, 142, (20, 22, 28), FRAME)           # the conversation's bar
    fill(rows, 221, 237, 14, 64, (20, 22, 28), FRAME)           # the input's bar
    text.draw(rows, 70, 214, "写信", TITLE, size=12)
    return rows


def history_back():
    rows = framed(241, 150, (26, 32, 40), GOLD)
    fill(rows, 14, 14, 214, 134, (12, 14, 20), FRAME)
    fill(rows, 225, 18, 14, 124, (20, 22, 28), FRAME)
    return rows


def icon_frames(n, mark):
    """A small round-cornered button in four states with its mark drawn in white."""
    frames = []
    for colour in [(60, 90, 120), (90, 130, 170), (40, 60, 90), (80, 80, 80)]:
        rows = framed(n, n, colour, (220, 200, 160))
        for x, y in mark(n):
            rows[y][x] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def plus(n):
    c = n // 2
    return [(c + d, c) for d in range(-6, 7)] + [(c, c + d) for d in range(-6, 7)] + \
           [(c + d, c + 1) for d in range(-6, 7)] + [(c + 1, c + d) for d in range(-6, 7)]


def bubble(n):
    pts = []
    for x in range(5, n - 5):
        pts += [(x, 5), (x, n - 9)]
    for y in range(5, n - 8):
        pts += [(5, y), (n - 6, y)]
    pts += [(8, n - 8), (7, n - 7), (6, n - 6)]
    # "A" inside
    for k in range(0, 6):
        pts += [(n // 2 - k // 2, 7 + k), (n // 2 + k // 2, 7 + k)]
    pts += [(x, 10) for x in range(n // 2 - 1, n // 2 + 2)]
    return pts


def tick_frames(n):
    frames = []
    for colour in [(120, 230, 120), (160, 255, 160), (90, 190, 90), (120, 120, 120)]:
        rows = [[CLEAR for _ in range(n)] for _ in range(n)]
        for k in range(5):
            for t in (0, 1):
                rows[7 + k][2 + k + t] = colour + (255,)
        for k in range(9):
            for t in (0, 1):
                rows[11 - k][6 + k + t] = colour + (255,)
        frames.append(rows)
    return frames


def trough(piece):
    rows = [[(20, 22, 28, 255) for _ in range(10)] for _ in range(6)]
    for y in range(6):
        rows[y][0] = rows[y][9] = FRAME + (255,)
    if piece == "up":
        rows[0] = [FRAME + (255,)] * 10
    if piece == "down":
        rows[5] = [FRAME + (255,)] * 10
    return rows


def auto_back():
    rows = framed(160, 165, (32, 40, 48), GOLD)
    # The client writes the title at (28, 17); the band ends above the switch's label.
    fill(rows, 20, 10, 80, 20, (22, 28, 36), GOLD)              # the title band
    fill(rows, 11, 53, 118, 76, (12, 14, 20), FRAME)            # the reply's box
    fill(rows, 118, 28, 18, 18, (12, 14, 20), (200, 190, 160))  # the switch
    text.draw(rows, 92, 33, "开启", TITLE, size=12)
    return rows


def build(ctx):
    pack = "menu/chatwnd.dat"
    ctx.member(pack, "menu/chatwnd/back.tcb", tcimage.tcb(chat_back(), full=True))
    ctx.member(pack, "menu/chatwnd/historyback.tcb", tcimage.tcb(history_back(), full=True))
    ctx.member(pack, "menu/chatwnd/autoreply.tca", tcimage.tca(icon_frames(22, bubble), full=True))
    ctx.member(pack, "menu/chatwnd/addfriend.tca", tcimage.tca(icon_frames(22, plus), full=True))
    for piece in ("up", "mid", "down"):
        ctx.member(pack, "menu/others/%s.tcb" % piece, tcimage.tcb(trough(piece), full=True))
    ctx.member("menu/Auto.dat", "menu/Auto/back.tcb", tcimage.tcb(auto_back(), full=True))
    ctx.member("menu/Auto.dat", "menu/Auto/check.tca", tcimage.tca(tick_frames(16), full=True))
