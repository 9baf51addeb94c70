"""The HUD's buttons and the minimap's pictures: the nine window buttons of the right-hand
column ("menu/main/blue/<name>/1..4.tcb": normal, hover, pressed, disabled, each with its
key letter), the small buttons (".tca", four frames) round the minimap, the shortcut bar
and the chat line, the book animation, the still pieces (the chat input's frame in both
states, the channel list's frame, the minimap's ring and frame, the shortcut bar's frame),
the round mask "menu/main/maskround.tga", the freeze sweep of the shortcut slots (147
frames, clockwise from 12 o'clock) and a minimap picture per sample map ("map/%04d/%04d.tcb";
map 2 has a BMP instead, maps 3 and 4 none, so that the client's fallbacks show)."""
import math
import struct

import tcimage
from gamedata import maps
from gamedata.game_screen import box, tga

MAIN = "menu/main.dat"
SKIN = "menu/main/blue/"

# A 5 x 7 pixel font for the key letters and the arrows of the buttons.
GLYPHS = {
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "^": ["00000", "00100", "01110", "11111", "00000", "00000", "00000"],
    "v": ["00000", "00000", "00000", "11111", "01110", "00100", "00000"],
    "<": ["00010", "00110", "01110", "11110", "01110", "00110", "00010"],
    ">": ["01000", "01100", "01110", "01111", "01110", "01100", "01000"],
    "x": ["00000", "10001", "01010", "00100", "01010", "10001", "00000"],
    "o": ["00000", "01110", "10001", "10001", "10001", "01110", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}

# The window buttons: folder and letter, top to bottom.
WINDOW_BUTTONS = [("prop", "C"), ("item", "I"), ("skill", "T"), ("pet", "R"), ("quest", "Q"),
                  ("friend", "F"), ("team", "P"), ("org", "B"), ("help", "H")]

# The four states' colours: face, border, letter.
STATES = [
    ((52, 64, 96), (150, 160, 200), (235, 235, 245)),   # normal
    ((78, 98, 150), (230, 210, 140), (255, 245, 190)),  # hover
    ((34, 42, 66), (230, 210, 140), (255, 230, 140)),   # pressed
    ((60, 60, 60), (100, 100, 100), (140, 140, 140)),   # disabled
]


def stamp(rows, text, x0, y0, colour, scale=1):
    for n, ch in enumerate(text):
        glyph = GLYPHS.get(ch)
        if glyph is None:
            continue
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        y = y0 + gy * scale + sy
                        x = x0 + (n * 6 + gx) * scale + sx
                        if 0 <= y < len(rows) and 0 <= x < len(rows[0]):
                            rows[y][x] = colour + (255,)
    return rows


def button(w, h, state, text, scale=1):
    face, border, letter = STATES[state]
    rows = box(w, h, face, border)
    tw = (len(text) * 6 - 1) * scale
    stamp(rows, text, (w - tw) // 2, (h - 7 * scale) // 2, letter, scale)
    return rows


def button_frames(w, h, text, scale=1):
    return [button(w, h, s, text, scale) for s in range(4)]


def envelope_frames(w, h):
    """The mail button: a light envelope with its flap's V on the button's face."""
    frames = []
    for state in range(4):
        face, border, letter = STATES[state]
        rows = box(w, h, face, border)
        ew, eh = w - 10, h - 6
        x0, y0 = (w - ew) // 2, (h - eh) // 2
        paper = tuple(min(255, c) for c in letter)
        ink = tuple(c // 3 for c in face)
        for y in range(y0, y0 + eh):
            for x in range(x0, x0 + ew):
                edge = y in (y0, y0 + eh - 1) or x in (x0, x0 + ew - 1)
                rows[y][x] = (ink if edge else paper) + (255,)
        half = (ew - 1) / 2
        for i in range(ew):  # the flap: from both top corners down to the middle
            y = y0 + round((half - abs(i - half)) * (eh * 0.55) / half)
            rows[y][x0 + i] = ink + (255,)
        frames.append(rows)
    return frames


def ring(n, inner, outer, colour, edge):
    c = (n - 1) / 2
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            d = math.hypot(x - c, y - c)
            if inner <= d <= outer:
                row.append((edge if d < inner + 1.2 or d > outer - 1.2 else colour) + (255,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def hollow(w, h, border, inner_colour, thickness=3):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                row.append(inner_colour + (255,))
            elif edge < thickness:
                row.append(border + (255,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def round_mask(w, h, radius):
    cx, cy = w / 2, h / 2
    return [[(255, 255, 255, 255 if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius else 0) for x in range(w)]
            for y in range(h)]


def sweep_frames(size, count):
    """Frame k darkens the part of the square swept clockwise from 12 o'clock by
    k / count of a turn: a cooldown that has just begun covers everything."""
    c = (size - 1) / 2
    angles = [[(math.degrees(math.atan2(x - c, c - y)) + 360) % 360 for x in range(size)] for y in range(size)]
    frames = []
    for k in range(count):
        done = 360 * k / count
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                row.append((10, 10, 30, 170) if angles[y][x] >= done else (0, 0, 0, 0))
            rows.append(row)
        frames.append(rows)
    return frames


def book_frames(size):
    frames = []
    for k in range(4):
        rows = box(size, size, (120, 70, 30), (240, 200, 120))
        glow = 60 + 40 * k
        for y in range(8, size - 8):
            for x in range(10, size - 10):
                if x in (size // 2, size // 2 - 1):
                    rows[y][x] = (90, 50, 20, 255)
                else:
                    rows[y][x] = (230, 220, min(255, 150 + glow), 255)
        frames.append(rows)
    return frames


def bar_frame(w, h):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 2:
                row.append((200, 170, 100, 255))
            else:
                slot = (x - 9) % 37
                row.append((25, 25, 40, 220) if slot < 34 and 8 <= y < 42 else (60, 50, 40, 230))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- minimap pictures

MARGIN = 50


def map_picture(pack, pw, ph, colour_of):
    """A picture of pw x ph whose inner part (a 50-pixel margin round it) shows the walking
    grid, y upward, as the client maps cells onto it."""
    rows = []
    ww, wh = pack.walk_w, pack.walk_h
    for py in range(ph):
        row = []
        for px in range(pw):
            if px < MARGIN or py < MARGIN or px >= pw - MARGIN or py >= ph - MARGIN:
                row.append((24, 32, 46, 255))
                continue
            cx = int((px - MARGIN) * ww / (pw - 2 * MARGIN))
            cy = int(((ph - 2 * MARGIN) - (py - MARGIN)) * wh / (ph - 2 * MARGIN))
            cx, cy = min(cx, ww - 1), min(cy, wh - 1)
            row.append(colour_of(pack, cx, cy) + (255,))
        rows.append(row)
    return rows


def town_colour(pack, x, y):
    i = y * pack.walk_w + x
    if pack.block[i] & 2:
        return (70, 60, 50)
    if pack.block[i] & 1:
        return (150, 110, 70)
    area = pack.areas[i]
    if area == 25:
        return (170, 140, 100)
    if 23 * pack.walk_h // 50 <= y <= 27 * pack.walk_h // 50:
        return (150, 140, 120)
    if 32 * pack.walk_w // 50 <= x <= 41 * pack.walk_w // 50 and 8 * pack.walk_h // 50 <= y <= 15 * pack.walk_h // 50:
        return (60, 110, 190)
    return (80, 150, 80) if area == 1 else (90, 140, 70)


def region_colour(pack, x, y):
    i = y * pack.walk_w + x
    if pack.block[i]:
        return (70, 60, 50)
    return (110, 150, 90) if x < 33 else (130, 150, 100)


def bmp24(rows):
    h, w = len(rows), len(rows[0])
    pad = (4 - (w * 3) % 4) % 4
    body = bytearray()
    for row in reversed(rows):
        for r, g, b, _ in row:
            body += bytes((b, g, r))
        body += b"\0" * pad
    head = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return head + info + bytes(body)


def build(ctx):
    # The window buttons of the right-hand column.
    for name, letter in WINDOW_BUTTONS:
        for state in range(4):
            ctx.member(MAIN, SKIN + "%s/%d.tcb" % (name, state + 1), tcimage.tcb(button(22, 26, state, letter)))

    # The small buttons: skin folder unless a path is given.
    small = [
        ("up2.tca", 18, 14, "^"), ("down2.tca", 18, 14, "v"), ("up.tca", 20, 14, "^"), ("down.tca", 20, 14, "v"),
        ("hide.tca", 20, 14, ">"), ("show.tca", 20, 14, "<"), ("btnchannel.tca", 30, 16, "v"),
        ("mapbtnup.tca", 14, 14, "-"), ("mapbtndown.tca", 14, 14, "+"), ("hideplayer.tca", 18, 14, "x"),
        ("showplayer.tca", 18, 14, "o"), ("showpetex.tca", 16, 14, "+"), ("hidepetex.tca", 16, 14, "-"),
        ("worldmap.tca", 14, 14, "M"),
    ]
    for name, w, h, text in small:
        ctx.member(MAIN, SKIN + name, tcimage.tca(button_frames(w, h, text), full=True))
    ctx.member(MAIN, "menu/main/gm.tca", tcimage.tca(button_frames(14, 14, "G"), full=True))
    ctx.member(MAIN, "menu/main/findnpc.tca", tcimage.tca(button_frames(14, 14, "N"), full=True))
    ctx.member(MAIN, "menu/main/mail.tca", tcimage.tca(envelope_frames(28, 20), full=True))
    ctx.member(MAIN, "menu/main/openbook.tca", tcimage.tca(book_frames(60), full=True))

    # The stills: chat input frames, the channel list's frame, the minimap's ring and frame,
    # the shortcut bar's frame.
    ctx.member(MAIN, SKIN + "n_act_chat.tcb", tcimage.tcb(hollow(330, 26, (90, 90, 120), (40, 40, 60))))
    ctx.member(MAIN, SKIN + "act_chat.tcb", tcimage.tcb(hollow(330, 26, (220, 190, 110), (90, 70, 30))))
    ctx.member(MAIN, SKIN + "channelframe.tcb", tcimage.tcb(hollow(56, 96, (200, 180, 110), (60, 50, 30), 2)))
    ctx.member(MAIN, "menu/main/map/blue/mapcircle.tcb", tcimage.tcb(ring(124, 52, 61.5, (170, 140, 80), (90, 70, 40))))
    ctx.member(MAIN, "menu/main/map/blue/mapframe.tcb", tcimage.tcb(box(125, 22, (60, 50, 40), (200, 170, 100))))
    ctx.member(MAIN, SKIN + "1_0.tcb", tcimage.tcb(bar_frame(402, 48)))

    # The round mask of the minimap and the cooldown sweep. The client lays the ring at
    # (799 - frame width, 23) and the mask at (807 - ring width, 14) with the hero at the
    # mask's middle: with a ring of 124 and a frame of 125 the mask's middle is the ring's
    # when the mask is 106 x 142; its circle fits inside the ring.
    ctx.member(MAIN, "menu/main/maskround.tga", tga(round_mask(106, 142, 53)))
    ctx.member(MAIN, "menu/main/freeze.tca", tcimage.tca(sweep_frames(32, 147), full=True))

    # Minimap pictures of the sample maps.
    town = maps.town()
    ctx.member("map/%04d.dat" % maps.TOWN, "map/%04d/%04d.tcb" % (maps.TOWN, maps.TOWN),
               tcimage.tcb(map_picture(town, 300, 260, town_colour)))
    for number in (101, 102, 109, 401, 402):
        pack = maps.region_map(number)
        ctx.member("map/%04d.dat" % number, "map/%04d/%04d.tcb" % (number, number),
                   tcimage.tcb(map_picture(pack, 260, 260, region_colour)))
    small_map = maps.MapPack(10, 10)
    ctx.member("map/0002.dat", "map/0002/0002.bmp",
               bmp24(map_picture(small_map, 160, 160, lambda p, x, y: (100, 130, 160))))
