"""The sample game's items: bag icons (32 x 32, "item/bag.dat") and large icons (64 x 64,
"item/big.dat") for the starting bag that tools/server/bag.script sends, drawn in a few
shapes by kind (potions, pet food, weapons, armour, scrolls, materials), and the hotkey
bar's slot frames "menu/main/grid.tcb" and "menu/main/titlegrid.tcb" (the pet panel's
first slot, with its 8-pixel drag strip) in "menu/main.dat"."""
import math

import tcimage

# picture id: (kind, colour). The ids are the ones bag.script's item records carry.
ITEMS = {
    201: ("potion", (220, 50, 50)),      # 小还丹
    202: ("potion", (60, 110, 230)),     # 回气散
    203: ("food", (200, 150, 70)),       # 宠物口粮
    204: ("sword", (200, 200, 210)),     # 铁剑
    205: ("armour", (120, 90, 60)),      # 布衣
    206: ("helmet", (150, 110, 70)),     # 皮帽
    207: ("scroll", (230, 210, 140)),    # 回城符
    208: ("material", (140, 100, 50)),   # 木材
    209: ("gem", (80, 220, 200)),        # 宝石
    210: ("sword", (220, 170, 60)),      # 青铜剑
    211: ("armour", (90, 100, 130)),     # 战甲
    212: ("potion", (120, 220, 90)),     # 宠物药
    9100: ("potion", (240, 130, 60)),    # 金创药 (the shortcut bar names what it gives)
    150010: ("material", (180, 150, 90)),  # 捕宠索 (opens the catching window)
}


def inside(kind, u, v):
    """Whether the point (u, v) of the unit square lies in the shape of a kind."""
    if kind == "potion":
        return (u - 0.5) ** 2 + (v - 0.62) ** 2 < 0.09 or (abs(u - 0.5) < 0.08 and 0.15 < v < 0.4)
    if kind == "food":
        return abs(u - 0.5) < 0.35 and abs(v - 0.6) < 0.2 or (u - 0.5) ** 2 + (v - 0.4) ** 2 < 0.04
    if kind == "sword":
        return abs(u - v) < 0.08 and 0.1 < u < 0.85 or abs(u + v - 1.3) < 0.05 and 0.55 < u < 0.85
    if kind == "armour":
        return 0.25 < u < 0.75 and 0.2 < v < 0.85 or 0.1 < u < 0.9 and 0.2 < v < 0.4
    if kind == "helmet":
        return (u - 0.5) ** 2 + (v - 0.6) ** 2 < 0.12 and v < 0.7 or 0.1 < u < 0.9 and 0.62 < v < 0.72
    if kind == "scroll":
        return 0.2 < u < 0.8 and 0.25 < v < 0.75 or (abs(v - 0.25) < 0.06 or abs(v - 0.75) < 0.06) and 0.15 < u < 0.85
    if kind == "material":
        return abs(u - 0.5) + abs(v - 0.5) < 0.4 and not (abs(u - 0.5) < 0.05)
    return abs(u - 0.5) + abs(v - 0.5) * 1.4 < 0.42  # gem


def icon(size, kind, colour):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            if not inside(kind, u, v):
                row.append((0, 0, 0, 0))
                continue
            shade = 0.55 + 0.45 * (1 - v)
            light = 1.0 if math.hypot(u - 0.38, v - 0.4) < 0.08 else 0.0
            row.append(tuple(min(255, int(c * shade + 160 * light)) for c in colour) + (255,))
        rows.append(row)
    return rows


def frame(w, h, strip=0):
    """A dark cell with a bronze border; a drag strip of strip pixels above it."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if y < strip:
                row.append((150, 120, 60, 255) if y in (0, strip - 1) else (100, 80, 40, 255))
                continue
            cy = y - strip
            edge = min(x, cy, w - 1 - x, h - strip - 1 - cy)
            if edge < 2:
                row.append((190, 160, 90, 255))
            elif edge < 3:
                row.append((40, 30, 15, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def build(ctx):
    for pid, (kind, colour) in sorted(ITEMS.items()):
        ctx.member("item/bag.dat", "item/bag/%06d.tcb" % pid, tcimage.tcb(icon(32, kind, colour)))
        ctx.member("item/big.dat", "item/big/%06d.tcb" % pid, tcimage.tcb(icon(64, kind, colour), full=True))
    ctx.member("menu/main.dat", "menu/main/grid.tcb", tcimage.tcb(frame(36, 36)))
    ctx.member("menu/main.dat", "menu/main/titlegrid.tcb", tcimage.tcb(frame(36, 44, strip=8)))
