"""The life crafts' windows and data: the order window (menu/lifecs.dat: its panel with the
three rows whose lists open at x 131 and whose arrows stand at x 202), the forging window (menu/lifemake.dat: its panel with
the material rows, and the product table "menu/lifemake/product.txt" that the forging and
compounding windows read), the compounding window (menu/metcomp.dat: its panel with the
five-slot cross), the rows' arrow "menu/share/down.tca", and the bag icons of the
materials, gems and the forged sword the smith of tools/server/forge.script hands out.

  product.txt   "ID PICTURE NAME" lines (GBK, CR LF); materials 160010..160050 by grade,
                gems 151010..151018 named by grade ("1级宝石" .. ), the advanced stone

The forging window reads its pictures by their plain numbers ("item/bag/208.tcb"), the bag
by six digits ("item/bag/000208.tcb"): the table's pictures below 100000 are written under
both names, and the 精铁剑 recipe's own picture (RECIPE_PICTURE, a scroll that never lies
in the bag) under the plain one alone."""
import tcimage

from gamedata import items
from gamedata.exchangewnd import arrow
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
PANEL = (36, 40, 36)
CELL = (22, 24, 28)
CELL_RIM = (110, 95, 65)

# id, picture, name: the forging materials, the advanced stone, the compounding grades
# and the forged sword.
PRODUCTS = [
    (101, 160010, "1级铁矿"),
    (102, 160020, "2级铁矿"),
    (103, 160030, "3级铁矿"),
    (105, 208, "木材"),
    (401, 160045, "精炼石"),
    (201, 151010, "1级宝石"),
    (202, 151011, "2级宝石"),
    (203, 151012, "3级宝石"),
    (7001, 213, "精铁剑"),
]

# The picture forge.script's 精铁剑 recipe carries.
RECIPE_PICTURE = 7100

# Bag icons of the pictures above (the advanced stone drawn from its multiple of ten).
ICONS = {
    160010: ("material", (150, 150, 160)),
    160020: ("material", (120, 160, 200)),
    160030: ("material", (200, 120, 220)),
    160040: ("material", (230, 200, 90)),
    151010: ("gem", (220, 60, 60)),
    151011: ("gem", (60, 200, 90)),
    151012: ("gem", (70, 120, 240)),
    213: ("sword", (170, 210, 240)),
}


def panel(w, h):
    """The window draws its own title over the panel."""
    rows = framed(w, h, PANEL, GOLD)
    fill(rows, 8, 8, w - 16, 24, (28, 30, 28), CELL_RIM)
    return rows


def lifemake_panel():
    rows = panel(250, 330)
    # The client centres the materials' icons on (35 + 41i, 87) and the advanced ones on
    # (35 + 41i, 165), the missing ones' masks from 15 pixels up and left of those points.
    for i in range(5):
        fill(rows, 35 + 41 * i - 18, 69, 36, 36, CELL, CELL_RIM)
        fill(rows, 35 + 41 * i - 18, 147, 36, 36, CELL, CELL_RIM)
    fill(rows, 30, 294, 38, 38 if 294 + 38 < 330 else 330 - 294 - 2, CELL, CELL_RIM)
    fill(rows, 14, 240, 222, 1, CELL_RIM)
    return rows


def metcomp_panel():
    rows = panel(260, 170)
    for x, y in [(51, 49), (16, 85), (51, 85), (87, 85), (51, 121)]:
        fill(rows, x, y, 36 if y + 36 < 170 else 34, 36 if y + 36 < 168 else 168 - y - 1, CELL, CELL_RIM)
    fill(rows, 136, 52, 110, 30, (24, 28, 24), CELL_RIM)
    return rows


def lifecs_panel():
    rows = panel(240, 200)
    fill(rows, 40, 90, 190, 74, (28, 32, 28), CELL_RIM)
    # A box behind each row's chosen text, reaching to its arrow at x 202.
    for y in (100, 121, 141):
        fill(rows, 127, y, 75, 17, (16, 18, 20), CELL_RIM)
    return rows


def arrow16():
    frames = []
    for rows in arrow(False):
        big = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
        for y in range(14):
            for x in range(14):
                big[y + 1][x + 1] = rows[y][x]
        frames.append(big)
    return frames


def product_text():
    lines = ["%d %d %s" % entry for entry in PRODUCTS]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def build(ctx):
    ctx.member("menu/lifemake.dat", "menu/lifemake/back.tcb", tcimage.tcb(lifemake_panel(), full=True))
    ctx.member("menu/lifemake.dat", "menu/lifemake/product.txt", product_text())
    ctx.member("menu/metcomp.dat", "menu/metcomp/back.tcb", tcimage.tcb(metcomp_panel(), full=True))
    ctx.member("menu/lifecs.dat", "menu/lifecs/back.tcb", tcimage.tcb(lifecs_panel(), full=True))
    ctx.member("menu/share.dat", "menu/share/down.tca", tcimage.tca(arrow16(), full=True))
    for pid, (kind, colour) in sorted(ICONS.items()):
        ctx.member("item/bag.dat", "item/bag/%06d.tcb" % pid, tcimage.tcb(items.icon(32, kind, colour)))
        ctx.member("item/big.dat", "item/big/%06d.tcb" % pid, tcimage.tcb(items.icon(64, kind, colour), full=True))
    for _, pid, _ in PRODUCTS:
        shape = ICONS.get(pid) or items.ITEMS.get(pid)
        if pid < 100000 and shape is not None:
            ctx.member("item/bag.dat", "item/bag/%d.tcb" % pid, tcimage.tcb(items.icon(32, *shape)))
    ctx.member("item/bag.dat", "item/bag/%d.tcb" % RECIPE_PICTURE, tcimage.tcb(items.icon(32, "scroll", (170, 210, 240))))
