"""Map object images: "object/%02d.dat" holding "object/%02d/%02d.tca" (group, index), whole
TCA files whose frames share the anchor (the reference point) that the map places on the
object's cell.

  group 1  standing objects of the scene, the five the town map places in a row:
           1 a tree swaying, 2 a lamp post flickering, 3 a well, 4 a banner waving,
           5 a barrel (one frame)
  group 2  flat objects drawn into the ground: 1 flowers, 2 stones, 3 a puddle

"object/obj.txt" names the flat ones ("group index" lines); "object/chkobj.dat" holds the
anchor and size of the first frame of every image, 256 x 64 records of four int32 (a record
of zeros where there is no image), as the client's check-file writer makes it."""
import struct

import tcimage

GROUPS = 256
INDEXES = 64


class Frame:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, colour, alpha=255):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.rows[y][x] = colour + (alpha,)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=255):
        for y in range(max(0, cy - ry), min(self.h, cy + ry + 1)):
            for x in range(max(0, cx - rx), min(self.w, cx + rx + 1)):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.rows[y][x] = colour + (alpha,)


def tree(f):
    fr = Frame(72, 110)
    fr.rect(32, 60, 40, 106, (100, 70, 40))
    sway = (-2, 0, 2)[f]
    fr.ellipse(36 + sway, 40, 32, 30, (40, 120, 50))
    fr.ellipse(26 + sway, 30, 14, 12, (60, 150, 70))
    fr.ellipse(48 + sway, 48, 12, 10, (30, 100, 40))
    return fr.rows


def lamp(f):
    fr = Frame(24, 96)
    fr.rect(10, 20, 14, 94, (60, 60, 70))
    fr.rect(6, 92, 18, 96, (60, 60, 70))
    fr.rect(5, 6, 19, 22, (40, 40, 50))
    glow = ((255, 220, 120), (255, 200, 90), (255, 235, 160), (255, 210, 100))[f]
    fr.rect(7, 8, 17, 20, glow)
    return fr.rows


def well(f):
    fr = Frame(60, 64)
    fr.ellipse(30, 48, 26, 12, (120, 120, 130))
    fr.ellipse(30, 46, 20, 8, (30, 50, 90))
    fr.rect(6, 14, 10, 50, (100, 70, 40))
    fr.rect(50, 14, 54, 50, (100, 70, 40))
    fr.rect(2, 8, 58, 14, (150, 60, 40))
    return fr.rows


def banner(f):
    fr = Frame(40, 90)
    fr.rect(4, 2, 7, 90, (90, 60, 30))
    for x in range(7, 36):
        wave = ((x + f * 4) // 6) % 2
        fr.rect(x, 6 + wave, x + 1, 36 + wave, (200, 40, 40))
        if 16 <= x < 26:
            fr.rect(x, 16 + wave, x + 1, 26 + wave, (250, 210, 60))
    return fr.rows


def barrel(f):
    fr = Frame(32, 40)
    fr.ellipse(16, 20, 14, 18, (130, 85, 45))
    for y in (8, 31):
        fr.rect(3, y, 29, y + 2, (70, 70, 80))
    return fr.rows


def flowers(f):
    fr = Frame(48, 24)
    fr.ellipse(24, 12, 22, 10, (60, 140, 60))
    for k, (x, y) in enumerate(((12, 8), (22, 14), (32, 7), (36, 15), (18, 16))):
        fr.ellipse(x, y, 2, 2, ((240, 80, 120), (250, 230, 90), (200, 120, 250))[k % 3])
    return fr.rows


def stones(f):
    fr = Frame(40, 20)
    fr.ellipse(12, 12, 9, 6, (140, 140, 135))
    fr.ellipse(27, 9, 7, 5, (120, 120, 118))
    fr.ellipse(31, 15, 5, 3, (160, 160, 155))
    return fr.rows


def puddle(f):
    fr = Frame(56, 24)
    fr.ellipse(28, 12, 26, 10, (70, 100, 150), 200)
    fr.ellipse(22, 9, 8, 3, (150, 180, 220), 200)
    return fr.rows


# (group, index): (draw, frames, anchor). Standing objects stand on their anchor (the foot);
# flat objects are anchored at their middle.
IMAGES = {
    (1, 1): (tree, 3, (36, 106)),
    (1, 2): (lamp, 4, (12, 95)),
    (1, 3): (well, 1, (30, 60)),
    (1, 4): (banner, 4, (5, 89)),
    (1, 5): (barrel, 1, (16, 39)),
    (2, 1): (flowers, 1, (24, 12)),
    (2, 2): (stones, 1, (20, 10)),
    (2, 3): (puddle, 1, (28, 12)),
}
FLAT_GROUP = 2


def check_file(records):
    out = bytearray(GROUPS * INDEXES * 16)
    for (g, i), (ax, ay, w, h) in records.items():
        struct.pack_into("<iiii", out, ((g - 1) * INDEXES + (i - 1)) * 16, ax, ay, w, h)
    return bytes(out)


def build(ctx):
    records = {}
    for (g, i), (draw, count, anchor) in sorted(IMAGES.items()):
        frames = [draw(f) for f in range(count)]
        ctx.member("object/%02d.dat" % g, "object/%02d/%02d.tca" % (g, i), tcimage.tca(frames, full=True, ref=anchor))
        records[(g, i)] = (anchor[0], anchor[1], len(frames[0][0]), len(frames[0]))
    flat = sorted(k for k in IMAGES if k[0] == FLAT_GROUP)
    # The last line without its line feed, as the files of the game have it.
    ctx.write("object/obj.txt", "\r\n".join("%d %d" % k for k in flat).encode("ascii"))
    ctx.write("object/chkobj.dat", check_file(records))
