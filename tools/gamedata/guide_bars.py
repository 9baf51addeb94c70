"""Placeholder art of the task offer's buttons and the casting bar's pieces.

  menu/taketask/help.tca      the help button (16 x 16, four states)
  menu/taketask/take.tca      the take button "接受" (48 x 20, four states)
  menu/taketask/complete.tca  the complete button "完成" (48 x 20, four states)
  menu/progress/bar.tcb       one column of the filling bar (1 x 20), drawn 108 times
  menu/progress/ball.tca      the ball at the bar's head (10 x 20)
  menu/progress/succeed.tca   the success ending over the bar (140 x 24, five frames)
  menu/progress/fail.tca      the failure ending (140 x 24, five frames)"""
import tcimage

from gamedata import text
from gamedata.ui_share import framed

GOLD = (180, 150, 90)


def labelled_button(w, h, label):
    frames = []
    for fill in [(70, 60, 40), (100, 85, 50), (55, 45, 30), (80, 80, 80)]:
        rows = framed(w, h, fill, GOLD)
        text.draw(rows, 10, 3, label, (250, 235, 190), size=12)
        frames.append(rows)
    return frames


def help_frames(n):
    frames = []
    for fill in [(40, 70, 110), (60, 100, 150), (30, 50, 80), (80, 80, 80)]:
        rows = framed(n, n, fill, (220, 200, 160))
        text.draw(rows, 4, 1, "?", (255, 255, 255), size=12, bold=True)
        frames.append(rows)
    return frames


def bar_column():
    # Light at the top, deep amber below: a lit tube when the columns stand side by side.
    return [[(250 - 6 * y, 190 - 6 * y, 40, 255)] for y in range(20)]


def ball():
    rows = []
    for y in range(20):
        row = []
        for x in range(10):
            d = ((x - 4.5) ** 2 + (y - 9.5) ** 2 * 0.3) ** 0.5
            row.append((255, 250, 200, 255) if d < 4.5 else (0, 0, 0, 0))
        rows.append(row)
    return rows


def ending(label, colour):
    frames = []
    for k in range(5):
        rows = [[(0, 0, 0, 0)] * 140 for _ in range(24)]
        # The word grows brighter, frame by frame, over a band of its colour.
        tint = tuple(min(255, c * (k + 3) // 6) for c in colour)
        for y in range(2, 22):
            for x in range(20, 120):
                rows[y][x] = tint + (255,)
        text.draw(rows, 56, 4, label, (255, 255, 255), size=14, bold=True)
        frames.append(rows)
    return frames


def build(ctx):
    ctx.member("menu/taketask.dat", "menu/taketask/help.tca", tcimage.tca(help_frames(16), full=True))
    ctx.member("menu/taketask.dat", "menu/taketask/take.tca", tcimage.tca(labelled_button(48, 20, "接受"), full=True))
    ctx.member("menu/taketask.dat", "menu/taketask/complete.tca",
               tcimage.tca(labelled_button(48, 20, "完成"), full=True))
    ctx.member("menu/progress.dat", "menu/progress/bar.tcb", tcimage.tcb(bar_column(), full=True))
    ctx.member("menu/progress.dat", "menu/progress/ball.tca", tcimage.tca([ball()], full=True))
    ctx.member("menu/progress.dat", "menu/progress/succeed.tca", tcimage.tca(ending("成功", (60, 160, 60)), full=True))
    ctx.member("menu/progress.dat", "menu/progress/fail.tca", tcimage.tca(ending("失败", (170, 50, 40)), full=True))
