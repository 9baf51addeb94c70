"""Placeholder art of the quantity dialog and the spin box arrows, and the layout tool's
mask:

  menu/inputcount/back.tcb   the quantity dialog's background (220 x 112)
  menu/inputcount/bar.tca    its slider thumb (7 x 13)
  menu/buy/ADD.TCA           the spin box's up arrow: normal, hover, pressed, disabled
  menu/buy/sub.tca           its down arrow (12 x 25 each)
  UIMakerMask.tga            a loose file of the game folder: the alpha plane of the
                             layout tool's picture, 1024 x 1024 grey, opaque over the
                             1024 x 600 screen and clear below it (run-length coded)"""
import struct

import tcimage

from gamedata.ui_share import framed

CLEAR = (0, 0, 0, 0)


def thumb(w, h):
    return [[(230, 210, 150, 255) if 0 < x < w - 1 else (120, 100, 60, 255) for x in range(w)] for _ in range(h)]


def arrow_frames(w, h, up):
    frames = []
    for fill in ((70, 90, 140), (90, 120, 180), (50, 65, 105), (80, 80, 80)):
        rows = framed(w, h, fill, (170, 150, 90))
        mid = h // 2
        for k in range(4):  # a small triangle pointing up or down
            y = mid - 2 + k if up else mid + 1 - k
            for x in range(w // 2 - k, w // 2 + k + 1):
                if 0 <= x < w:
                    rows[y][x] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def grey_tga_rle(w, h, level_of_row):
    """An 8-bit grey TGA (type 11, run-length coded), rows from the top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 11, 0, 0, 0, 0, 0, w, h, 8, 0x20)
    body = bytearray()
    for y in range(h):
        level = level_of_row(y)
        left = w
        while left > 0:
            n = min(left, 128)
            body += bytes((0x80 | (n - 1), level))
            left -= n
    return header + bytes(body)


def build(ctx):
    ctx.member("menu/inputcount.dat", "menu/inputcount/back.tcb",
               tcimage.tcb(framed(220, 112, (40, 36, 32), (180, 150, 90)), full=True))
    ctx.member("menu/inputcount.dat", "menu/inputcount/bar.tca", tcimage.tca([thumb(7, 13)], full=True))
    ctx.member("menu/buy.dat", "menu/buy/ADD.TCA", tcimage.tca(arrow_frames(12, 25, True), full=True))
    ctx.member("menu/buy.dat", "menu/buy/sub.tca", tcimage.tca(arrow_frames(12, 25, False), full=True))
    ctx.write("UIMakerMask.tga", grey_tga_rle(1024, 1024, lambda y: 255 if y < 600 else 0))
