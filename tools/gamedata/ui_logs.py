"""Placeholder art of the tooltip panel: the nine frame tiles of its text boxes (in
"menu/main.dat") and the confirm badge next to the close badge (in "menu/share.dat")."""
import tcimage

FILL = (20, 24, 40, 200)
EDGE = (170, 150, 90, 255)
DARK = (60, 50, 30, 255)


def solid(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def edge_h(w, h, outer_first):
    rows = []
    for y in range(h):
        t = y if outer_first else h - 1 - y
        rows.append([(EDGE if t == 0 else (DARK if t == 1 else FILL)) for _ in range(w)])
    return rows


def edge_v(w, h, outer_first):
    rows = []
    for _y in range(h):
        row = []
        for x in range(w):
            t = x if outer_first else w - 1 - x
            row.append(EDGE if t == 0 else (DARK if t == 1 else FILL))
        rows.append(row)
    return rows


def corner(n, right, bottom):
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            tx = n - 1 - x if right else x
            ty = n - 1 - y if bottom else y
            t = min(tx, ty)
            row.append(EDGE if t == 0 else (DARK if t == 1 else FILL))
        rows.append(row)
    return rows


def confirm(w=40, h=16):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            row.append((220, 200, 140, 255) if edge == 0 else (50, 110, 60, 255))
        rows.append(row)
    for i in range(4):  # a tick
        rows[8 + i][14 + i] = (255, 255, 255, 255)
    for i in range(8):
        rows[11 - i][18 + i] = (255, 255, 255, 255)
    return [rows, rows]


def build(ctx):
    pack = "menu/main.dat"
    ctx.member(pack, "menu/main/wordback.tcb", tcimage.tcb(solid(7, 16, FILL)))
    ctx.member(pack, "menu/main/wordcor1.tcb", tcimage.tcb(corner(4, False, False)))
    ctx.member(pack, "menu/main/wordcor2.tcb", tcimage.tcb(corner(4, True, False)))
    ctx.member(pack, "menu/main/wordcor3.tcb", tcimage.tcb(corner(4, True, True)))
    ctx.member(pack, "menu/main/wordcor4.tcb", tcimage.tcb(corner(4, False, True)))
    ctx.member(pack, "menu/main/wordtop.tcb", tcimage.tcb(edge_h(7, 4, True)))
    ctx.member(pack, "menu/main/wordbottom.tcb", tcimage.tcb(edge_h(7, 4, False)))
    ctx.member(pack, "menu/main/wordleft.tcb", tcimage.tcb(edge_v(4, 16, True)))
    ctx.member(pack, "menu/main/wordright.tcb", tcimage.tcb(edge_v(4, 16, False)))
    ctx.member("menu/share.dat", "menu/share/confirm.tca", tcimage.tca(confirm(), full=True))
