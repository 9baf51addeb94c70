"""The emote pack "emote.dat": a few small animated faces (emotes 0 to 5) and the channel
pictures drawn at the start of chat lines (emotes 89 to 98). Emote n is the member
"emote/%02d.tca" numbered n + 1."""
import math

import tcimage

FACES = [
    # (face colour, frames)
    ((250, 210, 60), "smile"),
    ((250, 170, 60), "laugh"),
    ((120, 170, 250), "cry"),
    ((240, 90, 80), "angry"),
    ((200, 140, 230), "wink"),
    ((150, 220, 120), "nod"),
]

CHANNELS = {
    89: (90, 160, 90),    # chat
    90: (170, 110, 200),  # rumour
    91: (200, 150, 60),   # city
    92: (220, 220, 220),  # local
    93: (80, 150, 230),   # team
    94: (150, 150, 150),
    95: (120, 120, 170),
    96: (170, 120, 120),
    97: (120, 170, 170),
    98: (230, 80, 70),    # system
}


def face(size, colour, mood, phase):
    c = (size - 1) / 2
    r = size / 2 - 1
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d > r:
                row.append((0, 0, 0, 0))
            elif d > r - 1.2:
                row.append((60, 40, 20, 255))
            else:
                row.append(colour + (255,))
        rows.append(row)
    eye_y = int(c - r / 3) + (1 if mood == "nod" and phase % 2 else 0)
    for ex in (int(c - r / 3), int(c + r / 3)):
        closed = (mood == "wink" and ex > c and phase % 2) or (mood == "laugh" and phase % 2)
        rows[eye_y][ex] = (30, 30, 30, 255)
        if not closed:
            rows[eye_y + 1][ex] = (30, 30, 30, 255)
    mouth_y = int(c + r / 3)
    for mx in range(int(c - r / 3), int(c + r / 3) + 1):
        dy = 0
        if mood in ("smile", "laugh", "wink", "nod"):
            dy = 1 if abs(mx - c) < r / 4 else 0
        elif mood in ("cry", "angry"):
            dy = -1 if abs(mx - c) < r / 4 else 0
        rows[mouth_y + dy][mx] = (90, 20, 20, 255)
    if mood == "cry":
        ty = eye_y + 2 + phase % 3
        if ty < size - 1:
            rows[ty][int(c - r / 3)] = (60, 120, 255, 255)
    return rows


def badge(colour, w=30, h=14):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                row.append((240, 230, 200, 255))
            else:
                shade = 1.1 - 0.3 * y / (h - 1)
                row.append(tuple(min(255, int(v * shade)) for v in colour) + (255,))
        rows.append(row)
    return rows


def build(ctx):
    for n, (colour, mood) in enumerate(FACES):
        frames = [face(24, colour, mood, k) for k in range(4)]
        ctx.member("emote.dat", "emote/%02d.tca" % (n + 1), tcimage.tca(frames))
    for n, colour in CHANNELS.items():
        ctx.member("emote.dat", "emote/%02d.tca" % (n + 1), tcimage.tca([badge(colour)]))
