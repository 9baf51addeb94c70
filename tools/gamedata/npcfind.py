"""The NPC finder: its art in "menu/NpcFind.dat" and its two tree files.

  menu/NpcFind/back1.tcb .. back3.tcb  the window (200 x 400), one picture per tab: the
                          tab strip at (28, 49), three tabs of 44 x 15 with the shown one
                          lit; tabs 1 and 2 a sunken tree area at (21, 85), 106 x 290, and
                          a scroll track at (176, 75), 12 x 300; tab 3 the search field at
                          (33, 76), 140 x 12, and the result list at (20, 127), 142 x 256,
                          with its track at (176, 121), 12 x 256
  menu/NpcFind/sel.tcb    the selected row's shade, one pixel wide, repeated along the row
  menu/NpcFind/+-.tca     the expander: 0 collapsed, 1 expanded, 2 entry (9 x 9)
  Find/npc.dat            the NPCs of the sample maps, region > area > entry, each entry
                          "#name(MMMM,XXX,YY)" at the NPC's cell (the demo server's persons)
  Find/map.dat            the exits of the sample maps alike, at each exit's cell (maps.EXITS)
Both tree files are written with every byte complemented, lines ending in CR LF."""
import tcimage

from gamedata import maps
from gamedata.ui_lists import expander_frames
from gamedata.ui_share import framed

GOLD = (180, 150, 90)
PANEL = (30, 40, 36)
WIDTH, HEIGHT = 200, 400
TAB_X, TAB_Y, TAB_W, TAB_H = 28, 49, 44, 15

# The areas' titles are the names the server gives the maps when the hero enters them.
AREA = {100: "新手村", 101: "南郊", 102: "西岭", 109: "关口", 401: "雪原", 402: "冰川"}
REGIONS = (("中原", (100, 101, 102, 109)), ("北疆", (401, 402)))

# The demo server's NPCs (tools/server/*.script) by map: name and cell.
NPCS = {
    100: (("村长", 28, 25), ("任务使者", 21, 25), ("卫兵", 24, 18), ("铁匠", 20, 22), ("修理匠", 28, 19),
          ("精炼师", 25, 18), ("匠师", 27, 18), ("商人", 26, 18), ("珍宝商人", 20, 26), ("武师", 25, 24),
          ("老婆婆", 19, 23), ("宠物商人", 29, 21), ("招牌商人", 19, 19), ("金币商人", 30, 23),
          ("仓库管理员", 21, 19), ("部落长老", 26, 26), ("选举官", 22, 27), ("师徒使者", 19, 27),
          ("师傅", 22, 23), ("月老", 30, 19), ("葫芦仙", 29, 25), ("采药人", 23, 26)),
    101: (("猎人", 15, 30),),
}


def place(name, number, x, y):
    suffix = "(%04d,%03d,%02d)" % (number, x, y)
    assert len(suffix) == 13, suffix  # the reader takes exactly 13 characters
    return "#" + name + suffix


def tree(root, entries):
    """The tree text: the root, then per region its areas with their entries."""
    lines = [root]
    for region, numbers in REGIONS:
        areas = [(n, entries(n)) for n in numbers if entries(n)]
        if not areas:
            continue
        lines.append("\t" + region)
        for number, leaves in areas:
            lines.append("\t\t" + AREA[number])
            lines.extend("\t\t\t" + leaf for leaf in leaves)
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def complemented(data):
    return bytes(255 - b for b in data)


def npc_tree():
    return tree("NPC", lambda n: [place(name, n, x, y) for name, x, y in NPCS.get(n, ())])


def exit_tree():
    return tree("跳转点", lambda n: [place("通往" + AREA[to], n, x, y) for x, y, to in maps.EXITS.get(n, ())])


def inset(rows, x0, y0, w, h, fill=(14, 18, 16), border=(120, 110, 80)):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            edge = min(x - x0, y - y0, x0 + w - 1 - x, y0 + h - 1 - y)
            rows[y][x] = (border if edge == 0 else fill) + (255,)


def back(tab):
    rows = framed(WIDTH, HEIGHT, PANEL, GOLD)
    for k in range(3):
        lit = k == tab
        inset(rows, TAB_X + k * TAB_W, TAB_Y, TAB_W - 2, TAB_H,
              fill=(70, 90, 70) if lit else (24, 32, 28), border=(230, 210, 140) if lit else (110, 100, 70))
    if tab < 2:
        inset(rows, 19, 83, 110, 294)
        inset(rows, 176, 75, 12, 300, fill=(20, 24, 22))
    else:
        inset(rows, 31, 74, 144, 16)
        inset(rows, 18, 125, 146, 260)
        inset(rows, 176, 121, 12, 256, fill=(20, 24, 22))
    return rows


def selection():
    return [[(60, 90, 150, 255)] for _ in range(14)]


def build(ctx):
    pack = "menu/NpcFind.dat"
    for tab in range(3):
        ctx.member(pack, "menu/NpcFind/back%d.tcb" % (tab + 1), tcimage.tcb(back(tab), full=True))
    ctx.member(pack, "menu/NpcFind/sel.tcb", tcimage.tcb(selection(), full=True))
    ctx.member(pack, "menu/NpcFind/+-.tca", tcimage.tca(expander_frames(9), full=True))
    ctx.write("Find/npc.dat", complemented(npc_tree()))
    ctx.write("Find/map.dat", complemented(exit_tree()))
