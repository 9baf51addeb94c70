"""Placeholder art of the election window (pack "menu/compete.dat").

  menu/compete/back.tcb      the window (225 x 340): the title, the column heads over the
                             light candidate list at (16, 54) 190 x 134 (black rows), the
                             scroll bar's trough at (209, 54), the statement's label and its
                             dark box at (20, 224) 190 x 76
  menu/compete/close.tca     the close button (16 x 16) at (194, 7)
  menu/compete/help.tca      the help button (16 x 16) at (19, 7)
  menu/compete/vote.tca      "投票" (44 x 22) at (95, 312)
  menu/compete/edit.tca      "修改" (42 x 20) at (129, 197)
  menu/compete/confirm.tca   "确定" (42 x 20) at (176, 197)"""
import tcimage

from gamedata import text
from gamedata.repairsteal import help_frames
from gamedata.ui_share import close_frames, fill, framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)
HEAD = (230, 210, 160)


def back():
    rows = framed(225, 340, (44, 36, 32), GOLD)
    text.centre(rows, (40, 4, 145, 22), "竞选", TITLE, size=14, bold=True)
    fill(rows, 14, 32, 194, 20, (60, 48, 36), (110, 95, 65))    # the column heads
    text.draw(rows, 22, 35, "候选人", HEAD, size=12)
    text.draw(rows, 96, 35, "等级", HEAD, size=12)
    text.draw(rows, 164, 35, "票数", HEAD, size=12)
    fill(rows, 14, 52, 194, 138, (228, 216, 188), (110, 95, 65))  # the list's parchment
    fill(rows, 208, 52, 12, 142, (30, 26, 22), (110, 95, 65))     # the scroll bar's trough
    text.draw(rows, 20, 200, "竞选宣言", HEAD, size=12)
    fill(rows, 17, 221, 196, 82, (18, 20, 18), (110, 95, 65))     # the statement's box
    return rows


def labelled(w, h, label):
    frames = []
    for colour in [(60, 80, 130), (80, 110, 170), (40, 55, 95), (70, 70, 70)]:
        rows = framed(w, h, colour, (230, 210, 120))
        text.centre(rows, (0, 0, w, h), label, (255, 255, 255), size=12, bold=True)
        frames.append(rows)
    return frames


def build(ctx):
    pack = "menu/compete.dat"
    ctx.member(pack, "menu/compete/back.tcb", tcimage.tcb(back(), full=True))
    ctx.member(pack, "menu/compete/close.tca", tcimage.tca(close_frames(16), full=True))
    ctx.member(pack, "menu/compete/help.tca", tcimage.tca(help_frames(), full=True))
    ctx.member(pack, "menu/compete/vote.tca", tcimage.tca(labelled(44, 22, "投票"), full=True))
    ctx.member(pack, "menu/compete/edit.tca", tcimage.tca(labelled(42, 20, "修改"), full=True))
    ctx.member(pack, "menu/compete/confirm.tca", tcimage.tca(labelled(42, 20, "确定"), full=True))
