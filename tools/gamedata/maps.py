"""The map packs: "map/%04d.dat" holding "map/%04d/%04d.map" (int32 w, h, then h rows of
w ground values), ".obj" (two unused int32, then the object values laid out alike),
".block" (two unused int32, then two bit planes of walkH rows of ceil(walkW / 15) uint16
words, bit 14 the first cell of a word), ".are" and ".hlp" (walkH rows of walkW bytes),
and the text members ".co" (section "area", keys 1..20), ".mp" ("(x,y) sound"), ".ani"
(animated areas) and ".pos" ("id (x,y) name"), all little-endian and GBK.

  map 100  a 50 x 50 town on the sample tiles (a flagstone square, a meadow, a pond with
         animated water, a road, flat objects): a wall round it with a west gate, a house with a door, two
         areas and a third inside the house, tip zones at the gate and the door, names,
         sound sources, two animated areas and named positions; its alternative
         positions are in "map/010.dat"; it lies in region 1 with the field maps
  map 2  10 x 10 tiles (the client keeps it as 50 x 50)
  map 3  900 x 900 tiles (kept as 700 x 500)
  map 4  a 700 x 500 maze (the same maze as the tests' MazeFixture(4))
  map 80 160 x 200 plain tiles, the offline map check's map (its start cell 203,99 lies
         well inside)
  maps 101, 102, 109 (region 1 with the town) and 401, 402 (region 4): 50 x 50 field maps joined by
         their exits (".jmp"; the town's west gate leads to 101 and back), each with a
         meadow, a road between its exits, a clearing or a frozen pond, flat and standing
         objects and a named area; 101 and 102 also have a dirt road, a pond with a sand
         beach or a sand slope, more areas, tip zones and an ambient sound"""
from array import array

from gamedata import ground, objects
from gamedata.shell import tone_wav

# The town is map 100 so that it shares region 1 (map / 100) with the fields its gate leads to.
TOWN, SMALL, HUGE, MAZE, CHECK = 100, 2, 3, 4, 80
MAZE_SEED = 4


def walk_grid(w, h):
    w = min(max(w, 50), 700)
    h = min(max(h, 50), 500)
    return min(max(2 * (w + h) // 3 + 1, 50), 700), min(max((w + h) // 2 + 1, 50), 500)


def plain(tile, variant):
    return (variant & 63) << 10 | (tile - 1) << 5 | (tile - 1)


def pair(tile_a, tile_b, variant):
    """Transition of tile A into tile B (A < B draws a diamond; A > B only an overlay)."""
    return (variant & 63) << 10 | (tile_b - 1) << 5 | (tile_a - 1)


def flat_object(index):
    return index << 10 | objects.FLAT_GROUP << 4


class MapPack:
    """One map: tile layers as h rows of w values, walking-grid layers as walkH rows of
    walkW values (block: 0 free, 2 first plane, 1 second plane)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.walk_w, self.walk_h = walk_grid(w, h)
        self.ground = array("i", (plain(1, (x * 7 + y * 3) % 13) for y in range(h) for x in range(w)))
        self.objects = array("i", bytes(4 * w * h))
        cells = self.walk_w * self.walk_h
        self.block = bytearray(cells)
        self.areas = bytearray(cells)
        self.tips = bytearray(cells)
        self.texts = {}

    def set_block(self, x, y, value):
        self.block[y * self.walk_w + x] = value

    def _tiles(self, values):
        head = array("i", (self.w, self.h))
        out = array("i", values)
        if head.itemsize != 4 or array("i", [1]).tobytes() != b"\x01\0\0\0":
            raise SystemExit("maps: int32 little-endian arrays are needed")
        return head.tobytes() + out.tobytes()

    def block_member(self):
        out = bytearray(array("i", (self.w, self.h)).tobytes())
        ww = self.walk_w
        for bit in (2, 1):
            for y in range(self.walk_h):
                row = self.block[y * ww:(y + 1) * ww]
                for x0 in range(0, ww, 15):
                    word = 0
                    for k, v in enumerate(row[x0:x0 + 15]):
                        if v & bit:
                            word |= 1 << (14 - k)
                    out += bytes((word & 0xFF, word >> 8))
        return bytes(out)

    def members(self):
        yield ".map", self._tiles(self.ground)
        yield ".obj", self._tiles(self.objects)
        if any(self.block):
            yield ".block", self.block_member()
        if any(self.areas):
            yield ".are", bytes(self.areas)
        if any(self.tips):
            yield ".hlp", bytes(self.tips)
        for suffix in (".co", ".mp", ".ani", ".pos", ".jmp"):
            if suffix in self.texts:
                yield suffix, self.texts[suffix].encode("gbk")

    def add_to(self, ctx, number):
        base = "map/%04d" % number
        for suffix, data in self.members():
            ctx.member(base + ".dat", "%s/%04d%s" % (base, number, suffix), data)


def maze_cells(walk_w, walk_h, seed, corridor=3):
    """Rooms of corridor x corridor cells with one-cell walls, every room reachable: a
    depth-first maze driven by the C library's 15-bit sequence from the seed."""
    cells = bytearray([2]) * (walk_w * walk_h)
    pitch = corridor + 1
    rooms_x, rooms_y = (walk_w - 1) // pitch, (walk_h - 1) // pitch
    if rooms_x <= 0 or rooms_y <= 0:
        return cells

    def clear(x0, y0, cw, ch):
        for y in range(y0, y0 + ch):
            cells[y * walk_w + x0:y * walk_w + x0 + cw] = bytes(cw)

    state = seed & 0xFFFFFFFF
    seen = bytearray(rooms_x * rooms_y)
    seen[0] = 1
    clear(1, 1, corridor, corridor)
    stack = [(0, 0)]
    while stack:
        i, j = stack[-1]
        nxt = [(i + di, j + dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
               if 0 <= i + di < rooms_x and 0 <= j + dj < rooms_y and not seen[(j + dj) * rooms_x + i + di]]
        if not nxt:
            stack.pop()
            continue
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        ni, nj = nxt[((state >> 16) & 0x7FFF) % len(nxt)]
        seen[nj * rooms_x + ni] = 1
        if ni != i:
            clear(1 + max(i, ni) * pitch - 1, 1 + j * pitch, 1, corridor)
        else:
            clear(1 + i * pitch, 1 + max(j, nj) * pitch - 1, corridor, 1)
        clear(1 + ni * pitch, 1 + nj * pitch, corridor, corridor)
        stack.append((ni, nj))
    return cells


def lay_town_ground(m):
    """The town's ground from the sample tiles: a flagstone square round the centre with
    grass running into it, a meadow of the grass's second texture, a pond of animated water
    with a grass shore, and flat objects (flowers, stones, puddles) strewn about."""
    w = m.w

    def put(x, y, value):
        m.ground[y * w + x] = value

    for y in range(18, 31):
        for x in range(18, 31):
            if 23 <= y <= 26:
                continue  # the road crosses the square
            edge = x in (18, 30) or y in (18, 30)
            put(x, y, pair(ground.GRASS, ground.STONE, (x * 5 + y) % 60) if edge else plain(ground.STONE, (x + 2 * y) % 13))
    for y in range(34, 44):
        for x in range(6, 18):
            put(x, y, plain(ground.GRASS, 14 + (x * 3 + y * 7) % 50))
    for y in range(8, 16):
        for x in range(32, 42):
            shore = x in (32, 41) or y in (8, 15)
            put(x, y, pair(ground.GRASS, ground.WATER, (x + y * 3) % 60) if shore
                else plain(ground.WATER, ground.WATER_OVERLAY_VARIANTS[(x + y) % 4]))
    state = 20
    for k in range(36):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        x = (state >> 16) % (w - 4) + 2
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        y = (state >> 16) % (m.h - 4) + 2
        if m.objects[y * w + x] == 0:
            m.objects[y * w + x] = flat_object(1 + k % 3)


def town():
    m = MapPack(50, 50)  # walking grid 67 x 51
    for y in range(23, 27):
        for x in range(m.w):
            m.ground[y * m.w + x] = plain(2, (x + y) % 13)
    lay_town_ground(m)
    for k in range(5):
        m.objects[10 * m.w + 8 + 8 * k] = (k + 1) << 10 | 1 << 4
    ww, wh = m.walk_w, m.walk_h
    for x in range(ww):
        m.set_block(x, 0, 2)
        m.set_block(x, wh - 1, 2)
    for y in range(wh):
        m.set_block(0, y, 2)
        m.set_block(ww - 1, y, 2)
    m.set_block(0, 25, 0)
    for x in range(20, 31):
        m.set_block(x, 30, 1)
        m.set_block(x, 38, 1)
    for y in range(30, 39):
        m.set_block(20, y, 1)
        m.set_block(30, y, 1)
    m.set_block(25, 30, 0)
    for y in range(1, wh - 1):
        for x in range(1, ww - 1):
            m.areas[y * ww + x] = 1 if x < 33 else 2
    for y in range(31, 38):
        for x in range(21, 30):
            m.areas[y * ww + x] = 25
    for y in range(24, 28):
        for x in range(0, 4):
            m.tips[y * ww + x] = 1
    m.tips[29 * ww + 25] = 30
    m.texts[".co"] = "[area]\r\n1=西市\r\n2=东市\r\n20=后院\r\n"
    m.texts[".mp"] = "(10,10) 3001\r\n(40,20) 3002\r\n"
    m.texts[".ani"] = "#7 #8\r\n0 (5,5,15,12) (1,8,8) (25,10,10)\r\n1 (40,10,50,20) (2,45,15)\r\n"
    # Kind 0 is a gate: the world map opens the map it names on a double click.
    m.texts[".pos"] = "1 (33,25) 城中\r\n2 (25,29) 屋门\r\n3 (1,25) 西门\r\n0 (0,25) 南郊,通往南郊\r\n"
    m.texts[".jmp"] = exit_lines(TOWN)
    return m


def maze():
    m = MapPack(700, 500)
    m.block = maze_cells(m.walk_w, m.walk_h, MAZE_SEED)
    return m


# Two regions of small connected maps for navigation between maps: region 1 (the town,
# 101, 102, 109) and region 4 (401, 402), joined by the gateway 109 -> 401. Each map's ".jmp"
# member names its exits: "J<n> 0 gate 0,0,X,Y a TO 0" leads from cell (X, Y) to map TO.
REGIONS = {1: (TOWN, 101, 102, 109), 4: (401, 402)}
EXITS = {
    TOWN: ((0, 25, 101),),
    101: ((60, 25, 102), (2, 25, TOWN)),
    102: ((3, 25, 101), (60, 25, 109)),
    109: ((3, 25, 102), (60, 25, 401)),
    401: ((3, 25, 109), (60, 25, 402)),
    402: ((3, 25, 401),),
}


# The field maps' names of their one area (".co"), as the world map names them.
FIELD_NAMES = {101: "南郊", 102: "西岭", 109: "关口", 401: "雪原", 402: "冰川"}


def lay_field_ground(m, number):
    """A field map's ground: a meadow in both of the grass's textures, a cobbled road from
    the west exit to the east one, a flagstone clearing (a frozen pond in the north region)
    with its transitions, flat objects strewn about and a few standing ones beside the
    road; the whole walking grid is the map's one named area."""
    w = m.w
    seed = number

    def put(x, y, value):
        m.ground[y * w + x] = value

    for y in range(m.h):
        for x in range(w):
            put(x, y, plain(ground.GRASS, (x * 7 + y * 3 + number) % 13 if (x + y + number) % 5 else 14 + (x * 3 + y) % 50))
    for y in range(23, 27):
        for x in range(w):
            edge = y in (23, 26)
            put(x, y, pair(ground.GRASS, ground.ROAD, (x * 5 + y) % 60) if edge else plain(ground.ROAD, (x + y) % 13))
    inner = ground.WATER if number >= 400 else ground.STONE
    x0, y0 = (8, 8) if number % 2 else (30, 32)
    for y in range(y0, y0 + 9):
        for x in range(x0, x0 + 10):
            edge = x in (x0, x0 + 9) or y in (y0, y0 + 8)
            if edge:
                put(x, y, pair(ground.GRASS, inner, (x * 3 + y) % 60))
            elif inner == ground.WATER:
                put(x, y, plain(ground.WATER, ground.WATER_OVERLAY_VARIANTS[(x + y) % 4]))
            else:
                put(x, y, plain(ground.STONE, (x + 2 * y) % 13))
    for k in range(30):
        seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
        x = (seed >> 16) % (w - 4) + 2
        seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
        y = (seed >> 16) % (m.h - 4) + 2
        if not 22 <= y <= 27:
            m.objects[y * w + x] = flat_object(1 + k % 3)
    # Standing objects beside the road: trees, with a lamp post and a banner at the exits.
    for k, x in enumerate(range(6, 46, 8)):
        m.objects[21 * w + x] = (1 if k % 2 == 0 else 5) << 10 | 1 << 4
        m.objects[28 * w + x + 4] = 1 << 10 | 1 << 4
    m.objects[22 * w + 2] = 2 << 10 | 1 << 4
    m.objects[22 * w + 47] = 4 << 10 | 1 << 4
    for i in range(len(m.areas)):
        m.areas[i] = 1
    m.texts[".co"] = "[area]\r\n1=%s\r\n" % FIELD_NAMES[number]


def region_map(number):
    m = MapPack(50, 50)  # walking grid 67 x 51
    lay_field_ground(m, number)
    ww, wh = m.walk_w, m.walk_h
    for x in range(ww):
        m.set_block(x, 0, 2)
        m.set_block(x, wh - 1, 2)
    for y in range(wh):
        m.set_block(0, y, 2)
        m.set_block(ww - 1, y, 2)
    # A wall across the middle with one door, so that routes are more than straight lines.
    for y in range(1, wh - 1):
        if not 40 <= y <= 43:
            m.set_block(33, y, 2)
    m.texts[".jmp"] = exit_lines(number)
    if number in FIELD_EXTRAS:
        lay_field_extras(m, number, **FIELD_EXTRAS[number])
    return m


def exit_lines(number):
    lines = ["J%d 0 gate 0,0,%d,%d a %d 0" % (k + 1, x, y, to) for k, (x, y, to) in enumerate(EXITS[number])]
    return "\r\n".join(lines) + "\r\n"


def tile_of_cell(m, x, y):
    """The tile under walking cell (x, y), as the client's GameMap::TileOfCell finds it."""
    return (48 * x + 32 * m.w - 64 * y) // 64, (48 * x + 64 * y - 32 * m.w) // 64


def tile_code(m, tx, ty):
    return m.ground[ty * m.w + tx] if 0 <= tx < m.w and 0 <= ty < m.h else None


def is_grass(code):
    return code is not None and code & 31 == ground.GRASS - 1 and (code >> 5) & 31 == ground.GRASS - 1


# The two maps next to the town get more: a dirt road along the line between their exits
# (walking row 25 runs along the tiles' diagonal), a patch of ground with its edge rings
# (a pond with a sand beach south of the town, a sand slope in the hills), named areas, tip
# zones (the server answers "tips N" with a hint) and an ambient sound.
FIELD_EXTRAS = {
    101: dict(patch=(19, 0, 31, 9), water=True,
              areas=((2, "史莱姆坡", (12, 17, 27, 33)),), patch_area=(3, "南湖"),
              tips=((11, (1, 22, 5, 28)), (12, (12, 22, 14, 28)), (13, (55, 22, 59, 28))),
              sound=((24, 12), 3003, ((1760, 0.07), (0, 0.05), (2093, 0.06), (0, 0.3), (1568, 0.08), (0, 0.6)))),
    102: dict(patch=(27, 2, 39, 12), water=False,
              areas=((2, "西岭古道", (4, 22, 32, 28)),), patch_area=(3, "沙坡"),
              tips=((14, (4, 22, 8, 28)), (15, (55, 22, 59, 28))),
              sound=((40, 14), 3004, ((110, 0.5), (98, 0.6), (0, 0.4)))),
}


def lay_field_extras(m, number, patch, water, areas, patch_area, tips, sound):
    w = m.w

    def put(tx, ty, value):
        m.ground[ty * w + tx] = value

    # The dirt road: only meadow tiles change, so the cobbled road and the clearing it
    # crosses keep their stones.
    for ty in range(m.h):
        for tx in range(w):
            d = abs(tx - ty)
            if d <= 2 and is_grass(tile_code(m, tx, ty)) and 1 <= tx + ty <= 2 * w - 3:
                put(tx, ty, plain(ground.DIRT, (tx * 5 + ty) % 13) if d <= 1 else
                    pair(ground.GRASS, ground.DIRT, (tx * 3 + ty * 7) % 60))
    # The patch: rings from its rim inwards, grass into sand, sand, then the water's edge
    # and water (or sand throughout).
    x0, y0, x1, y1 = patch
    for ty in range(y0, y1 + 1):
        for tx in range(x0, x1 + 1):
            ring = min(tx - x0, x1 - tx, ty - y0 + (1 if y0 == 0 else 0), y1 - ty)
            v = (tx * 7 + ty * 3) % 60
            if ring == 0:
                put(tx, ty, pair(ground.GRASS, ground.SAND, v))
            elif ring == 1 or not water:
                put(tx, ty, plain(ground.SAND, (tx + 2 * ty) % 13))
            elif ring == 2:
                put(tx, ty, pair(ground.WATER, ground.SAND, v))
            else:
                put(tx, ty, plain(ground.WATER, ground.WATER_OVERLAY_VARIANTS[(tx + ty) % 4]))
            m.objects[ty * w + tx] = 0
    # Areas and tips lie on the walking grid; the patch's area is every cell over it.
    ww = m.walk_w
    names = {1: FIELD_NAMES[number]}
    for area, name, (ax0, ay0, ax1, ay1) in areas:
        names[area] = name
        for y in range(ay0, ay1 + 1):
            for x in range(ax0, ax1 + 1):
                m.areas[y * ww + x] = area
    area, name = patch_area
    names[area] = name
    for y in range(m.walk_h):
        for x in range(ww):
            tx, ty = tile_of_cell(m, x, y)
            if x0 <= tx <= x1 and y0 <= ty <= y1:
                m.areas[y * ww + x] = area
                if water and min(tx - x0, x1 - tx, ty - y0 + (1 if y0 == 0 else 0), y1 - ty) >= 3:
                    m.set_block(x, y, 2)  # nobody wades into the pond
    for zone, (zx0, zy0, zx1, zy1) in tips:
        for y in range(zy0, zy1 + 1):
            for x in range(zx0, zx1 + 1):
                m.tips[y * ww + x] = zone
    m.texts[".co"] = "[area]\r\n" + "".join("%d=%s\r\n" % kv for kv in sorted(names.items()))
    (sx, sy), sound_id, _ = sound
    m.texts[".mp"] = "(%d,%d) %d\r\n" % (sx, sy, sound_id)


def region_route(maps):
    links = {(a, b) for a, exits in EXITS.items() for (_, _, b) in exits}
    rows = [" ".join("1" if (a, b) in links else "0" for b in maps) for a in maps]
    return "%d\n%s\n%s\n" % (len(maps), " ".join(str(n) for n in maps), "\n".join(rows))


def build(ctx):
    town().add_to(ctx, TOWN)
    # Maps 100..109 take their alternative positions from "map/010.dat".
    ctx.member("map/010.dat", "map/010/0100.pos", "1 (30,20) 城中\r\n2 (3,25) 西门外\r\n".encode("gbk"))
    # The town's first sound source; the second one's file is missing on purpose.
    ctx.write("music/scene/3001.mp3", tone_wav(((220, 0.2), (330, 0.2))))
    # The field maps' ambient sounds: birdsong by the pond, wind on the hills.
    for extras in FIELD_EXTRAS.values():
        _, sound_id, notes = extras["sound"]
        ctx.write("music/scene/%04d.mp3" % sound_id, tone_wav(notes, volume=0.2))
    MapPack(10, 10).add_to(ctx, SMALL)
    MapPack(900, 900).add_to(ctx, HUGE)
    maze().add_to(ctx, MAZE)
    MapPack(160, 200).add_to(ctx, CHECK)
    for region, maps in REGIONS.items():
        for number in maps:
            if number != TOWN:
                region_map(number).add_to(ctx, number)
        ctx.write("map/auto/%d.mif" % region, region_route(maps).encode("ascii"))
