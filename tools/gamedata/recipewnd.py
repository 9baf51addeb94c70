"""Placeholder art and the product table of the recipe book and of the dismantling, refining
and spar windows.

  menu/compoundwnd.dat      back.tcb (240 x 345): the tree's pane at (20, 30), 202 x 103, the
                            result cell at (14, 150) under its name line, a light sheet from
                            y 188 for the gender mark and the six material cells (two columns
                            100 apart from x 14, rows 38 apart from y 196) with the material
                            scroll bar's groove at (213, 185); the make count's plate at
                            (112, 312); make.tca (56 x 22, four frames) at (174, 312);
                            product.txt: "id name picture" lines (GBK), the materials, tools
                            and products the demo's recipes name
  menu/decompoundwnd.dat    back.tcb (195 x 160): the slot at (85, 18), the title plate
  menu/equipproficiency.dat back.tcb (128 x 165): two slots at (14, 45) and (74, 45)
  menu/sparcompound.dat     back.tcb (120 x 140): two slots, the rate's light plate;
                            close.tca (16 x 16), compound.tca (44 x 22)"""
import tcimage

from gamedata import text
from gamedata.ui_share import button_frames, close_frames, fill, framed

GOLD = (180, 150, 90)
DARK = (38, 40, 46)
CELL = (24, 24, 22)
CELL_RIM = (110, 95, 65)
SHEET = (222, 212, 182)

# id, name, picture: the ids are the 16-bit ones of the recipes (message 96/8).
PRODUCTS = [
    (1, "铁剑", 204),
    (2, "青铜剑", 210),
    (3, "战甲", 211),
    (4, "皮帽", 206),
    (11, "木材", 208),
    (12, "宝石", 209),
    (13, "铁矿", 202),
    (14, "兽皮", 205),
    (15, "丝线", 203),
    (16, "铜锭", 207),
    (21, "铁锤", 204),
    (22, "针线包", 212),
]


def product_table():
    return "".join("%d %s %d\r\n" % row for row in PRODUCTS).encode("gbk")


def compound_back():
    w, h = 240, 345
    rows = framed(w, h, DARK, GOLD)
    text.draw(rows, 92, 8, "配方", (240, 225, 180), size=14)
    fill(rows, 18, 28, 206, 107, SHEET, CELL_RIM)                   # the tree's pane
    fill(rows, 14, 150, 34, 34, CELL, CELL_RIM)                     # the result
    fill(rows, 60, 146, 150, 18, (28, 30, 34), None)                # its name line
    text.draw(rows, 60, 167, "工具", (200, 190, 160), size=12)
    fill(rows, 8, 188, 224, 120, SHEET, CELL_RIM)                   # the material sheet
    for e in range(6):
        c, r = e % 2, e // 2
        fill(rows, 14 + 100 * c, 196 + 38 * r, 34, 34, CELL, CELL_RIM)
    fill(rows, 212, 185, 12, 121, (150, 140, 110), CELL_RIM)        # the scroll groove
    fill(rows, 112, 312, 56, 20, (16, 16, 16), CELL_RIM)            # the make count
    text.draw(rows, 20, 314, "可制作", (230, 220, 190), size=12)
    return rows


def make_frames():
    frames = button_frames(56, 22)
    for rows in frames:
        text.centre(rows, (0, 0, 56, 22), "制作", (240, 235, 220), size=12)
    return frames


def decompound_back():
    w, h = 195, 160
    rows = framed(w, h, DARK, GOLD)
    fill(rows, 84, 17, 36, 36, CELL, CELL_RIM)                      # the slot
    fill(rows, 56, 64, 84, 26, (24, 26, 22), GOLD)                  # the title plate
    text.draw(rows, 18, 100, "放入要分解的装备", (200, 190, 160), size=12)
    return rows


def refine_back():
    w, h = 128, 165
    rows = framed(w, h, DARK, GOLD)
    for x in (14, 74):
        fill(rows, x, 45, 34, 34, CELL, CELL_RIM)
    fill(rows, 22, 114, 92, 20, (24, 26, 22), CELL_RIM)             # the rate line
    return rows


def spar_back():
    w, h = 120, 140
    rows = framed(w, h, DARK, GOLD)
    text.draw(rows, 24, 14, "晶石合成", (240, 225, 180), size=12)
    for x in (14, 74):
        fill(rows, x, 45, 34, 34, CELL, CELL_RIM)
    fill(rows, 40, 80, 48, 18, SHEET, CELL_RIM)                     # the rate's plate
    return rows


def compound_frames():
    frames = button_frames(44, 22)
    for rows in frames:
        text.centre(rows, (0, 0, 44, 22), "合成", (240, 235, 220), size=12)
    return frames


def build(ctx):
    ctx.member("menu/compoundwnd.dat", "menu/compoundwnd/back.tcb", tcimage.tcb(compound_back(), full=True))
    ctx.member("menu/compoundwnd.dat", "menu/compoundwnd/make.tca", tcimage.tca(make_frames(), full=True))
    ctx.member("menu/compoundwnd.dat", "menu/compoundwnd/product.txt", product_table())
    ctx.member("menu/decompoundwnd.dat", "menu/decompoundwnd/back.tcb", tcimage.tcb(decompound_back(), full=True))
    ctx.member("menu/equipproficiency.dat", "menu/equipproficiency/back.tcb", tcimage.tcb(refine_back(), full=True))
    ctx.member("menu/sparcompound.dat", "menu/sparcompound/back.tcb", tcimage.tcb(spar_back(), full=True))
    ctx.member("menu/sparcompound.dat", "menu/sparcompound/close.tca", tcimage.tca(close_frames(16), full=True))
    ctx.member("menu/sparcompound.dat", "menu/sparcompound/compound.tca", tcimage.tca(compound_frames(), full=True))
