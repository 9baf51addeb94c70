"""The character packs: placeholder figures of both model sets, drawn here.

Classic set (used while "char\\order1.dat" is absent):
  "char/c%05d.dat"  "char/c%05d/99/%02d" common clothes: the ten preview models
                    10002..10006, 11002..11006 (standing) and the two part-code models
                    10000 and 10100 (standing, walking, attack, dead, riding)
  "char/w%05d.dat"  "char/w%05d/%02d/01" weapon look 1 and "char/w%05d/%02d/00/01" its glow:
                    the sword (class 0, 10) and the staff (class 1, 11) of 10000 and 10100,
                    and the preview weapon sets 10000 and 11010
  "char/r001.dat"   "char/r001/%02d/01" (head and neck) and "/02" (body), riding 12 and 13
Alternative set (the sample game's own, "char\\order1.dat" exists):
  "char/b%04d.dat"  "char/b%04d/99/%02d/01" body and "/02" arms: body sets 2..6 and
                    1002..1006 (the preview models), all animations for 2 and 1004 (the demo
                    characters 10002 and 11004); "char/b0001" in the variant classes 97 and
                    98, the default body of every figure
  "char/h%04d.dat"  hair "char/h%04d/99/%02d" (grey, the chosen colour tints it); "char/h0001"
                    in 97 and 98, the last hair fallback
  "char/f1000.dat"  the female face of faceId 0; "char/f0001.dat" a male face (faceId 1)
  "char/e%04d.dat"  equipment of the demo body sets: "char/e0003/99/%02d" shoulder plates
                    (e1003 the female form), the bow "char/e0007/99/%02d/02" and its quiver
                    "char/e0007/99/%02d/01" (second equipment 7)
  "char/p%04d.dat"  weapon parts: sword 100 (p0100, p1100) and staff 200 (p0200, p1200),
                    "char/p%04d/%02d/01", the shield "char/p%04d/%02d/00/02" of the sword,
                    glows "char/p0100/%02d/00/1", "char/p0200/%02d/00/1"
  "char/nr001.dat"  the mount, also every mount's fallback
Both sets:
  "char/99.dat"     monsters 1201 (a green slime), 1202 (a blue slime), 1203 (a wolf), 1204
                    (a bat) and 1205 (a toadstool) in 1, 2, 3, 6, the demo's pets 7001 (小白, a
                    white slime) and 7002 (阿黄, a yellow one) likewise; the quest NPC 2301 (the
                    village chief), the guard 2302 and the merchant 2001 ("char/99/2001/NN"
                    and, six digits, "char/99/002001/NN"), each standing (01) and in
                    its idle variant (07, a wave), and likewise the demo town's NPCs
                    4101..4122 (TOWN_NPCS: a robe, hat and prop of his own each),
                    the universal fallback figure 53 and the alternative set's figure 0,
                    the test figures 9990..9995 of "chartest" (standing 01, walking 02 and
                    the actions 03, 07, 08), six colours of one dummy
  "char/100.dat"    the ambient object 01, a butterfly
  "char/order.txt", "char/order1.dat", "char/order2.dat": the draw-order tables (text)
  "music/char/99/1201/03.ogg", "music/char/w10000/06/00/00.mp3",
  "music/char/p0100/06/00/1.ogg": action sounds
Persons stand on their feet at the reference point; five stored directions (0, 1, 2, 3
and 7), the client mirrors the rest."""
import tcimage
from gamedata.shell import tone_wav

# The start screens' bust pictures use the standing figure on this canvas.
W, H = 40, 84
REF = (20, 80)
# Persons, riders and their parts; the mount is wider.
PERSON = (48, 100, (24, 94))
MOUNT = (104, 80, (52, 72))
MONSTER = (60, 56, (30, 50))
BUTTERFLY = (28, 48, (14, 44))
# Stored directions 0, 1, 2, 3, 7: sideways lean (-1 to the left) and how much of the
# front shows (1 face, 0 profile, -1 back).
STORED = ((-1, 1), (-1, 0), (-1, -1), (0, -1), (0, 1))
# Clothes of the five occupations.
OCCUPATION_COLOURS = ((200, 40, 40), (40, 90, 210), (40, 170, 60), (150, 60, 190), (220, 170, 30))
SKIN = (236, 196, 160)
HAIR_GREY = (110, 110, 110)
MALE_MODELS = tuple(10002 + i for i in range(5))
FEMALE_MODELS = tuple(11002 + i for i in range(5))
# Frames of each animation. Players stand (1), walk (2), die (3), attack (6) and ride (12,
# 13); the monster set attacks in 3, dies in 6 and idles in 7.
FRAMES = {1: 3, 2: 4, 3: 4, 6: 4, 7: 4, 8: 4, 12: 3, 13: 4}
PLAYER_ANIMATIONS = (1, 2, 3, 6, 12, 13)
WEAPON_ANIMATIONS = (1, 2, 6)
RIDING = (12, 13)
# The part-code models of the classic set and the demo characters of the alternative set.
CLASSIC_MODELS = ((10000, False, (170, 60, 50)), (10100, True, (60, 110, 190)))
DEMO_BODY_SETS = (2, 1004)
SWORD, STAFF = "sword", "staff"


class Pic:
    """RGBA rows with the origin at the reference point (x to the right, y down)."""

    def __init__(self, size):
        self.w, self.h, (self.rx, self.ry) = size
        self.rows = [[(0, 0, 0, 0)] * self.w for _ in range(self.h)]

    def rect(self, x0, y0, x1, y1, colour, alpha=255):
        for y in range(max(0, y0 + self.ry), min(self.h, y1 + self.ry)):
            row = self.rows[y]
            for x in range(max(0, x0 + self.rx), min(self.w, x1 + self.rx)):
                row[x] = colour + (alpha,)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=255):
        rx, ry = max(rx, 1), max(ry, 1)
        for y in range(max(0, cy - ry + self.ry), min(self.h, cy + ry + 1 + self.ry)):
            row = self.rows[y]
            for x in range(max(0, cx - rx + self.rx), min(self.w, cx + rx + 1 + self.rx)):
                if ((x - self.rx - cx) / rx) ** 2 + ((y - self.ry - cy) / ry) ** 2 <= 1.0:
                    row[x] = colour + (alpha,)

    def clear_rect(self, x0, y0, x1, y1):
        self.rect(x0, y0, x1, y1, (0, 0, 0), 0)


def shade(colour, f):
    return tuple(max(0, min(255, int(c * f))) for c in colour)


def tcp(draw, animation, size=PERSON):
    """A TCP member from draw(pic, lean, front, animation, frame)."""
    directions = []
    for lean, front in STORED:
        frames = []
        for f in range(FRAMES[animation]):
            pic = Pic(size)
            draw(pic, lean, front, animation, f)
            frames.append(pic.rows)
        directions.append(frames)
    return tcimage.tcp(directions, ref=size[2])


# ---------------------------------------------------------------- poses


class Pose:
    """Where the parts of a person are in one frame of an animation."""

    def __init__(self, animation, f, player=True):
        self.bob = f % 2 if animation in (1, 2, 7, 12, 13) else 0
        self.lift = 0          # the upper body above its standing place (riding)
        self.stride = 0        # walking: the left leg forward by this much
        self.raise_ = 0        # attack: the weapon arm up by this much
        self.swing = False     # attack: the weapon held out
        self.wave = -1         # idle variant: the free hand up (-1 no)
        self.fall = 0          # dead: 0 standing .. 2 lying
        self.riding = animation in RIDING
        if animation in (2, 13):
            self.stride = (3, 0, -3, 0)[f]
        attack, dead = (6, 3) if player else (3, 6)
        if animation == attack:
            self.raise_ = (0, 10, 20, 0)[f]
            self.swing = f == 3
        if animation == dead:
            self.fall = min(f, 2)
        if animation == 7:
            self.wave = f
        if self.riding:
            self.lift = 18  # the hips on the saddle


def body(colour, female, lean, front, f):
    """The standing figure on the start screens' canvas (rows of W x H)."""
    pic = Pic((W, H, REF))
    draw_body(pic, colour, female, lean, front, Pose(1, f), arms=True)
    return pic.rows


def hair(female, lean, front, f):
    pic = Pic((W, H, REF))
    draw_hair(pic, female, lean, front, Pose(1, f), HAIR_GREY)
    return pic.rows


def draw_lying(pic, colour, female):
    """The dead figure flat on the ground, its head to the left."""
    pic.rect(-15, -9, 14, -1, colour)
    pic.rect(-15, -4, 14, -2, shade(colour, 0.6))
    pic.rect(14, -8, 22, -2, SKIN if female else shade(colour, 0.45))
    pic.ellipse(-20, -6, 6, 5, SKIN)


def draw_body(pic, colour, female, lean, front, pose, arms=True, trunk=True):
    """A person's body: legs, torso and head (trunk) and the arms."""
    if pose.fall == 2:
        if trunk:
            draw_lying(pic, colour, female)
        return
    sink = 8 * pose.fall
    b = pose.bob + sink - pose.lift
    cx = lean * 2
    legs = shade(colour, 0.45)
    if trunk:
        if pose.riding:
            # Seated: the thighs forward along the saddle, the shins hanging down.
            hip = -26 - pose.lift
            pic.rect(cx - 7 + lean * 6, hip, cx + 7 + lean * 6, hip + 6, legs)
            pic.rect(cx - 7 + lean * 10, hip + 6, cx - 2 + lean * 10, hip + 22 + pose.stride, legs)
            if not lean:
                pic.rect(cx + 2, hip + 6, cx + 7, hip + 22 - pose.stride, legs)
        elif female:
            for y in range(-30 + sink, -12):
                half = 7 + (y + 30) // 3
                pic.rect(cx - half, y, cx + half, y + 1, shade(colour, 0.85))
            pic.rect(cx - 5 - pose.stride, -12, cx - 1 - pose.stride, -1, SKIN)
            pic.rect(cx + 1 + pose.stride, -12, cx + 5 + pose.stride, -1, SKIN)
        else:
            pic.rect(cx - 7 - pose.stride, -28 + sink, cx - 1 - pose.stride, -1, legs)
            pic.rect(cx + 1 + pose.stride, -28 + sink, cx + 7 + pose.stride, -1, legs)
        if not pose.riding:
            pic.rect(cx - 7 - pose.stride, -2, cx - 1 - pose.stride, 1, (50, 35, 25))
            pic.rect(cx + 1 + pose.stride, -2, cx + 7 + pose.stride, 1, (50, 35, 25))
        pic.rect(cx - 9, -52 + b, cx + 9, -26 + sink - pose.lift, colour)
        pic.rect(cx - 9, -30 + sink - pose.lift, cx + 9, -27 + sink - pose.lift, shade(colour, 0.6))
        pic.ellipse(cx + lean * 2, -62 + b, 8, 9, SKIN)
        if front >= 0:
            ex = cx + lean * 4
            for dx in ((-3, 3) if front > 0 else (-2,)):
                pic.rect(ex + dx, -63 + b, ex + dx + 2, -61 + b, (30, 30, 60))
            pic.rect(ex - 2, -57 + b, ex + 2, -56 + b, (170, 80, 70))
    if arms:
        sleeve = shade(colour, 0.8)
        top = -50 + b
        for side in (-1, 1):
            x0 = cx + (9 if side > 0 else -13)
            up = pose.wave >= 0 and side > 0 and pose.wave % 2 == 0
            if up:
                pic.rect(x0, top - 18, x0 + 4, top + 2, sleeve)
                pic.rect(x0, top - 22, x0 + 4, top - 18, SKIN)
            else:
                pic.rect(x0, top, x0 + 4, -30 + sink - pose.lift, sleeve)
                pic.rect(x0, -30 + sink - pose.lift, x0 + 4, -26 + sink - pose.lift, SKIN)


def draw_hair(pic, female, lean, front, pose, colour):
    if pose.fall == 2:
        pic.ellipse(-24, -7, 4, 5, colour)
        return
    b = pose.bob + 8 * pose.fall - pose.lift
    cx = lean * 4
    pic.ellipse(cx, -68 + b, 9, 5, colour)
    if front < 0:
        pic.ellipse(cx, -63 + b, 8, 7, colour)
    elif front == 0:
        pic.rect(cx - lean * 4 - 4, -68 + b, cx - lean * 4 + 4, -58 + b, colour)
    if female:
        pic.rect(cx - 9, -66 + b, cx - 5, -42 + b, shade(colour, 0.9))
        pic.rect(cx + 5, -66 + b, cx + 9, -42 + b, shade(colour, 0.9))


def draw_face(pic, lean, front, pose):
    """Blush and lips over the face (the female face of the alternative set)."""
    if front < 0 or pose.fall == 2:
        return
    b = pose.bob + 8 * pose.fall - pose.lift
    ex = lean * 2 + lean * 4
    pic.rect(ex - 3, -57 + b, ex + 3, -55 + b, (200, 40, 70))
    if front > 0:
        pic.rect(ex - 7, -60 + b, ex - 4, -58 + b, (240, 150, 150))
        pic.rect(ex + 4, -60 + b, ex + 7, -58 + b, (240, 150, 150))


def draw_male_face(pic, lean, front, pose):
    """A moustache under the nose."""
    if front < 0 or pose.fall == 2:
        return
    b = pose.bob + 8 * pose.fall - pose.lift
    ex = lean * 6
    pic.rect(ex - 4, -59 + b, ex + 4, -58 + b, (70, 45, 30))


def draw_plates(pic, colour, lean, front, pose):
    """Shoulder plates over the arms."""
    if pose.fall == 2:
        pic.rect(-14, -11, -2, -7, colour)
        return
    b = pose.bob + 8 * pose.fall - pose.lift
    cx = lean * 2
    for x0 in (cx - 15, cx + 7):
        pic.rect(x0, -53 + b, x0 + 8, -46 + b, colour)
        pic.rect(x0 + 1, -54 + b, x0 + 7, -53 + b, shade(colour, 1.3))


def draw_bow(pic, lean, front, pose):
    """A bow slung across the back: it shows over the shoulder, whole from behind."""
    if pose.fall == 2:
        return
    b = pose.bob + 8 * pose.fall - pose.lift
    wood = (150, 100, 40)
    x = -lean * 4 - 6
    for k in range(30):
        dx = (k - 15) * (k - 15) // 40
        pic.rect(x + dx, -76 + b + k, x + dx + 2, -75 + b + k, wood)
    if front <= 0:
        pic.rect(x + 6, -76 + b, x + 7, -46 + b, (230, 230, 230))


def draw_quiver(pic, lean, front, pose):
    if pose.fall == 2:
        return
    b = pose.bob + 8 * pose.fall - pose.lift
    x = lean * 2 + 5
    pic.rect(x, -60 + b, x + 5, -38 + b, (110, 60, 30))
    for k in range(3):
        pic.rect(x + k * 2, -64 + b, x + k * 2 + 1, -60 + b, (230, 220, 200))


def draw_shield(pic, lean, front, pose):
    """A round shield on the arm away from the weapon."""
    if pose.fall:
        return
    b = pose.bob - pose.lift
    x = -hand_x(lean) if lean else -12
    pic.ellipse(x, -40 + b, 7, 9, (90, 90, 110))
    pic.ellipse(x, -40 + b, 3, 4, (220, 200, 80))


def hand_x(lean):
    return -lean * 12 if lean else 12


def weapon_parts(kind, lean, front, pose):
    """Rectangles (x0, y0, x1, y1, colour) of a weapon and the box its glow covers."""
    b = pose.bob - pose.lift
    hx = hand_x(lean)
    parts = []
    if pose.swing:
        # Held out toward the facing side at chest height.
        d = -1 if lean <= 0 else 1
        x_near, x_far = hx, hx + d * 30
        lo, hi = min(x_near, x_far), max(x_near, x_far)
        if kind == SWORD:
            parts.append((lo, -44, hi, -41, (215, 220, 235)))
            parts.append((x_near - 1, -48, x_near + 2, -37, (140, 110, 40)))
        else:
            parts.append((lo, -44, hi, -42, (120, 80, 40)))
            parts.append((x_far - 3, -47, x_far + 4, -39, (255, 220, 90)))
        return parts, (lo - 3, -50, hi + 3, -35)
    up = pose.raise_
    if kind == SWORD:
        parts.append((hx - 1, -58 + b - up, hx + 2, -30 - up, (210, 215, 230)))
        parts.append((hx - 4, -30 - up, hx + 5, -28 - up, (140, 110, 40)))
        parts.append((hx - 1, -28 - up, hx + 2, -22 - up, (90, 60, 30)))
        box = (hx - 4, -61 + b - up, hx + 5, -27 - up)
    else:
        parts.append((hx - 1, -66 + b - up, hx + 1, -10 - up, (120, 80, 40)))
        parts.append((hx - 3, -71 + b - up, hx + 4, -64 + b - up, (255, 220, 90)))
        box = (hx - 5, -74 + b - up, hx + 6, -60 + b - up)
    return parts, box


def draw_weapon(pic, kind, lean, front, pose):
    if pose.fall:
        return
    parts, _ = weapon_parts(kind, lean, front, pose)
    for x0, y0, x1, y1, colour in parts:
        pic.rect(x0, y0, x1, y1, colour)
    if front < 0 and not pose.swing:
        # Seen from behind the body hides the part of the weapon in front of it.
        pic.clear_rect(-9, -54, 9, -26)


def draw_glow(pic, kind, lean, front, pose, colour):
    if pose.fall:
        return
    _, (x0, y0, x1, y1) = weapon_parts(kind, lean, front, pose)
    pic.ellipse((x0 + x1) // 2, (y0 + y1) // 2, (x1 - x0) // 2 + 2, (y1 - y0) // 2 + 2, colour, 110)


# ---------------------------------------------------------------- the mount


def mount_geometry(lean, front):
    """Half length of the body and where the head is, by direction."""
    if lean == 0:
        return 11, (0, 10 if front > 0 else -6)
    if front == 0:
        return 30, (-34, -4)
    return 22, (-24, 4 if front > 0 else -8)


def draw_mount_body(pic, lean, front, animation, f):
    half, _ = mount_geometry(lean, front)
    coat = (150, 100, 60)
    step = (3, 0, -3, 0)[f] if animation == 13 else 0
    pic.ellipse(0, -32 + f % 2 * (animation == 12), half, 11, coat)
    for k, x in enumerate((-half + 5, -half + 11, half - 11, half - 5)):
        dx = step if k % 2 == 0 else -step
        pic.rect(x - 2 + dx, -24, x + 2 + dx, 0, shade(coat, 0.7))
        pic.rect(x - 2 + dx, -2, x + 2 + dx, 1, (40, 30, 25))
    if lean != 0 or front < 0:
        tx = half if lean != 0 else 0
        pic.rect(tx - 2, -38, tx + 3, -16, (70, 45, 30))
    pic.rect(-9, -45, 9, -38, (170, 30, 40))   # the saddle


def draw_mount_head(pic, lean, front, animation, f):
    _, (hx, hy) = mount_geometry(lean, front)
    coat = (150, 100, 60)
    if lean == 0 and front < 0:
        return  # seen from behind the head hides behind the body
    nod = f % 2
    pic.rect(hx - 4, -52 + hy // 2 + nod, hx + 4, -34 + nod, coat)
    pic.ellipse(hx + (-6 if lean else 0), -54 + hy // 2 + nod, 7, 6, coat)
    pic.rect(hx - 2, -62 + hy // 2 + nod, hx + 2, -56 + hy // 2 + nod, (70, 45, 30))


# ---------------------------------------------------------------- monsters, NPCs, objects


def draw_slime(pic, lean, front, animation, f, green=(70, 190, 80)):
    if animation == 6:
        g = min(f, 2)
        pic.ellipse(0, -4 + g, 16 + 4 * g, 5 - g, shade(green, 0.7))
        if g < 2:
            pic.ellipse(0, -12 + 4 * g, 10, 8 - 3 * g, green)
        return
    squash = (0, 2, 0, -2)[f % 4] if animation == 2 else f % 2
    tall = 14 + (5 * f if animation == 3 and f in (1, 2) else 0)
    hop = 6 if animation == 2 and f == 1 else 0
    pic.ellipse(0, -tall - hop, 18 + squash, tall - squash, green)
    pic.ellipse(-6, -tall - hop - 6, 5, 3, shade(green, 1.3))
    if front >= 0:
        for ex in ((-7, 7) if front > 0 else (-8 + lean * 4,)):
            pic.ellipse(ex + lean * 4, -tall - hop, 4, 4, (250, 250, 250))
            pic.rect(ex + lean * 4 - 1, -tall - hop - 1, ex + lean * 4 + 2, -tall - hop + 2, (20, 20, 20))
        if animation == 3 and f in (1, 2):
            pic.ellipse(lean * 4, -tall - hop + 9, 5, 3, (120, 20, 30))


def slime_of(colour):
    return lambda pic, lean, front, animation, f: draw_slime(pic, lean, front, animation, f, colour)


def draw_wolf(pic, lean, front, animation, f):
    """A grey wolf on four legs; it lunges in its attack and lies on its side when dead."""
    fur = (125, 125, 135)
    if animation == 6 and f >= 2:
        pic.ellipse(0, -7, 22, 7, fur)
        pic.ellipse(-20, -9, 7, 6, shade(fur, 0.9))
        return
    half = 8 if lean == 0 else 18
    lunge = (0, 3, 8, 2)[f] * (1 if lean == 0 else -1) if animation == 3 else 0
    step = (3, 0, -3, 0)[f] if animation == 2 else 0
    sink = 4 * f if animation == 6 else 0
    pic.ellipse(lunge, -20 + sink, half, 8, fur)
    for k, x in enumerate((-half + 3, half - 3)):
        dx = step if k == 0 else -step
        pic.rect(x - 2 + dx + lunge, -14 + sink, x + 2 + dx + lunge, 0, shade(fur, 0.7))
    hx = lunge + (0 if lean == 0 else -half - 2)
    hy = -28 + sink + (4 if front > 0 and lean == 0 else 0)
    if not (lean == 0 and front < 0):
        pic.ellipse(hx, hy, 7, 6, fur)
        pic.rect(hx - 6, hy - 10, hx - 3, hy - 4, shade(fur, 0.6))
        pic.rect(hx + 3, hy - 10, hx + 6, hy - 4, shade(fur, 0.6))
        if front >= 0:
            pic.rect(hx - 4, hy - 2, hx - 2, hy, (240, 200, 40))
            pic.rect(hx + 2, hy - 2, hx + 4, hy, (240, 200, 40))
    else:
        pic.rect(-2, -30 + sink, 2, -20 + sink, shade(fur, 0.8))  # the tail seen from behind


def draw_bat(pic, lean, front, animation, f):
    """A bat hovering above the ground; it drops when dead."""
    wing = (90, 60, 110)
    if animation == 6:
        drop = min(f, 2) * 12
        pic.ellipse(0, -30 + drop, 6 + 4 * min(f, 2), 5, shade(wing, 0.7))
        return
    span = (16, 10, 4, 10)[f % 4]
    lift = -38 + (f % 2) * 3 - (4 if animation == 3 and f in (1, 2) else 0)
    pic.ellipse(-span - 4, lift, span, 5, wing)
    pic.ellipse(span + 4, lift, span, 5, wing)
    pic.ellipse(0, lift, 6, 7, shade(wing, 0.6))
    if front >= 0:
        pic.rect(-4, lift - 2, -2, lift, (230, 40, 40))
        pic.rect(2, lift - 2, 4, lift, (230, 40, 40))
    pic.ellipse(0, -2, 8, 2, (20, 20, 20), 90)  # its shadow


def draw_mushroom(pic, lean, front, animation, f):
    """A walking toadstool: a red cap with white spots on a pale stem."""
    cap = (200, 50, 40)
    if animation == 6:
        g = min(f, 2)
        pic.ellipse(0, -6 + 2 * g, 16 + 2 * g, 6 - g, shade(cap, 0.7))
        return
    hop = 3 if animation == 2 and f % 2 else 0
    bow = (0, 4, 8, 2)[f] if animation == 3 else 0
    pic.rect(-6, -20 - hop, 6, -1 - hop, (235, 225, 200))
    pic.ellipse(bow * (1 if lean == 0 else -1) // 2, -24 - hop + bow, 17, 10, cap)
    for dx, dy in ((-8, -28), (4, -30), (9, -23), (-2, -21)):
        pic.ellipse(dx + bow // 2, dy - hop + bow, 2, 2, (250, 250, 250))
    if front >= 0:
        pic.rect(-4 + lean * 2, -14 - hop, -2 + lean * 2, -11 - hop, (30, 30, 30))
        pic.rect(2 + lean * 2, -14 - hop, 4 + lean * 2, -11 - hop, (30, 30, 30))


def draw_guard(pic, lean, front, animation, f):
    """The town guard: armour, a helmet with a plume and a spear."""
    pose = Pose(animation, f, False)
    draw_body(pic, (140, 140, 160), False, lean, front, pose)
    if pose.fall == 2:
        return
    b = pose.bob
    pic.rect(lean * 2 - 9, -72 + b, lean * 2 + 9, -64 + b, (110, 110, 125))
    pic.rect(lean * 2 - 1, -80 + b, lean * 2 + 2, -72 + b, (200, 30, 30))
    x = hand_x(lean) + 6
    pic.rect(x, -86 + b, x + 2, -2, (110, 80, 50))
    pic.rect(x - 2, -93 + b, x + 4, -86 + b, (210, 210, 220))


def draw_elder(pic, lean, front, animation, f):
    pose = Pose(animation, f, False)
    draw_body(pic, (120, 80, 50), True, lean, front, pose)
    draw_hair(pic, False, lean, front, pose, (230, 230, 230))
    if front >= 0 and pose.fall < 2:
        b = pose.bob + 8 * pose.fall
        pic.rect(lean * 4 - 4, -56 + b, lean * 4 + 4, -46 + b, (235, 235, 235))  # the beard
    # A yellow mark above the head: this one has quests.
    pic.rect(-2, -92, 2, -82, (255, 210, 40))


def draw_merchant(pic, lean, front, animation, f):
    pose = Pose(animation, f, False)
    draw_body(pic, (60, 130, 130), False, lean, front, pose)
    b = pose.bob
    pic.rect(lean * 2 - 10, -71 + b, lean * 2 + 10, -68 + b, (90, 60, 30))
    pic.rect(lean * 2 - 6, -78 + b, lean * 2 + 6, -70 + b, (90, 60, 30))


def draw_stranger(tone):
    """The fallback figure: a hooded shape with a question mark on its chest."""

    def draw(pic, lean, front, animation, f):
        pose = Pose(animation, f, False)
        draw_body(pic, tone, False, lean, front, pose)
        if pose.fall == 2:
            return
        b = pose.bob + 8 * pose.fall
        pic.ellipse(lean * 2, -66 + b, 10, 10, shade(tone, 0.7))
        if front >= 0:
            pic.ellipse(lean * 3, -62 + b, 6, 7, (30, 30, 30))
            x = lean * 2
            pic.rect(x - 3, -48 + b, x + 3, -46 + b, (250, 250, 250))
            pic.rect(x + 1, -46 + b, x + 3, -42 + b, (250, 250, 250))
            pic.rect(x - 1, -42 + b, x + 2, -40 + b, (250, 250, 250))
            pic.rect(x - 1, -38 + b, x + 2, -36 + b, (250, 250, 250))

    return draw


def draw_test_dummy(tone):
    """A test figure: a plain body with a band across the chest, waving in 07 and 08."""

    def draw(pic, lean, front, animation, f):
        pose = Pose(animation, f, False)
        if animation == 8:
            pose.wave = f + 1
        draw_body(pic, tone, False, lean, front, pose)
        b = pose.bob
        pic.rect(lean * 2 - 9, -50 + b, lean * 2 + 9, -46 + b, shade(tone, 0.5))

    return draw


# The town's NPCs, each a figure of his own outside the monster set 2000..2999 (whose
# figures the client draws without a name): robe, female, hair, hat (kind, colour), beard,
# prop (kind, colour), and the quest mark over the head.
TOWN_NPCS = {
    4101: ("村长", (120, 80, 50), False, (230, 230, 230), None, True, ("staff", (120, 90, 50)), True),
    4102: ("任务使者", (60, 100, 190), False, (40, 30, 20), ("hood", (40, 60, 130)), False, ("scroll", (240, 230, 200)), True),
    4103: ("卫兵", (140, 140, 160), False, None, ("helmet", (110, 110, 125)), False, ("spear", (210, 210, 220)), False),
    4104: ("商人", (60, 130, 130), False, (40, 30, 20), ("flat", (90, 60, 30)), False, ("bag", (170, 130, 70)), False),
    4105: ("宠物商人", (70, 160, 70), False, (90, 60, 30), ("straw", (220, 190, 110)), False, ("pet", (245, 245, 250)), False),
    4106: ("招牌商人", (190, 50, 50), False, (40, 30, 20), ("cap", (60, 20, 20)), False, ("board", (230, 200, 120)), False),
    4107: ("金币商人", (220, 180, 40), False, (40, 30, 20), ("cap", (30, 30, 30)), False, ("coin", (255, 220, 60)), False),
    4108: ("仓库管理员", (130, 110, 90), False, (60, 50, 40), ("band", (80, 60, 40)), False, ("crate", (160, 110, 60)), False),
    4109: ("老婆婆", (140, 70, 160), True, (235, 235, 235), ("bun", (235, 235, 235)), False, ("cane", (110, 80, 50)), False),
    4110: ("采药人", (120, 130, 50), False, (40, 30, 20), ("straw", (200, 170, 90)), False, ("basket", (150, 110, 50)), False),
    4111: ("部落长老", (130, 30, 40), False, (200, 200, 200), ("band", (230, 190, 40)), True, ("flag", (230, 190, 40)), False),
    4112: ("珍宝商人", (200, 60, 160), False, (40, 30, 20), ("tall", (90, 20, 80)), False, ("gem", (80, 220, 240)), False),
    4113: ("修理匠", (210, 120, 40), False, (70, 50, 30), ("band", (60, 60, 60)), False, ("hammer", (150, 150, 160)), False),
    4114: ("匠师", (40, 110, 100), False, (40, 30, 20), ("flat", (30, 60, 60)), True, ("scroll", (220, 210, 170)), False),
    4115: ("精炼师", (60, 190, 210), False, (40, 30, 20), ("tall", (30, 90, 120)), False, ("orb", (160, 240, 255)), False),
    4116: ("铁匠", (70, 60, 60), False, (20, 20, 20), None, True, ("hammer", (90, 90, 100)), False),
    4117: ("师傅", (235, 235, 225), False, (30, 30, 30), ("knot", (30, 30, 30)), True, ("sword", (200, 200, 210)), False),
    4118: ("月老", (230, 130, 160), False, (240, 240, 240), ("cap", (200, 40, 60)), True, ("thread", (220, 30, 40)), False),
    4119: ("选举官", (40, 50, 110), False, (30, 30, 30), ("wings", (20, 20, 20)), False, ("book", (200, 60, 40)), False),
    4120: ("师徒使者", (150, 210, 140), True, (40, 30, 20), ("bun", (40, 30, 20)), False, ("book", (60, 90, 170)), False),
    4121: ("葫芦仙", (120, 180, 240), False, (240, 240, 240), ("knot", (240, 240, 240)), True, ("gourd", (230, 170, 40)), False),
    4122: ("武师", (30, 30, 40), False, (20, 20, 20), ("band", (200, 30, 30)), False, ("staff", (150, 100, 50)), False),
}


def draw_hat(pic, kind, colour, lean, b):
    x = lean * 2
    if kind == "hood":
        pic.rect(x - 10, -74 + b, x + 10, -58 + b, colour)
        pic.rect(x - 10, -58 + b, x - 7, -50 + b, colour)
        pic.rect(x + 7, -58 + b, x + 10, -50 + b, colour)
    elif kind == "helmet":
        pic.rect(x - 9, -72 + b, x + 9, -64 + b, colour)
        pic.rect(x - 1, -80 + b, x + 2, -72 + b, (200, 30, 30))
    elif kind == "flat":
        pic.rect(x - 10, -71 + b, x + 10, -68 + b, colour)
        pic.rect(x - 6, -78 + b, x + 6, -70 + b, colour)
    elif kind == "straw":
        pic.rect(x - 15, -70 + b, x + 15, -67 + b, colour)
        pic.rect(x - 6, -77 + b, x + 6, -69 + b, shade(colour, 0.85))
    elif kind == "cap":
        pic.ellipse(x, -69 + b, 9, 5, colour)
    elif kind == "tall":
        pic.rect(x - 7, -88 + b, x + 7, -68 + b, colour)
        pic.rect(x - 10, -70 + b, x + 10, -67 + b, shade(colour, 0.7))
    elif kind == "band":
        pic.rect(x - 9, -68 + b, x + 9, -65 + b, colour)
    elif kind == "bun":
        pic.ellipse(x, -75 + b, 5, 5, colour)
    elif kind == "knot":
        pic.ellipse(x, -76 + b, 3, 4, colour)
    elif kind == "wings":
        pic.rect(x - 7, -78 + b, x + 7, -68 + b, colour)
        pic.rect(x - 16, -75 + b, x + 16, -73 + b, colour)


def draw_prop(pic, kind, colour, lean, b):
    """What the NPC holds, at his right hand (the wave lifts it in the idle variant)."""
    x = hand_x(lean) + 6
    if kind in ("staff", "cane", "spear"):
        top = {"staff": -84, "cane": -40, "spear": -86}[kind]
        pic.rect(x, top + b, x + 2, -2, colour)
        if kind == "spear":
            pic.rect(x - 2, -93 + b, x + 4, -86 + b, (230, 230, 240))
        elif kind == "staff":
            pic.ellipse(x + 1, top + b, 3, 3, shade(colour, 1.4))
    elif kind == "scroll":
        pic.rect(x - 3, -36 + b, x + 5, -24 + b, colour)
        pic.rect(x - 4, -37 + b, x + 6, -35 + b, (150, 100, 50))
    elif kind == "bag":
        pic.ellipse(x + 1, -26 + b, 6, 7, colour)
    elif kind == "pet":
        pic.ellipse(-15, -6, 7, 6, colour)
        pic.rect(-19, -9, -17, -7, (30, 30, 30))
    elif kind == "board":
        pic.rect(x, -70 + b, x + 2, -28 + b, (110, 80, 50))
        pic.rect(x - 14, -84 + b, x + 6, -70 + b, colour)
        pic.rect(x - 11, -79 + b, x + 3, -76 + b, (150, 40, 40))
    elif kind == "coin":
        pic.ellipse(x + 1, -26 + b, 5, 5, colour)
        pic.rect(x, -27 + b, x + 2, -25 + b, shade(colour, 0.6))
    elif kind == "crate":
        pic.rect(-24, -18, -10, -1, colour)
        pic.rect(-24, -10, -10, -9, shade(colour, 0.6))
    elif kind == "basket":
        pic.rect(x - 3, -30 + b, x + 9, -20 + b, colour)
        pic.rect(x - 1, -33 + b, x + 7, -30 + b, (60, 150, 60))
    elif kind == "flag":
        pic.rect(x, -90 + b, x + 2, -2, (110, 80, 50))
        pic.rect(x - 10, -90 + b, x, -80 + b, colour)
    elif kind == "gem":
        pic.ellipse(x + 1, -30 + b, 4, 5, colour)
    elif kind == "hammer":
        pic.rect(x, -44 + b, x + 2, -24 + b, (110, 80, 50))
        pic.rect(x - 4, -48 + b, x + 6, -42 + b, colour)
    elif kind == "orb":
        pic.ellipse(x + 1, -32 + b, 5, 5, colour)
    elif kind == "sword":
        pic.rect(x, -58 + b, x + 2, -28 + b, colour)
        pic.rect(x - 3, -30 + b, x + 5, -28 + b, (150, 110, 40))
    elif kind == "thread":
        for k in range(6):
            pic.rect(x + k * 2, -28 + b + k * 4, x + k * 2 + 2, -24 + b + k * 4, colour)
    elif kind == "book":
        pic.rect(x - 2, -36 + b, x + 8, -24 + b, colour)
    elif kind == "gourd":
        pic.ellipse(x + 2, -24 + b, 5, 6, colour)
        pic.ellipse(x + 2, -33 + b, 3, 4, colour)


def draw_townsfolk(robe, female, hair_colour, hat, beard, prop, marked):
    def draw(pic, lean, front, animation, f):
        pose = Pose(animation, f, False)
        draw_body(pic, robe, female, lean, front, pose)
        if pose.fall == 2:
            return
        b = pose.bob + 8 * pose.fall
        if hair_colour is not None and (hat is None or hat[0] not in ("hood", "helmet")):
            draw_hair(pic, female, lean, front, pose, hair_colour)
        if beard and front >= 0:
            pic.rect(lean * 4 - 4, -56 + b, lean * 4 + 4, -46 + b, shade(hair_colour or (230, 230, 230), 1.0))
        if hat is not None:
            draw_hat(pic, hat[0], hat[1], lean, b)
        if prop is not None:
            draw_prop(pic, prop[0], prop[1], lean, b if pose.wave < 0 or pose.wave % 2 else b - 18)
        if marked:
            pic.rect(-2, -94, 2, -86, (255, 210, 40))

    return draw


TEST_FIGURES = {9990 + i: tone for i, tone in enumerate(
    ((210, 60, 60), (60, 170, 70), (60, 90, 210), (200, 180, 40), (170, 70, 190), (50, 180, 190)))}
TEST_ANIMATIONS = (1, 2, 3, 7, 8)


def draw_butterfly(pic, lean, front, animation, f):
    span = (9, 6, 2, 6)[f % 4]
    wing = (240, 140, 40)
    pic.ellipse(-span // 2 - 3, -28, span // 2 + 2, 6, wing)
    pic.ellipse(span // 2 + 3, -28, span // 2 + 2, 6, wing)
    pic.rect(-1, -33, 1, -22, (50, 30, 20))


# ---------------------------------------------------------------- order files


def order_txt():
    """Part-code figures seen from behind hold their weapon behind the body."""
    lines = []
    for part, classes in ((10000, (0, 1)), (10100, (10, 11))):
        for k in classes:
            for a in WEAPON_ANIMATIONS:
                for frame in range(FRAMES[a]):
                    for d in (3, 4, 5):
                        lines.append("%d %d %d %d %d" % (part, k, a, frame, d))
    return ("\n".join(lines) + "\n").encode("ascii")


def order1_dat():
    """Value 1 (the weapon behind the body) for the back views, 0 elsewhere."""
    lines = []
    for g in (0, 1):
        for h in (0, 1, 2):
            for row in range(7):
                for a in (1, 2, 3, 6):
                    for frame in range(FRAMES[a]):
                        for d in (3, 4):
                            lines.append("%d %d %d %d %d %d 1" % (g, row, a, frame, d, h))
    return ("\n".join(lines) + "\n").encode("ascii")


def order2_dat():
    """Bows seen from behind: the quiver and the bow go behind the body."""
    lines = []
    for g in (0, 1):
        for row in range(7):
            for a in WEAPON_ANIMATIONS:
                for frame in range(FRAMES[a]):
                    for d in (3, 4):
                        lines.append("%d %d %d %d %d 2 1" % (g, row, a, frame, d))
    return ("\n".join(lines) + "\n").encode("ascii")


# ---------------------------------------------------------------- build


def person(colour, female, layer):
    """draw() of one layer of a player figure: "all" (classic clothes), "trunk", "arms"."""

    def draw(pic, lean, front, animation, f):
        pose = Pose(animation, f)
        draw_body(pic, colour, female, lean, front, pose, arms=layer != "trunk", trunk=layer != "arms")

    return draw


def hair_layer(female):
    return lambda pic, lean, front, a, f: draw_hair(pic, female, lean, front, Pose(a, f), HAIR_GREY)


def weapon_layer(kind):
    return lambda pic, lean, front, a, f: draw_weapon(pic, kind, lean, front, Pose(a, f))


def glow_layer(kind):
    colour = (255, 230, 120) if kind == SWORD else (150, 210, 255)
    return lambda pic, lean, front, a, f: draw_glow(pic, kind, lean, front, Pose(a, f), colour)


def build_classic(ctx):
    for female, models in ((False, MALE_MODELS), (True, FEMALE_MODELS)):
        for occupation, model in enumerate(models):
            colour = OCCUPATION_COLOURS[occupation]
            ctx.member("char/c%05d.dat" % model, "char/c%05d/99/01.tcp" % model, tcp(person(colour, female, "all"), 1))
        # The preview weapon sets of action base 60 (sword) and 70 (staff).
        g = 11010 if female else 10000
        kind = STAFF if female else SWORD
        ctx.member("char/w%05d.dat" % g, "char/w%05d/01/01.tcp" % g, tcp(weapon_layer(kind), 1))
    for model, female, colour in CLASSIC_MODELS:
        for a in PLAYER_ANIMATIONS:
            ctx.member("char/c%05d.dat" % model, "char/c%05d/99/%02d.tcp" % (model, a),
                       tcp(person(colour, female, "all"), a))
        # Weapon codes 60 and 61: classes 0 and 1 (10 and 11 for the odd hundreds digit).
        for code, kind in ((60, SWORD), (61, STAFF)):
            k = code - 60 + (10 if female else 0)
            g = k + model // 100 * 100
            for a in WEAPON_ANIMATIONS:
                ctx.member("char/w%05d.dat" % g, "char/w%05d/%02d/01.tcp" % (g, a), tcp(weapon_layer(kind), a))
                ctx.member("char/w%05d.dat" % g, "char/w%05d/%02d/00/01.tcp" % (g, a), tcp(glow_layer(kind), a))
    for a in RIDING:
        ctx.member("char/r001.dat", "char/r001/%02d/01.tcp" % a, tcp(draw_mount_head, a, MOUNT))
        ctx.member("char/r001.dat", "char/r001/%02d/02.tcp" % a, tcp(draw_mount_body, a, MOUNT))
    ctx.write("music/char/w10000/06/00/00.mp3", tone_wav(((880, 0.08), (1320, 0.08))))


def build_alternative(ctx):
    for female, models in ((False, MALE_MODELS), (True, FEMALE_MODELS)):
        for occupation, model in enumerate(models):
            colour = OCCUPATION_COLOURS[occupation]
            s = model - 10000
            animations = PLAYER_ANIMATIONS if s in DEMO_BODY_SETS else (1,)
            for a in animations:
                ctx.member("char/b%04d.dat" % s, "char/b%04d/99/%02d/01.tcp" % (s, a),
                           tcp(person(colour, female, "trunk"), a))
                ctx.member("char/b%04d.dat" % s, "char/b%04d/99/%02d/02.tcp" % (s, a),
                           tcp(person(colour, female, "arms"), a))
                ctx.member("char/h%04d.dat" % s, "char/h%04d/99/%02d.tcp" % (s, a), tcp(hair_layer(female), a))
                if female:
                    ctx.member("char/f1000.dat", "char/f1000/99/%02d.tcp" % a,
                               tcp(lambda pic, l, fr, an, f: draw_face(pic, l, fr, Pose(an, f)), a))
                if s not in DEMO_BODY_SETS:
                    continue
                if not female:
                    ctx.member("char/f0001.dat", "char/f0001/99/%02d.tcp" % a,
                               tcp(lambda pic, l, fr, an, f: draw_male_face(pic, l, fr, Pose(an, f)), a))
                e = 1003 if female else 3
                ctx.member("char/e%04d.dat" % e, "char/e%04d/99/%02d.tcp" % (e, a),
                           tcp(lambda pic, l, fr, an, f: draw_plates(pic, (180, 180, 195), l, fr, Pose(an, f)), a))
                ctx.member("char/e0007.dat", "char/e0007/99/%02d/02.tcp" % a,
                           tcp(lambda pic, l, fr, an, f: draw_bow(pic, l, fr, Pose(an, f)), a))
                ctx.member("char/e0007.dat", "char/e0007/99/%02d/01.tcp" % a,
                           tcp(lambda pic, l, fr, an, f: draw_quiver(pic, l, fr, Pose(an, f)), a))
    # The default body and hair of every figure, in the variant classes.
    plain = (150, 140, 120)
    for a in PLAYER_ANIMATIONS:
        trunk = tcp(person(plain, False, "trunk"), a)
        arms = tcp(person(plain, False, "arms"), a)
        hair_bytes = tcp(hair_layer(False), a)
        for cls in (97, 98):
            ctx.member("char/b0001.dat", "char/b0001/%02d/%02d/01.tcp" % (cls, a), trunk)
            ctx.member("char/b0001.dat", "char/b0001/%02d/%02d/02.tcp" % (cls, a), arms)
            ctx.member("char/h0001.dat", "char/h0001/%02d/%02d.tcp" % (cls, a), hair_bytes)
    # Weapon parts 100 (sword) and 200 (staff), their female forms and glows.
    for part, kind in ((100, SWORD), (200, STAFF)):
        for a in WEAPON_ANIMATIONS:
            blob = tcp(weapon_layer(kind), a)
            for t in (part, part + 1000):
                ctx.member("char/p%04d.dat" % t, "char/p%04d/%02d/01.tcp" % (t, a), blob)
            ctx.member("char/p%04d.dat" % part, "char/p%04d/%02d/00/1.tcp" % (part, a), tcp(glow_layer(kind), a))
            if kind == SWORD:
                shield = tcp(lambda pic, l, fr, an, f: draw_shield(pic, l, fr, Pose(an, f)), a)
                for t in (part, part + 1000):
                    ctx.member("char/p%04d.dat" % t, "char/p%04d/%02d/00/02.tcp" % (t, a), shield)
    for a in RIDING:
        ctx.member("char/nr001.dat", "char/nr001/%02d/01.tcp" % a, tcp(draw_mount_head, a, MOUNT))
        ctx.member("char/nr001.dat", "char/nr001/%02d/02.tcp" % a, tcp(draw_mount_body, a, MOUNT))
    ctx.write("music/char/p0100/06/00/1.ogg", tone_wav(((990, 0.08), (1480, 0.08))))


# The monsters beside the slime 1201, in the same animations (stand, walk, attack, dead).
MONSTERS = {1202: slime_of((70, 120, 220)), 1203: draw_wolf, 1204: draw_bat, 1205: draw_mushroom,
            7001: slime_of((235, 235, 240)), 7002: slime_of((220, 180, 60))}


def build_creatures(ctx):
    for a in (1, 2, 3, 6):
        ctx.member("char/99.dat", "char/99/1201/%02d.tcp" % a, tcp(draw_slime, a, MONSTER))
        for model, draw in MONSTERS.items():
            ctx.member("char/99.dat", "char/99/%04d/%02d.tcp" % (model, a), tcp(draw, a, MONSTER))
        ctx.member("char/99.dat", "char/99/0053/%02d.tcp" % a, tcp(draw_stranger((120, 120, 130)), a))
        ctx.member("char/99.dat", "char/99/000000/%02d.tcp" % a, tcp(draw_stranger((110, 120, 100)), a))
    for a in (1, 7):
        ctx.member("char/99.dat", "char/99/2301/%02d.tcp" % a, tcp(draw_elder, a))
    # The guard and the merchant also wave now and then (idle variant 07, which the client
    # plays at random for standing NPCs of the monster set).
    for a in (1, 7):
        ctx.member("char/99.dat", "char/99/2302/%02d.tcp" % a, tcp(draw_guard, a))
        merchant = tcp(draw_merchant, a)
        ctx.member("char/99.dat", "char/99/2001/%02d.tcp" % a, merchant)
        ctx.member("char/99.dat", "char/99/002001/%02d.tcp" % a, merchant)
    for figure, (_, *look) in TOWN_NPCS.items():
        for a in (1, 7):
            ctx.member("char/99.dat", "char/99/%04d/%02d.tcp" % (figure, a), tcp(draw_townsfolk(*look), a))
    for model, tone in TEST_FIGURES.items():
        for a in TEST_ANIMATIONS:
            ctx.member("char/99.dat", "char/99/%04d/%02d.tcp" % (model, a), tcp(draw_test_dummy(tone), a))
    ctx.member("char/100.dat", "char/100/01.tcp", tcp(draw_butterfly, 2, BUTTERFLY))
    ctx.write("music/char/99/1201/03.ogg", tone_wav(((220, 0.1), (180, 0.12))))


def build(ctx):
    build_classic(ctx)
    build_alternative(ctx)
    build_creatures(ctx)
    ctx.write("char/order.txt", order_txt())
    ctx.write("char/order1.dat", order1_dat())
    ctx.write("char/order2.dat", order2_dat())
