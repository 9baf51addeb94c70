"""What the game screen loads when it is made: the skill cost table "menu/main/cashexp.biao",
the HUD pictures of "menu/main.dat" (bars as TGA, minimap markers and corners, rank icons,
the channel highlight), the world markers and digit strips of "menu/share.dat", the item
frames "item/*.tga" (loose files), the person effects of "perform.dat", the pointer
pictures of "cursor.dat" (one animation per cursor mode, the ground-target pictures and
the still arrow). The minimap mask and the cooldown sweep are hudbuttons.py's, the others
bar and the settings window options.py's."""
import math
import struct

import tcimage

MAIN = "menu/main.dat"
SHARE = "menu/share.dat"

# The cost of the next skill level by current level (experience, money): the same rows the
# client's formulas use.
SKILL_COSTS = [
    (20, 2), (40, 4), (61, 5), (85, 7), (117, 9), (162, 15), (226, 24), (320, 37), (453, 57), (637, 86),
    (887, 129), (1216, 172), (1642, 216), (2184, 285), (2861, 356), (3695, 500), (4709, 617), (5928, 733),
    (7378, 893), (9088, 1055), (11087, 1560), (13405, 1824), (16077, 2125), (19136, 2424), (22618, 2808),
    (26562, 3309), (31005, 3809), (35989, 4251), (41557, 4802), (47752, 5615), (54620, 7886), (62208, 9017),
    (70565, 10270), (79741, 11784), (89789, 13180), (100762, 15199), (112714, 17252), (125704, 19323),
    (139789, 21585), (155029, 24047), (171487, 30826), (189224, 34166), (208306, 37782), (228800, 41690),
    (250773, 45906), (274295, 51544), (299437, 56525), (326272, 61876), (354874, 67615), (385320, 74307),
    (417687, 90249), (452053, 97435), (488501, 106531), (527112, 115490), (567970, 125029), (611162, 139833),
    (656773, 151959), (704893, 163852), (755613, 176463), (809024, 189824), (865220, 215871), (924296, 233070),
    (986349, 249869), (1051477, 267605), (1119781, 286315), (1191362, 308059), (1266322, 328941),
    (1344768, 350921), (1426805, 374040), (1512541, 398340), (1602087, 446036), (1695552, 471800),
    (1793050, 503736), (1894696, 534706), (2000605, 567158), (2110895, 625538), (2225685, 662548),
    (2345096, 704539), (2469250, 745154), (2598272, 794820), (2732287, 855029), (2871421, 906482),
    (3015805, 964659), (3165568, 1021241), (3320842, 1085196), (3481762, 1159559), (3648461, 1225110),
    (3821077, 1299157), (3999749, 1370852), (4184616, 1451817), (4375820, 1571567), (4573504, 1662319),
    (4777813, 1749885), (4988893, 1848733), (5206893, 1943955), (5431962, 2097683), (5664250, 2203380),
    (5903912, 2322649), (6151101, 2437191), (6405973, 2566423), (6668687, 2691839), (6939400, 2831718),
    (7218274, 2965663), (7505472, 3116750), (7801157, 3261228), (8105495, 3416214), (8418653, 3571469),
    (8740800, 3732257), (9072106, 3913548), (9412744, 4086379), (9762887, 4331138), (10122709, 4518834),
    (10492389, 4712916), (10872104, 4931673), (11262034, 5139632), (11662362, 5415889), (12073269, 5640186),
    (12494941, 5892978), (12927565, 6132750), (13371328, 6402975), (13826420, 6591426), (14293032, 6877035),
    (14771357, 7147355), (15261589, 7451995), (15763925, 7740031), (16278562, 8084147), (16805698, 8391492),
    (17345536, 8737849), (17898277, 9064686), (18464125, 9433009), (19043287, 9780244), (19635968, 10358183),
    (20242378, 10733513), (20862728, 11119551), (21497229, 11554527), (22146095, 12376287),
    (22809541, 12853290), (23487784, 13301655), (24181042, 13762341), (24889536, 14235597),
    (25613487, 15212397), (26353117, 15728193), (27108653, 16257771), (27880320, 16801405),
    (28668346, 17359368), (29472962, 18510388), (30294397, 19116801), (31132885, 19738879),
    (31988661, 20376921), (32861960, 21031231), (33753020, 21702114),
]

# The bar pictures: file, size, colour from left to right.
BARS = [
    ("hero_hp.tga", 150, 12, (200, 40, 40), (255, 110, 90)),
    ("hero_mp.tga", 150, 12, (40, 70, 200), (110, 160, 255)),
    ("hero_exp.tga", 400, 6, (200, 170, 40), (255, 230, 120)),
    ("team_hp.tga", 60, 6, (190, 40, 40), (240, 100, 80)),
    ("team_mp.tga", 60, 6, (40, 70, 190), (100, 150, 240)),
    ("lock_person_hp.tga", 120, 8, (200, 50, 50), (250, 120, 100)),
    ("yuanqiback.tga", 64, 10, (60, 50, 30), (90, 80, 50)),
    ("team_r_hp.TGA", 40, 40, (190, 40, 40), (240, 100, 80)),
    ("mp.tga", 100, 8, (40, 70, 200), (110, 160, 255)),
    ("mp2.tga", 100, 8, (70, 40, 200), (160, 110, 255)),
    ("pet_hp.TGA", 60, 6, (190, 60, 40), (240, 120, 80)),
    # The summoned pet's bars, 62 wide so that its panel ends left of x 232 (hudart.py).
    ("my_pet_hp.TGA", 62, 7, (190, 60, 40), (240, 120, 80)),
    ("my_pet_mp.TGA", 62, 7, (40, 90, 190), (100, 160, 240)),
    ("my_pet_exp.TGA", 62, 4, (190, 170, 40), (240, 220, 110)),
]

DIGIT_COLOURS = {"a": (255, 80, 60), "b": (80, 230, 90), "c": (90, 160, 255), "d": (255, 230, 90)}

# Cursor modes by kind, for their colour: attack, give/trade/invite, talk, pick up, wait.
MODE_COLOURS = {
    1: (230, 60, 50), 53: (230, 60, 50), 54: (230, 60, 50),
    3: (240, 200, 60), 69: (240, 200, 60), 70: (240, 200, 60),
    4: (90, 200, 240), 57: (90, 200, 240), 58: (90, 200, 240),
    5: (240, 150, 50), 67: (240, 150, 50), 68: (240, 150, 50),
    7: (120, 230, 110), 45: (120, 230, 110), 46: (120, 230, 110),
    8: (230, 120, 210), 55: (230, 120, 210), 56: (230, 120, 210),
    15: (200, 200, 200), 49: (200, 200, 200), 50: (200, 200, 200),
    25: (250, 240, 140), 47: (250, 240, 140), 48: (250, 240, 140),
    29: (150, 150, 255), 51: (150, 150, 255), 52: (150, 150, 255),
    31: (120, 210, 255), 43: (120, 210, 255), 44: (120, 210, 255),
}


def tga(rows):
    """Uncompressed 32-bit TGA, top-left origin, from RGBA rows."""
    h = len(rows)
    w = len(rows[0])
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 8 | 0x20)
    body = bytearray()
    for row in rows:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    return head + bytes(body)


def gradient_bar(w, h, left, right):
    rows = []
    for y in range(h):
        shade = 1.15 - 0.35 * y / max(h - 1, 1)
        row = []
        for x in range(w):
            t = x / max(w - 1, 1)
            c = tuple(max(0, min(255, int((left[k] * (1 - t) + right[k] * t) * shade))) for k in range(3))
            row.append(c + (255,))
        rows.append(row)
    return rows


def box(w, h, fill, border, alpha=255):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            row.append((border if edge == 0 else fill) + (alpha,))
        rows.append(row)
    return rows


def cell_mark(n, inset, rim, colour, inner_alpha):
    """An n-pixel square, clear for inset pixels all round, then an opaque frame rim pixels
    wide around the colour at inner_alpha."""
    def pixel(x, y):
        edge = min(x, y, n - 1 - x, n - 1 - y)
        return (0, 0, 0, 0) if edge < inset else colour + (255 if edge < inset + rim else inner_alpha,)
    return [[pixel(x, y) for x in range(n)] for y in range(n)]


def forbidden_mark():
    """The forbidden-cell mark: the bag draws it 2 pixels above and left of its 36-pixel
    cells, the give window centres it on its 34-pixel slots; its 34-pixel frame lies inside
    both."""
    return cell_mark(40, 3, 2, (160, 30, 30), 70)


def dot(n, colour, ring=False):
    c = (n - 1) / 2
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            d = math.hypot(x - c, y - c)
            inside = (n / 2 - 2.5 <= d <= n / 2 - 0.5) if ring else d <= n / 2 - 0.5
            row.append(colour + (255,) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def pulse(n, colour, frames, ring=True):
    out = []
    for f in range(frames):
        k = 0.75 + 0.25 * math.sin(2 * math.pi * f / frames)
        out.append(dot(n, tuple(int(v * k) for v in colour), ring))
    return out


def digit_strip(size, colour):
    """Ten digits side by side in one frame each (0..9), blocky seven-segment shapes."""
    segs = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgecd", 7: "abc",
            8: "abcdefg", 9: "abcdfg"}
    w, h = size * 3 // 5, size
    frames = []
    for d in range(10):
        rows = [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]
        t = max(2, size // 8)

        def fill(x0, y0, x1, y1):
            for yy in range(y0, y1):
                for xx in range(x0, x1):
                    rows[yy][xx] = colour + (255,)
        mid = h // 2
        for s in segs[d]:
            if s == "a": fill(1, 0, w - 1, t)
            if s == "g": fill(1, mid - t // 2, w - 1, mid - t // 2 + t)
            if s == "d": fill(1, h - t, w - 1, h)
            if s == "f": fill(0, 0, t, mid)
            if s == "b": fill(w - t, 0, w, mid)
            if s == "e": fill(0, mid, t, h)
            if s == "c": fill(w - t, mid, w, h)
        frames.append(rows)
    return frames


def arrow(colour, badge=None, scale=1.0, tilt=0):
    """The pointer: an arrow with a dark outline, its tip at (0, 0); a badge in the colour
    of the mode at its lower right, scaled for the start and end states."""
    n = 24
    rows = [[(0, 0, 0, 0) for _ in range(n)] for _ in range(n)]
    for y in range(17):
        width = y * 11 // 16
        for x in range(width + 1):
            outline = x == 0 or x == width or y == 16
            rows[y][x] = (20, 20, 20, 255) if outline else colour + (255,)
    for y in range(12, 22):  # the stem
        for x in range(5 + (y - 12) // 3 + tilt, 8 + (y - 12) // 3 + tilt):
            if 0 <= x < n:
                rows[y][x] = (20, 20, 20, 255) if x in (5 + (y - 12) // 3 + tilt, 7 + (y - 12) // 3 + tilt) \
                    else colour + (255,)
    if badge is not None:
        r = 5 * scale
        cx, cy = 17, 17
        for y in range(n):
            for x in range(n):
                d = math.hypot(x - cx, y - cy)
                if d <= r:
                    rows[y][x] = (20, 20, 20, 255) if d > r - 1.2 else badge + (255,)
    return rows


def cursor_frames(mode):
    base = (245, 245, 245)
    badge = MODE_COLOURS.get(mode)
    if mode == 0:
        return [arrow(base), arrow((225, 225, 235))]
    if 41 <= mode <= 70:
        # Start states grow their badge, end states shrink it, in four frames.
        grow = mode % 2 == 1
        scales = [0.4, 0.6, 0.8, 1.0] if grow else [1.0, 0.8, 0.6, 0.4]
        return [arrow(base, badge or (200, 200, 200), s) for s in scales]
    if mode == 18:
        return pulse(20, (120, 230, 110), 6)
    if badge is None:
        hue = ((mode * 53) % 200 + 40, (mode * 97) % 200 + 40, (mode * 31) % 200 + 40)
        return [arrow(base, hue), arrow(base, hue, 0.8)]
    return [arrow(base, badge), arrow(base, badge, 0.85), arrow(base, badge, 0.7), arrow(base, badge, 0.85)]


def build(ctx):
    # The skill cost table.
    text = "".join("%d,%d\r\n" % row for row in SKILL_COSTS)
    ctx.member(MAIN, "menu/main/cashexp.biao", text.encode("ascii"))

    # HUD pictures of "menu/main.dat".
    for name, w, h, left, right in BARS:
        ctx.member(MAIN, "menu/main/" + name, tga(gradient_bar(w, h, left, right)))
    ctx.member(MAIN, "menu/main/blindarea.tcb", tcimage.tcb(box(64, 64, (10, 10, 20), (40, 40, 60), 160)))
    for lv, colour in (("01", (150, 150, 150)), ("03", (90, 200, 90)), ("09", (90, 140, 240)), ("27", (240, 190, 60))):
        ctx.member(MAIN, "menu/main/level%s.tcb" % lv, tcimage.tcb(dot(12, colour)))
    ctx.member(MAIN, "menu/main/channel_sel.tcb", tcimage.tcb(box(40, 16, (70, 90, 140), (200, 180, 110))))
    for name, colour in (("left", (60, 60, 80)), ("right", (60, 60, 80)), ("yellow", (240, 220, 60)),
                         ("pink", (240, 150, 200))):
        ctx.member(MAIN, "menu/main/map/%s.tcb" % name, tcimage.tcb(box(8, 8, colour, (20, 20, 20))))
    ctx.member(MAIN, "menu/main/map/heropos.tca", tcimage.tca(pulse(9, (255, 255, 255), 4, ring=False), full=True,
                                                              ref=(4, 4)))
    for name, colour in (("matepos", (90, 200, 240)), ("matepos2", (60, 150, 200)), ("matepetpos", (120, 220, 200)),
                         ("npcpos", (240, 220, 80)), ("mypetpos", (120, 240, 120)), ("jmppos", (240, 120, 60)),
                         ("orgpos1", (200, 90, 200)), ("orgpos2", (150, 70, 150))):
        ctx.member(MAIN, "menu/main/map/%s.tcb" % name, tcimage.tcb(dot(6, colour)))
    for n in range(1, 12):
        ctx.member(MAIN, "menu/main/map/npcpos_%d.tcb" % n,
                   tcimage.tcb(dot(7, (240, 200 - n * 10, 60 + n * 15))))
    for corner in ("b_l_t", "b_r_t", "b_l_b", "b_r_b"):
        ctx.member(MAIN, "menu/main/map/%s.tcb" % corner, tcimage.tcb(box(12, 12, (110, 90, 50), (200, 170, 100))))
    ctx.member(MAIN, "menu/main/leadermark.tcb", tcimage.tcb(dot(10, (250, 210, 60))))
    for n, colour in enumerate(((200, 60, 60), (60, 160, 220), (90, 200, 90), (200, 160, 60), (170, 90, 220))):
        ctx.member(MAIN, "menu/main/occupation/big/%d.tcb" % n, tcimage.tcb(dot(24, colour)))
    ctx.member(MAIN, "menu/main/forbit.tcb", tcimage.tcb(forbidden_mark()))
    ctx.member(MAIN, "menu/main/critical.tcb", tcimage.tcb(box(40, 14, (230, 120, 30), (255, 230, 150))))

    # World markers and digit strips of "menu/share.dat".
    ctx.member(SHARE, "menu/share/block.tcb", tcimage.tcb(box(48, 32, (200, 60, 60), (255, 160, 160), 120)))
    ctx.member(SHARE, "menu/share/select.tcb", tcimage.tcb(dot(40, (90, 220, 90), ring=True)))
    ctx.member(SHARE, "menu/share/select2.tcb", tcimage.tcb(dot(40, (220, 200, 80), ring=True)))
    ctx.member(SHARE, "menu/share/shadow.tcb", tcimage.tcb(dot(30, (20, 20, 20))))
    ctx.member(SHARE, "menu/share/sel_blue.tca", tcimage.tca(pulse(40, (80, 140, 250), 6), full=True, ref=(20, 20)))
    ctx.member(SHARE, "menu/share/sel_red.tca", tcimage.tca(pulse(40, (250, 80, 70), 6), full=True, ref=(20, 20)))
    ctx.member(SHARE, "menu/share/mousetrack.tca", tcimage.tca(pulse(16, (240, 240, 160), 8), full=True, ref=(8, 8)))
    ctx.member(SHARE, "menu/share/attreg.tcb", tcimage.tcb(dot(48, (240, 90, 60), ring=True)))
    ctx.member(SHARE, "menu/share/magic.tcb", tcimage.tcb(box(60, 5, (60, 100, 230), (20, 20, 40))))
    ctx.member(SHARE, "menu/share/magic2.tcb", tcimage.tcb(box(60, 5, (120, 160, 250), (20, 20, 40))))
    for n, colour in enumerate(((220, 40, 40), (240, 90, 60), (180, 30, 30), (60, 20, 20)), 1):
        ctx.member(SHARE, "menu/share/blood%d.tcb" % n, tcimage.tcb(box(30, 4, colour, (20, 10, 10))))
    for size in (18, 20, 22, 24):
        for letter, colour in DIGIT_COLOURS.items():
            ctx.member(SHARE, "menu/share/num%d%s.tca" % (size, letter),
                       tcimage.tca(digit_strip(size, colour), full=True))
    ctx.member(SHARE, "menu/share/expadd.tca", tcimage.tca(pulse(24, (240, 220, 90), 6), full=True, ref=(12, 12)))
    ctx.member(SHARE, "menu/share/lvup.tca", tcimage.tca(pulse(48, (255, 240, 120), 8), full=True, ref=(24, 24)))
    ctx.member(SHARE, "menu/share/dodge.tca", tcimage.tca(pulse(24, (200, 200, 255), 4), full=True, ref=(12, 12)))
    ctx.member(SHARE, "menu/share/magicsel.tca", tcimage.tca(pulse(36, (160, 120, 255), 6), full=True, ref=(18, 18)))
    for style in range(8):
        hue = ((style * 70) % 200 + 40, (style * 130) % 200 + 40, (style * 40) % 200 + 40)
        ctx.member(SHARE, "menu/share/%d/back.tcb" % style, tcimage.tcb(box(16, 16, hue, hue)))
        ctx.member(SHARE, "menu/share/%d/left.tcb" % style, tcimage.tcb(box(4, 16, (200, 180, 120), hue)))
        ctx.member(SHARE, "menu/share/%d/right.tcb" % style, tcimage.tcb(box(4, 16, (200, 180, 120), hue)))
        ctx.member(SHARE, "menu/share/%d/oth1.tcb" % style, tcimage.tcb(dot(8, (230, 210, 140))))
        ctx.member(SHARE, "menu/share/%d/oth2.tcb" % style, tcimage.tcb(dot(8, (180, 160, 100))))

    # The item frames: loose TGA files.
    ctx.write("item/block.tga", tga(box(48, 32, (120, 0, 0), (200, 80, 80), 160)))
    ctx.write("item/block2.tga", tga(box(48, 32, (200, 0, 0), (255, 120, 120), 160)))
    ctx.write("item/item.tga", tga(box(64, 32, (40, 40, 60), (160, 140, 90))))

    # The person effects.
    ids = [829046, 829047] + list(range(820007, 820018))
    for n, pid in enumerate(ids):
        hue = ((n * 40) % 200 + 55, (n * 90) % 200 + 55, (n * 150) % 200 + 55)
        ctx.member("perform.dat", "perform/%d.tca" % pid, tcimage.tca(pulse(32, hue, 4), full=True, ref=(16, 16)))

    # The pointer pictures.
    for mode in range(80):
        ctx.member("cursor.dat", "cursor/%02d.tca" % mode, tcimage.tca(cursor_frames(mode), full=True))
    for n, colour in enumerate(((240, 90, 60), (90, 200, 240), (120, 230, 110)), 1):
        ctx.member("cursor.dat", "cursor/ex%02d.tca" % n, tcimage.tca([dot(40, colour, ring=True)], full=True,
                                                                       ref=(20, 20)))
    ctx.member("cursor.dat", "cursor/01.tcb", tcimage.tcb(arrow((245, 245, 245))))

