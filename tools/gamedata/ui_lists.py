"""Placeholder art of the scroll bars, trees and popup menus in "menu/share.dat":

  menu/share/scroll.tca            thumb strip of the scroll bars: 3 frames of 8 x 9
                                   (1 start cap, 0 middle piece, 2 end cap)
  menu/share/scroll2.tca           thumb of the agreement screen's slider (18 x 30)
  menu/share/addsub.tca            tree expander: 0 collapsed, 1 expanded, 2 leaf (9 x 9)
  menu/share/hole/1/RC.tcb         popup menu frame pieces, row R and column C of a 3 x 3
  menu/share/hole/2/RC.tcb         grid (10 x 10 each, the right column 20 x 10, so that an
                                   entry's arrowhead stands clear of its text; style 2 a
                                   darker set)
  menu/share/arrowhead/arrhead.tcb the arrowhead of menu entries that open more (6 x 9)"""
import tcimage

CLEAR = (0, 0, 0, 0)


def thumb_frames(w, h, fill, edge):
    def piece(cap):
        rows = []
        for y in range(h):
            row = []
            for x in range(w):
                if x in (0, w - 1) or (cap == "top" and y == 0) or (cap == "bottom" and y == h - 1):
                    row.append(edge + (255,))
                else:
                    shade = 1.0 - 0.25 * abs(x - (w - 1) / 2) / max((w - 1) / 2, 1)
                    row.append(tuple(int(c * shade) for c in fill) + (255,))
            rows.append(row)
        return rows
    return [piece("middle"), piece("top"), piece("bottom")]


def expander_frames(n):
    frames = []
    for kind in ("collapsed", "expanded", "leaf"):
        rows = [[CLEAR] * n for _ in range(n)]
        if kind == "leaf":
            c = n // 2
            for y in range(c - 1, c + 2):
                for x in range(c - 1, c + 2):
                    rows[y][x] = (200, 200, 160, 255)
        else:
            for i in range(n):
                for j in (0, n - 1):
                    rows[i][j] = (200, 180, 120, 255)
                    rows[j][i] = (200, 180, 120, 255)
            c = n // 2
            for i in range(2, n - 2):
                rows[c][i] = (255, 255, 255, 255)  # minus
                if kind == "collapsed":
                    rows[i][c] = (255, 255, 255, 255)  # plus
        frames.append(rows)
    return frames


# The menu's text runs up to 7 pixels a byte from 5 pixels inside the left edge and the
# left and middle pieces cover at least that; the arrowhead (6 wide) stands 7 pixels
# inside the right edge. A right piece of 20 keeps 2 pixels between them.
MENU_RIGHT_PIECE = 20


def frame_piece(n, row, col, fill, border):
    w = MENU_RIGHT_PIECE if col == 2 else n
    rows = []
    for y in range(n):
        out = []
        for x in range(w):
            edge = (row == 0 and y < 2) or (row == 2 and y >= n - 2) or (col == 0 and x < 2) or (
                col == 2 and x >= w - 2)
            out.append((border if edge else fill) + (255,))
        rows.append(out)
    return rows


def arrowhead(w, h):
    rows = []
    for y in range(h):
        reach = w - abs(y - h // 2) * w // (h // 2 + 1)
        rows.append([(240, 220, 150, 255) if x < reach else CLEAR for x in range(w)])
    return rows


def build(ctx):
    pack = "menu/share.dat"
    ctx.member(pack, "menu/share/scroll.tca", tcimage.tca(thumb_frames(8, 9, (150, 140, 120), (90, 80, 60)), full=True))
    ctx.member(pack, "menu/share/scroll2.tca",
               tcimage.tca([thumb_frames(18, 30, (150, 140, 120), (90, 80, 60))[0]], full=True))
    ctx.member(pack, "menu/share/addsub.tca", tcimage.tca(expander_frames(9), full=True))
    styles = {1: ((40, 36, 50), (170, 150, 90)), 2: ((20, 20, 24), (120, 120, 130))}
    for style, (fill, border) in styles.items():
        for r in range(3):
            for c in range(3):
                ctx.member(pack, "menu/share/hole/%d/%d%d.tcb" % (style, r, c),
                           tcimage.tcb(frame_piece(10, r, c, fill, border), full=True))
    ctx.member(pack, "menu/share/arrowhead/arrhead.tcb", tcimage.tcb(arrowhead(6, 9), full=True))
