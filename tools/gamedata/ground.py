"""The ground's pictures: tile textures in "surface/tile.dat" and the animated overlays in
"surface/NN.dat".

  "surface/tile/NN.bmp"    192 x 95: the 13 plain diamonds of tile NN
  "surface/tile/NNNN.bmp"  384 x 159: the 50 diamonds of tile NN's second (pair) texture
  "surface/tile/AABB.bmp"  384 x 191: the 60 diamonds of tile A running into tile B
  "surface/NN/MM.tca"      an overlay animation drawn instead of the diamond (folder NN =
                           tile A when A = B, B + 32 when B < A; file MM = variant + 1)
  "surface/00/00.tca"      the animation shown for an overlay without frames

The client tries a JPEG first and takes the BMP of the same name when there is none; our
tools write BMPs. Every texture has a visible grain, so the diamonds' seams show.

  tile 1  grass          (pair texture: grass with flowers)
  tile 2  a cobbled road (pair texture: worn cobbles)
  tile 3  water          (overlays for variants 12..15: waves moving in four frames)
  tile 4  flagstones
  tile 5  sand           (ripples and shell grit)
  tile 6  a dirt road    (packed earth with pebbles and ruts)
  transitions 1 -> 2, 1 -> 3, 1 -> 4, 2 -> 4, 1 -> 5, 1 -> 6, 3 -> 5 (the water's edge)"""
import struct

import tcimage

GRASS, ROAD, WATER, STONE, SAND, DIRT = 1, 2, 3, 4, 5, 6
WATER_OVERLAY_VARIANTS = (12, 13, 14, 15)
PAIRS = (GRASS, ROAD)
TRANSITIONS = ((GRASS, ROAD), (GRASS, WATER), (GRASS, STONE), (ROAD, STONE), (GRASS, SAND), (GRASS, DIRT),
               (WATER, SAND))


def bmp(w, h, pixel):
    """A 24-bit BMP, rows bottom-up, each padded to four bytes; pixel(x, y) -> (r, g, b)."""
    pad = (4 - (w * 3) % 4) % 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * pad)
    body = b"".join(rows)
    head = b"BM" + struct.pack("<IHHI", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return head + info + body


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) & 0xFF


def clamp(v):
    return max(0, min(255, int(v)))


def grass(x, y, flowers=False):
    n = noise(x, y, 1)
    blade = 18 if (x * 3 + y * 5) % 11 == 0 else 0
    base = (58 + n // 10 - blade, 118 + n // 6 - blade, 42 + n // 14)
    if flowers and noise(x // 3, y // 3, 7) > 246:
        return (230, 210, 80) if noise(x, y, 9) & 1 else (220, 110, 160)
    return tuple(clamp(c) for c in base)


def road(x, y, worn=False):
    # Cobbles of 16 x 10 in offset rows with dark joints.
    row = y // 10
    cx = (x + (8 if row % 2 else 0)) % 16
    cy = y % 10
    n = noise(x, y, 2)
    if cx == 0 or cy == 0:
        return (70, 58, 44)
    tone = 150 + n // 8 - (20 if worn and noise(x // 16, row, 3) > 160 else 0)
    return (clamp(tone), clamp(tone - 22), clamp(tone - 48))


def water(x, y, phase=0):
    wave = (x + 2 * y + phase * 4) % 24
    n = noise(x, y, 4)
    light = 40 if wave < 3 else 0
    return (clamp(30 + light + n // 20), clamp(80 + light + n // 12), clamp(160 + light // 2 + n // 10))


def stone(x, y):
    # Flagstones of 24 x 12 with light joints.
    cx, cy = (x + (12 if (y // 12) % 2 else 0)) % 24, y % 12
    n = noise(x, y, 5)
    if cx == 0 or cy == 0:
        return (205, 200, 190)
    t = 128 + noise(x // 24, y // 12, 6) // 6 + n // 16
    return (clamp(t), clamp(t), clamp(t + 6))


def sand(x, y):
    # Wind ripples as faint diagonal bands, a little dark grit.
    n = noise(x, y, 10)
    ripple = 10 if (x + 3 * y + noise(x // 8, y // 8, 11) // 32) % 14 < 2 else 0
    grit = 40 if n > 250 else 0
    return (clamp(214 + n // 16 - ripple - grit), clamp(190 + n // 16 - ripple - grit), clamp(132 + n // 20 - ripple - grit))


def dirt(x, y):
    # Packed brown earth with two ruts along the diamonds' long axis and scattered pebbles.
    n = noise(x, y, 12)
    rut = 22 if (y + x // 2) % 24 in (5, 6, 17, 18) else 0
    if noise(x // 3, y // 2, 13) > 248:
        return (150, 140, 124)
    return (clamp(128 + n // 10 - rut), clamp(92 + n // 12 - rut), clamp(58 + n // 16 - rut // 2))


PAINT = {GRASS: grass, ROAD: road, WATER: water, STONE: stone, SAND: sand, DIRT: dirt}


def transition(a, b):
    """Tile a on the left running into tile b on the right along a wavy line."""
    fa, fb = PAINT[a], PAINT[b]

    def pixel(x, y):
        edge = 192 + 30 * (((y * 7) % 37) - 18) // 18 + (noise(0, y // 4, 8) % 16)
        return fa(x, y) if x < edge else fb(x, y)
    return pixel


def overlay_frames(phase_count=4):
    """A water diamond (64 x 31) whose waves move by frame."""
    frames = []
    for phase in range(phase_count):
        rows = []
        for r in range(31):
            half = r + 1 if r < 16 else 31 - r
            left, width = 2 * (16 - half), 4 * half
            row = []
            for x in range(64):
                if left <= x < left + width:
                    row.append(water(x, r, phase) + (255,))
                else:
                    row.append((0, 0, 0, 0))
            rows.append(row)
        frames.append(rows)
    return frames


def fallback_frames():
    rows = []
    for r in range(31):
        half = r + 1 if r < 16 else 31 - r
        left, width = 2 * (16 - half), 4 * half
        rows.append([(200, 60, 200, 160) if left <= x < left + width else (0, 0, 0, 0) for x in range(64)])
    return [rows]


def build(ctx):
    pack = "surface/tile.dat"
    for tile, paint in sorted(PAINT.items()):
        ctx.member(pack, "surface/tile/%02d.bmp" % tile, bmp(192, 95, paint))
    ctx.member(pack, "surface/tile/%02d%02d.bmp" % (GRASS, GRASS), bmp(384, 159, lambda x, y: grass(x, y, True)))
    ctx.member(pack, "surface/tile/%02d%02d.bmp" % (ROAD, ROAD), bmp(384, 159, lambda x, y: road(x, y, True)))
    for a, b in TRANSITIONS:
        ctx.member(pack, "surface/tile/%02d%02d.bmp" % (a, b), bmp(384, 191, transition(a, b)))
    # The overlay's reference point is the diamond's centre, where the ground draws it.
    waves = tcimage.tca(overlay_frames(), full=True, ref=(31, 15))
    for v in WATER_OVERLAY_VARIANTS:
        ctx.member("surface/%02d.dat" % WATER, "surface/%02d/%02d.tca" % (WATER, v + 1), waves)
    ctx.member("surface/00.dat", "surface/00/00.tca", tcimage.tca(fallback_frames(), full=True, ref=(31, 15)))
