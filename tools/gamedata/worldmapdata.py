"""The world map, the dak map and the winter scene.

  "menu/worldmap.dat"  the world picture with two regions (中原: the town 100 and maps 101,
                       102, 109; 北疆: maps 401, 402), "dollop.txt" (the regions' areas on
                       the world picture), "submaprect.txt" (each region's maps with their
                       walking sizes), one picture per map (800 px wide, 1600 H / 3 W high),
                       the hero mark, the flags, the buttons and the label frame
  "map/tips.dat"       the tips of the town and of map 101, with a coloured run
  "map/01xx.dat"       ".pos" markers of maps 101 and 102: kind 0 gates naming the map
                       they lead to, and people
  "menu/dak.dat"       the dak map of sixteen places: background, own-place mark, buttons
  "menu/particle.dat"  "file.dat" (3), three snowflakes of four frames, the sleigh"""
import math

import tcimage
from gamedata import text

PACK = "menu/worldmap.dat"
# Regions: name, main map, rectangles on the world picture, icon position, maps.
REGIONS = (
    ("中原", 100, ((180, 200, 220, 160), (260, 360, 120, 80)), (280, 270), (100, 101, 102, 109)),
    ("北疆", 401, ((480, 90, 200, 130),), (560, 140), (401, 402)),
)
NAMES = {100: "新手城", 101: "南郊", 102: "西岭", 109: "关口", 401: "雪原", 402: "冰川"}
WALK = (67, 51)  # every map here is 50 x 50 tiles
LAND = {100: (150, 170, 110), 101: (120, 160, 90), 102: (140, 130, 90), 109: (130, 120, 110),
        401: (200, 210, 220), 402: (170, 190, 215)}


def solid(w, h, colour, alpha=255):
    return [[colour + (alpha,)] * w for _ in range(h)]


def world_picture():
    w, h = 800, 600
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            wave = 10 * math.sin(x / 37.0) + 8 * math.cos(y / 29.0)
            row.append((30, int(70 + wave), int(130 + wave), 255))
        rows.append(row)
    for _, _, rects, _, _ in REGIONS:
        for (rx, ry, rw, rh) in rects:
            for y in range(ry, ry + rh):
                for x in range(rx, rx + rw):
                    edge = min(x - rx, y - ry, rx + rw - 1 - x, ry + rh - 1 - y)
                    rows[y][x] = (90, 80, 50, 255) if edge < 3 else (
                        int(120 + 20 * math.sin((x + y) / 13.0)), 150, 90, 255)
    text.draw(rows, 330, 20, "天下舆图", (250, 230, 170), 24, True, (0, 0, 0))
    return rows


def map_picture(number):
    ww, wh = WALK
    t = 1600 * wh // (3 * ww)
    base = LAND[number]
    rows = []
    for y in range(t):
        row = []
        for x in range(800):
            shade = int(12 * math.sin(x / 23.0) * math.cos(y / 17.0))
            row.append(tuple(max(0, min(255, c + shade)) for c in base) + (255,))
        rows.append(row)
    # The wall round the map, as the walking grid has it.
    for y in range(t):
        for x in range(800):
            if x < 6 or x >= 794 or y < 6 or y >= t - 6:
                rows[y][x] = (80, 70, 60, 255)
    text.draw(rows, 20, t - 30, NAMES[number], (255, 255, 255), 18, True, (0, 0, 0))
    return rows


def mark(size, colour):
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            row.append(colour + (255,) if d <= c - 1 else ((0, 0, 0, 255) if d <= c else (0, 0, 0, 0)))
        rows.append(row)
    return rows


def pulse(size, colour):
    frames = []
    for k in range(4):
        s = size - 2 * (k % 2)
        pad = (size - s) // 2
        f = [[(0, 0, 0, 0)] * size for _ in range(size)]
        m = mark(s, colour)
        for y in range(s):
            for x in range(s):
                f[y + pad][x + pad] = m[y][x]
        frames.append(f)
    return frames


def flag():
    rows = [[(0, 0, 0, 0)] * 14 for _ in range(20)]
    for y in range(20):
        rows[y][1] = (60, 40, 20, 255)
    for y in range(1, 9):
        for x in range(2, 2 + 12 - abs(y - 5)):
            rows[y][x] = (230, 40, 40, 255)
    return rows


def button(w, h, label):
    rows = solid(w, h, (90, 60, 30))
    for y in range(h):
        for x in range(w):
            if min(x, y, w - 1 - x, h - 1 - y) < 2:
                rows[y][x] = (220, 180, 90, 255)
    text.centre(rows, (0, 0, w, h), label, (255, 240, 200), 14, True)
    return rows


def dollop_txt():
    blocks = []
    for name, num, rects, (ix, iy), _ in REGIONS:
        lines = ["x=%d,y=%d,w=%d,h=%d,num=%d,name=%s" % (rx, ry, rw, rh, num, name) for (rx, ry, rw, rh) in rects]
        # The last line of a block places the icon and names the region.
        rx, ry, rw, rh = rects[0]
        lines.append("x=%d,y=%d,w=%d,h=%d,num=%d,name=%s" % (ix, iy, 1, 1, num, name))
        blocks.append("\r\n".join(lines))
    return ("\r\n\r\n".join(blocks) + "\r\n").encode("gbk")


def submaprect_txt():
    blocks = []
    for _, _, rects, _, maps in REGIONS:
        rx, ry, rw, rh = rects[0]
        lines = []
        for k, number in enumerate(maps):
            x = rx + 10 + (k % 2) * (rw // 2)
            y = ry + 10 + (k // 2) * (rh // 2)
            lines.append("num=%d (%d,%d) (x=%d,y=%d,w=%d,h=%d) %s" % (
                number, WALK[0], WALK[1], x, y, rw // 2 - 20, rh // 2 - 20, NAMES[number]))
        blocks.append("\r\n".join(lines))
    return ("\r\n\r\n".join(blocks) + "\r\n").encode("gbk")


def flake(seed):
    frames = []
    for k in range(4):
        size = 5 + (seed + k) % 3
        frames.append([[(255, 255, 255, 255) if abs(x - size // 2) + abs(y - size // 2) <= size // 2 else (0, 0, 0, 0)
                        for x in range(size)] for y in range(size)])
    # Every frame the same size: the animation's header carries one width and height.
    side = max(len(f) for f in frames)
    out = []
    for f in frames:
        g = [[(0, 0, 0, 0)] * side for _ in range(side)]
        for y, row in enumerate(f):
            for x, p in enumerate(row):
                g[y][x] = p
        out.append(g)
    return out


def sleigh(variant):
    frames = []
    for k in range(2):
        rows = [[(0, 0, 0, 0)] * 90 for _ in range(40)]
        for x in range(50, 88):  # the sleigh
            for y in range(22, 32):
                rows[y][x] = (190, 30, 30, 255)
        for x in range(46, 90):
            rows[33][x] = (230, 200, 80, 255)
        for d in range(2):  # two reindeer, legs swinging by frame
            bx = 6 + d * 22
            for x in range(bx, bx + 16):
                for y in range(14, 20):
                    rows[y][x] = (140, 90, 50, 255)
            for y in range(20, 27):
                rows[y][bx + 2 + ((k + variant) % 2) * 2] = (100, 60, 30, 255)
                rows[y][bx + 12 - ((k + variant) % 2) * 2] = (100, 60, 30, 255)
            for y in range(8, 14):
                rows[y][bx] = (120, 80, 40, 255)
        frames.append(rows)
    return frames


DAK_PLACES = (
    ("唐门", "menpai_tang", 348, 429), ("云梦泽", "menpai_yun", 154, 460), ("茅山", "menpai_mao", 414, 384),
    ("楚国", "country_chu", 218, 370), ("新手村", "country_xin", 86, 376), ("韩国", "country_han", 353, 270),
    ("禁卫军", "menpai_jin", 196, 286), ("桃花源", "menpai_tao", 13, 249), ("齐国", "country_qi", 501, 203),
    ("蜀山", "menpai_shu", 423, 162), ("魏国", "country_wei", 296, 127), ("周国", "country_zhou", 138, 187),
    ("秦国", "country_qin", 31, 108), ("燕国", "country_yan", 440, 35), ("赵国", "country_zhao", 290, 6),
    ("昆仑山", "menpai_kun", 20, 1),
)


def dak_back():
    rows = []
    for y in range(600):
        row = []
        for x in range(800):
            g = int(140 + 25 * math.sin(x / 41.0) * math.sin(y / 33.0))
            row.append((g - 10, g, g - 50, 255))
        rows.append(row)
    text.draw(rows, 600, 560, "驿站图", (60, 40, 20), 24, True)
    return rows


def build(ctx):
    ctx.member(PACK, "menu/worldmap/back.tcb", tcimage.tcb(world_picture(), full=True))
    ctx.member(PACK, "menu/worldmap/dollop.txt", dollop_txt())
    ctx.member(PACK, "menu/worldmap/submaprect.txt", submaprect_txt())
    for _, _, _, _, maps in REGIONS:
        for number in maps:
            ctx.member(PACK, "menu/worldmap/map/%04d.tcb" % number, tcimage.tcb(map_picture(number), full=True))
    ctx.member(PACK, "menu/worldmap/dollop0.tcb", tcimage.tcb(mark(16, (200, 170, 60))))
    ctx.member(PACK, "menu/worldmap/dollop1.tcb", tcimage.tcb(mark(20, (230, 120, 40))))
    ctx.member(PACK, "menu/worldmap/charpos.tca", tcimage.tca(pulse(13, (240, 40, 40)), ref=(6, 6)))
    ctx.member(PACK, "menu/worldmap/sel_flag.tca", tcimage.tca(pulse(11, (60, 200, 240)), ref=(5, 5)))
    ctx.member(PACK, "menu/worldmap/xypos.tca", tcimage.tca(pulse(11, (250, 250, 90)), ref=(5, 5)))
    ctx.member(PACK, "menu/worldmap/autogo.tcb", tcimage.tcb(flag()))
    ctx.member(PACK, "menu/worldmap/close.tcb", tcimage.tcb(button(24, 24, "X")))
    ctx.member(PACK, "menu/worldmap/world.tcb", tcimage.tcb(button(90, 24, "世界地图")))
    for piece, w in (("left", 6), ("med", 12), ("right", 6)):
        ctx.member(PACK, "menu/worldmap/%s.tcb" % piece, tcimage.tcb(solid(w, 20, (40, 30, 20))))
    ctx.member(PACK, "menu/worldmap/xyback.tcb", tcimage.tcb(solid(120, 24, (40, 30, 20))))

    ctx.member("map/tips.dat", "map/tips/0100.txt",
               "新手城\n<#ffd040,0,城中#可以找到商人。\n西门外通往南郊。\n".encode("gbk"))
    ctx.member("map/tips.dat", "map/tips/0101.txt", "南郊\n<#80ff80,1,东去#便是西岭。\n".encode("gbk"))
    ctx.member("map/0101.dat", "map/0101/0101.pos",
               "0 (60,25) 西岭,通往西岭\r\n1 (20,20) 樵夫\r\n4 (30,40) 药农\r\n0 (2,25) 新手城,通往新手城\r\n"
               .encode("gbk"))
    ctx.member("map/0102.dat", "map/0102/0102.pos",
               "0 (3,25) 南郊,通往南郊\r\n0 (60,25) 关口,通往关口\r\n".encode("gbk"))

    ctx.member("menu/dak.dat", "menu/dak/back.tcb", tcimage.tcb(dak_back(), full=True))
    ctx.member("menu/dak.dat", "menu/dak/curpos.tcb", tcimage.tcb(flag()))
    # The close button: its face, then its pointed-at face.
    ctx.member("menu/dak.dat", "menu/dak/close.tca",
               tcimage.tca([button(24, 24, "X"), solid(24, 24, (230, 200, 120))]))
    for name, stem, _, _ in DAK_PLACES:
        w = text.measure(name, 14, True)[0] + 12
        ctx.member("menu/dak.dat", "menu/dak/%s.tcb" % stem, tcimage.tcb(button(w, 22, name)))

    ctx.member("menu/particle.dat", "menu/particle/file.dat", b"3\r\n")
    for k in range(3):
        ctx.member("menu/particle.dat", "menu/particle/%04d.tca" % k, tcimage.tca(flake(k)))
    for k in range(4):
        ctx.member("menu/particle.dat", "menu/particle/deercar/%d.tca" % k, tcimage.tca(sleigh(k)))
