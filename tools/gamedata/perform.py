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
    for pid in SOUND_IDS:
        ctx.write("music/pf/%d.mp3" % pid, tone_wav(((330, 0.1), (660, 0.1))))
