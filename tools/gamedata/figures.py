"""Placeholder player figures for the start screens' previews: for each of the ten
player models (10002..10006 male, 11002..11006 female, one per occupation) a body pack
"char/c%05d.dat" (common clothes "char/c%05d/99/01", the standing animation), a hair
pack "char/h%04d.dat" ("char/h%04d/99/01", drawn grey so the chosen hair colour tints
it) and one weapon pack per sex ("char/w10000.dat", "char/w11010.dat": the weapon set of
action base 60 and 70, weapon look 1). Five stored directions (0, 1, 2, 3 and 7; the
client mirrors the rest), three frames each, the feet at the reference point."""
import tcimage

W, H = 40, 84
REF = (20, 80)
FRAMES = 3
# Stored directions 0, 1, 2, 3, 7: sideways lean (-1 to the left) and how much of the
# front shows (1 face, 0 profile, -1 back).
STORED = ((-1, 1), (-1, 0), (-1, -1), (0, -1), (0, 1))
# Clothes of the five occupations.
OCCUPATION_COLOURS = ((200, 40, 40), (40, 90, 210), (40, 170, 60), (150, 60, 190), (220, 170, 30))
SKIN = (236, 196, 160)
HAIR_GREY = (110, 110, 110)
MALE_MODELS = tuple(10002 + i for i in range(5))
FEMALE_MODELS = tuple(11002 + i for i in range(5))


def blank():
    return [[(0, 0, 0, 0)] * W for _ in range(H)]


def rect(rows, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            rows[y][x] = colour + (255,)


def ellipse(rows, cx, cy, rx, ry, colour):
    for y in range(max(0, cy - ry), min(H, cy + ry + 1)):
        for x in range(max(0, cx - rx), min(W, cx + rx + 1)):
            if ((x - cx) / max(rx, 1)) ** 2 + ((y - cy) / max(ry, 1)) ** 2 <= 1.0:
                rows[y][x] = colour + (255,)


def shade(colour, f):
    return tuple(max(0, min(255, int(c * f))) for c in colour)


def body(colour, female, lean, front, f):
    rows = blank()
    bob = f % 2  # breathing: the upper body sinks one pixel every other frame
    cx = 20 + lean * 2
    legs = shade(colour, 0.45)
    if female:
        # A skirt down to the knees.
        for y in range(50, 68):
            half = 7 + (y - 50) // 3
            rect(rows, cx - half, y, cx + half, y + 1, shade(colour, 0.85))
        rect(rows, cx - 5, 68, cx - 1, 79, SKIN)
        rect(rows, cx + 1, 68, cx + 5, 79, SKIN)
    else:
        rect(rows, cx - 7, 52, cx - 1, 79, legs)
        rect(rows, cx + 1, 52, cx + 7, 79, legs)
    rect(rows, cx - 7, 78, cx - 1, 81, (50, 35, 25))
    rect(rows, cx + 1, 78, cx + 7, 81, (50, 35, 25))
    # Torso and arms.
    rect(rows, cx - 9, 28 + bob, cx + 9, 54, colour)
    rect(rows, cx - 9, 50, cx + 9, 53, shade(colour, 0.6))  # belt
    rect(rows, cx - 13, 30 + bob, cx - 9, 50, shade(colour, 0.8))
    rect(rows, cx + 9, 30 + bob, cx + 13, 50, shade(colour, 0.8))
    rect(rows, cx - 13, 50, cx - 9, 54, SKIN)
    rect(rows, cx + 9, 50, cx + 13, 54, SKIN)
    # Head; the face shows where it looks.
    ellipse(rows, cx + lean * 2, 18 + bob, 8, 9, SKIN)
    if front >= 0:
        ex = cx + lean * 4
        for dx in ((-3, 3) if front > 0 else (-2,)):
            rect(rows, ex + dx, 17 + bob, ex + dx + 2, 19 + bob, (30, 30, 60))
        rect(rows, ex - 2, 23 + bob, ex + 2, 24 + bob, (170, 80, 70))
    return rows


def hair(female, lean, front, f):
    rows = blank()
    bob = f % 2
    cx = 20 + lean * 4
    ellipse(rows, cx, 12 + bob, 9, 5, HAIR_GREY)
    if front < 0:
        ellipse(rows, cx, 17 + bob, 8, 7, HAIR_GREY)  # the back of the head
    elif front == 0:
        rect(rows, cx - lean * 4 - 4, 12 + bob, cx - lean * 4 + 4, 22 + bob, HAIR_GREY)
    if female:
        # Long hair falling behind the shoulders.
        rect(rows, cx - 9, 14 + bob, cx - 5, 38, shade(HAIR_GREY, 0.9))
        rect(rows, cx + 5, 14 + bob, cx + 9, 38, shade(HAIR_GREY, 0.9))
    return rows


def weapon(female, lean, front, f):
    rows = blank()
    bob = (f + 1) % 2
    # Held in the hand on the side away from the lean, so it shows in every direction.
    hx = 20 + (-lean * 12 if lean else 12)
    blade = (200, 210, 225) if not female else (225, 200, 140)
    if female:
        # A staff with a glowing head.
        rect(rows, hx - 1, 14 + bob, hx + 1, 70, (120, 80, 40))
        ellipse(rows, hx, 12 + bob, 3, 3, (255, 220, 90))
    else:
        rect(rows, hx - 1, 22 + bob, hx + 2, 50, blade)
        rect(rows, hx - 4, 50, hx + 5, 52, (140, 110, 40))
        rect(rows, hx - 1, 52, hx + 2, 58, (90, 60, 30))
    if front < 0:
        # Seen from behind the weapon is partly hidden by the body.
        for y in range(H):
            for x in range(W):
                if 26 <= y <= 54 and abs(x - 20) < 9:
                    rows[y][x] = (0, 0, 0, 0)
    return rows


def directions(draw):
    return [[draw(lean, front, f) for f in range(FRAMES)] for lean, front in STORED]


def build(ctx):
    for female, models in ((False, MALE_MODELS), (True, FEMALE_MODELS)):
        for occupation, model in enumerate(models):
            colour = OCCUPATION_COLOURS[occupation]
            ctx.member("char/c%05d.dat" % model, "char/c%05d/99/01.tcp" % model,
                       tcimage.tcp(directions(lambda l, fr, f: body(colour, female, l, fr, f)), ref=REF))
            h = model - 10000
            ctx.member("char/h%04d.dat" % h, "char/h%04d/99/01.tcp" % h,
                       tcimage.tcp(directions(lambda l, fr, f: hair(female, l, fr, f)), ref=REF))
        g = 11010 if female else 10000
        ctx.member("char/w%05d.dat" % g, "char/w%05d/01/01.tcp" % g,
                   tcimage.tcp(directions(lambda l, fr, f: weapon(female, l, fr, f)), ref=REF))
