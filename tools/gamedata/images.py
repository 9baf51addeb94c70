"""Placeholder art drawn by our own image tool (tools/tcimage.py): the quit window's
background and its button strip, and a few item icons. Bag icons are 32 x 32, large icons
64 x 64; "item/bag/01.tcb" is the picture shown for any bag icon that is missing."""
import math

import tcimage
from gamedata.ui_share import button_frames

# Picture ids with icons; the others fall back to "item/bag/01.tcb" (bag) or none (large).
ICON_IDS = (2, 3, 100004)


def panel(w, h, top, bottom, border):
    rows = []
    for y in range(h):
        t = y / max(h - 1, 1)
        fill = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3))
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 2:
                row.append(border + (255,))
            elif edge < 4:
                row.append((0, 0, 0, 255))
            else:
                row.append(fill + (255,))
        rows.append(row)
    return rows


def icon(size, seed):
    """A round gem with a soft rim on a transparent ground, coloured by the seed."""
    hue = [(220, 60, 60), (60, 180, 90), (70, 110, 230), (220, 190, 60)][seed % 4]
    c = (size - 1) / 2
    radius = size * 0.42
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d > radius + 1:
                row.append((0, 0, 0, 0))
                continue
            shade = max(0.35, 1 - d / (radius * 1.6))
            light = 1.0 if (x - c * 0.7) ** 2 + (y - c * 0.7) ** 2 < (size * 0.1) ** 2 else 0.0
            colour = tuple(min(255, int(v * shade + 200 * light)) for v in hue)
            alpha = 255 if d <= radius else 128  # a translucent rim
            row.append(colour + (alpha,))
        rows.append(row)
    return rows


def build(ctx):
    ctx.member("menu/quit.dat", "menu/quit/back.tcb",
               tcimage.tcb(panel(260, 160, (70, 60, 50), (30, 25, 20), (180, 150, 90)), full=True))
    # The four buttons stand at x 37 in the 260-pixel panel, 23 pixels apart.
    ctx.member("menu/quit.dat", "menu/quit/exit.tca", tcimage.tca(button_frames(186, 20), full=True))
    ctx.member("item/bag.dat", "item/bag/01.tcb", tcimage.tcb(icon(32, 0)))
    for n, pid in enumerate(ICON_IDS):
        ctx.member("item/bag.dat", "item/bag/%06d.tcb" % pid, tcimage.tcb(icon(32, n + 1)))
        ctx.member("item/big.dat", "item/big/%06d.tcb" % pid, tcimage.tcb(icon(64, n + 1), full=True))
