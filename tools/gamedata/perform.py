"""The perform effects: "perform.dat" with the directional animations of a few of the
fixed effects ("perform/%d.tcp", five stored directions, the client mirrors the rest),
a few cached effects ("perform/%d.tca") and "perform/1.tca", the stand-in for any effect
that does not load; and a launch sound "music/pf/%d.mp3" for one fixed effect."""
import math

import tcimage
from gamedata.shell import tone_wav

# Fixed effects drawn here (the others fall back to no picture).
FIXED_IDS = (540010, 530060, 520010)
# Cached effects drawn here besides the stand-in 1.
CACHED_IDS = (1001, 2002)
SOUND_IDS = (540010,)


def glow(size, hue, phase, stretch=1.0):
    """A soft ball of light, pulsing with the phase and drawn out along x by stretch."""
    c = (size - 1) / 2
    radius = size * (0.28 + 0.08 * math.sin(phase))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot((x - c) / stretch, y - c)
            if d > radius:
                row.append((0, 0, 0, 0))
                continue
            t = d / radius
            colour = tuple(min(255, int(v * (1 - t) + 255 * (1 - t) ** 3)) for v in hue)
            row.append(colour + (255 if t < 0.6 else 140,))
        rows.append(row)
    return rows


# The quest marks over NPCs: an open quest "!", the next quest of a chain "?", the other
# mark a blue "?"; they bob above the head (reference point far below the picture).
QUEST_MARKS = {820000: ("!", (255, 220, 40)), 820002: ("?", (255, 220, 40)), 9007: ("?", (90, 170, 255))}
GLYPHS = {
    "!": ["..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "......", "..##..", "..##.."],
    "?": [".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##.."],
}


def quest_mark(glyph, hue, lift):
    """A 24 x 40 picture of the glyph scaled by 3, outlined in dark brown, lift rows down."""
    w, h = 24, 40
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    pattern = GLYPHS[glyph]
    for gy, line in enumerate(pattern):
        for gx, c in enumerate(line):
            if c != "#":
                continue
            for dy in range(3):
                for dx in range(3):
                    x, y = 3 + gx * 3 + dx, 4 + lift + gy * 3 + dy
                    if 0 <= x < w and 0 <= y < h:
                        rows[y][x] = hue + (255,)
    outline = (70, 40, 10, 255)
    for y in range(h):
        for x in range(w):
            if rows[y][x][3] != 0:
                continue
            near = any(0 <= x + dx < w and 0 <= y + dy < h and rows[y + dy][x + dx][3] == 255
                       and rows[y + dy][x + dx] != outline for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            if near:
                rows[y][x] = outline
    return rows


def build(ctx):
    hues = [(255, 120, 40), (80, 160, 255), (140, 255, 120)]
    for n, pid in enumerate(FIXED_IDS):
        hue = hues[n % len(hues)]
        directions = [[glow(32, hue, f * math.pi / 2, 1.0 + 0.15 * d) for f in range(4)] for d in range(5)]
        ctx.member("perform.dat", "perform/%d.tcp" % pid, tcimage.tcp(directions, ref=(16, 16)))
    ctx.member("perform.dat", "perform/1.tca",
               tcimage.tca([glow(24, (200, 200, 200), f) for f in range(3)], full=True, ref=(12, 12)))
    for n, pid in enumerate(CACHED_IDS):
        frames = [glow(40, hues[(n + 1) % len(hues)], f * math.pi / 3) for f in range(6)]
        ctx.member("perform.dat", "perform/%d.tca" % pid, tcimage.tca(frames, full=True, ref=(20, 20)))
    for pid, (glyph, hue) in QUEST_MARKS.items():
        lifts = [0, 1, 2, 3, 3, 2, 1, 0]
        frames = [quest_mark(glyph, hue, lift) for lift in lifts]
        ctx.member("perform.dat", "perform/%d.tca" % pid, tcimage.tca(frames, full=True, ref=(12, 135)))
    for pid in SOUND_IDS:
        ctx.write("music/pf/%d.mp3" % pid, tone_wav(((330, 0.1), (660, 0.1))))
