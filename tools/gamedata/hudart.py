"""The HUD's status panels: the hero panel and its two frames, the target frames, the party
rows (round and full) with their buttons and pet frame, the summoned pet's panel, the
experience strip, the portraits (big 48 x 48 and small 32 x 32, with their default
pictures) and the state icons (big 22 x 22 and small 16 x 16) of "menu/pic.dat"."""
import math

import tcimage

MAIN = "menu/main.dat"
PIC = "menu/pic.dat"

# Models with portraits: the demo heroes (10002, 11004), the figures of the sample town and
# the mounts' portraits (10000 + mount).
PORTRAIT_MODELS = list(range(10001, 10013)) + list(range(11001, 11007))
# State ids of the demo flow and the scene, and the two counted ones.
STATE_IDS = list(range(810001, 810021)) + [11, 810032, 9002]


def panel(w, h, fill, border, alpha=210, inner=None):
    """A frame: a border line, a lighter inner line, a translucent fill."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                row.append(border + (255,))
            elif edge == 1 and inner is not None:
                row.append(inner + (255,))
            else:
                row.append(fill + (alpha,))
        rows.append(row)
    return rows


def ring(n, colour, width=2):
    c = (n - 1) / 2
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            d = math.hypot(x - c, y - c)
            row.append(colour + (255,) if n / 2 - 0.5 - width <= d <= n / 2 - 0.5 else (0, 0, 0, 0))
        rows.append(row)
    return rows


def portrait(n, seed):
    """A head and shoulders on a coloured ground, the colours by model."""
    ground = (40 + seed * 37 % 120, 40 + seed * 71 % 110, 60 + seed * 53 % 130)
    skin = (236, 200, 160)
    hair = (30 + seed * 29 % 90, 20 + seed * 13 % 60, 10 + seed * 7 % 40)
    cloth = (80 + seed * 41 % 170, 60 + seed * 67 % 150, 60 + seed * 23 % 170)
    rows = []
    cx = (n - 1) / 2
    for y in range(n):
        row = []
        for x in range(n):
            edge = min(x, y, n - 1 - x, n - 1 - y)
            head = math.hypot(x - cx, (y - n * 0.42) * 1.1) <= n * 0.22
            hair_cap = head and y < n * 0.32
            body = y >= n * 0.70 and abs(x - cx) <= n * 0.38 - (y - n * 0.70) * -0.6
            if edge == 0:
                c = (230, 200, 120)
            elif hair_cap:
                c = hair
            elif head:
                c = skin
            elif body:
                c = cloth
            else:
                c = ground
            row.append(c + (255,))
        rows.append(row)
    return rows


def state_icon(n, seed):
    """A framed square with a diagonal mark, its colours by state id."""
    colour = (80 + seed * 53 % 170, 80 + seed * 97 % 170, 80 + seed * 31 % 170)
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            edge = min(x, y, n - 1 - x, n - 1 - y)
            if edge == 0:
                c = (20, 20, 20)
            elif edge == 1:
                c = (240, 230, 190)
            elif abs(x - y) <= 1 or abs(x + y - (n - 1)) <= 1 and seed % 2:
                c = (255, 255, 255)
            else:
                c = colour
            row.append(c + (255,))
        rows.append(row)
    return rows


def arrow_button(w, h, right, colour):
    rows = panel(w, h, (50, 45, 35), (200, 170, 100), 255)
    cy = (h - 1) / 2
    for y in range(h):
        for x in range(2, w - 2):
            t = (x - 2) / max(w - 5, 1)
            reach = (t if right else 1 - t) * (h / 2 - 3)
            if abs(y - cy) <= reach:
                rows[y][x] = colour + (255,)
    return rows


def build(ctx):
    gold, dark = (210, 180, 110), (24, 22, 30)
    # The hero panel: portrait at (6, 8), name over the bars at (61, 26) and (60, 40), the
    # level at (58, 50); the second frame goes with the round gauge.
    hero = panel(232, 68, dark, gold, 200, (90, 80, 60))
    for y in range(6, 58):
        for x in range(4, 56):
            if min(x - 4, y - 6, 55 - x, 57 - y) == 0:
                hero[y][x] = gold + (255,)
    ctx.member(MAIN, "menu/main/hero_status.tcb", tcimage.tcb(hero))
    ctx.member(MAIN, "menu/main/hero_status2.tcb", tcimage.tcb(panel(232, 68, (30, 20, 20), (230, 150, 90), 200,
                                                                      (110, 60, 40))))
    # The target: name at (366, 3), its bar at (366, 20), rank icons at (357, 30).
    ctx.member(MAIN, "menu/main/lock_status.tcb", tcimage.tcb(panel(130, 30, dark, (200, 90, 80), 200, (90, 50, 40))))
    ctx.member(MAIN, "menu/main/lock_npc_status.tcb", tcimage.tcb(panel(130, 20, dark, (110, 190, 120), 200,
                                                                        (50, 90, 60))))
    # Party rows: round (portrait and ring gauge) and full (name and bar), the pet frame and
    # the two row buttons.
    ctx.member(MAIN, "menu/main/team_status.tcb", tcimage.tcb(ring(44, gold, 2)))
    ctx.member(MAIN, "menu/main/team_status2.tcb", tcimage.tcb(panel(110, 40, dark, gold, 190, (80, 70, 50))))
    ctx.member(MAIN, "menu/main/team_pet_status.tcb", tcimage.tcb(panel(24, 30, dark, (140, 200, 140), 190)))
    ctx.member(MAIN, "menu/main/team_open.tcb", tcimage.tcb(arrow_button(12, 18, True, (240, 220, 140))))
    ctx.member(MAIN, "menu/main/team_close.tcb", tcimage.tcb(arrow_button(12, 18, False, (240, 220, 140))))
    # The summoned pet's panel at (126, 41): icon at +5, bars at +38. The frame draws it in
    # front of the windows, so it ends at x 230 and y 68: left of the close buttons of the
    # repair and learning windows and of the quest log's tabs, at their places under it.
    pet = panel(104, 27, dark, (140, 200, 140), 200, (60, 90, 60))
    ctx.member(MAIN, "menu/main/my_pet_status.tcb", tcimage.tcb(pet))
    # The experience strip along the bottom and its marker.
    ctx.member(MAIN, "menu/main/hero_exp_status.tcb", tcimage.tcb(panel(790, 8, (16, 14, 20), (120, 100, 60), 230)))
    ctx.member(MAIN, "menu/main/shine_point.tcb", tcimage.tcb([[(255, 250, 200, 255)] * 4 for _ in range(8)]))

    # Portraits.
    for model in PORTRAIT_MODELS:
        ctx.member(PIC, "menu/pic/portrait/big/%d.tcb" % model, tcimage.tcb(portrait(48, model)))
        ctx.member(PIC, "menu/pic/portrait/Small/%d.tcb" % model, tcimage.tcb(portrait(32, model)))
    ctx.member(PIC, "menu/pic/portrait/big/default.tcb", tcimage.tcb(portrait(48, 7)))
    ctx.member(PIC, "menu/pic/portrait/Small/npc/8112.tcb", tcimage.tcb(portrait(32, 7)))

    # State icons.
    for sid in STATE_IDS:
        ctx.member(PIC, "menu/pic/state/big/%04d.tcb" % sid, tcimage.tcb(state_icon(22, sid)))
        ctx.member(PIC, "menu/pic/state/small/%04d.tcb" % sid, tcimage.tcb(state_icon(16, sid)))
    ctx.member(PIC, "menu/pic/state/def_big.tcb", tcimage.tcb(state_icon(22, 0)))
    ctx.member(PIC, "menu/pic/state/def_small.tcb", tcimage.tcb(state_icon(16, 0)))
