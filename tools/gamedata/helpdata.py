"""The help system's texts and the help window's art.

  help.dat            help/help.rock   the topic tree: a root title, TAB-indented folders
                                       and "#" leaves ending in their page "(0012)"
                      help/desc.txt    "#title" then one line of text: what a folder shows
                      help/NNNN.txt    the pages of the tree's leaves, with links
                                       "<#RRGGBB,[target] label #>": a page name, or a
                                       place "(map,x,y)" at real cells of the sample maps
                      help/0023.dat, help/0024.dat, help/0029.dat
                                       the pages the quest and tribe windows open
  menu/help.dat       menu/help/back.tcb  the window (380 x 400): the tree pane at (21, 56),
                                          106 x 329, its bar at (130, 47); the page at
                                          (153, 79), 201 x 305, its title at (154, 50) on a
                                          light band (its dark red face reads on it), its
                                          bar at (361, 76); the close button at (332, 16)
                      menu/help/sel.tcb   the selected row's strip (1 x 15)
                      menu/help/+-.tca    the expanders: closed folder, open folder, leaf"""
import tcimage

from gamedata.guide_windows import inset
from gamedata.npcfind import NPCS
from gamedata.ui_share import framed

GOLD = (180, 150, 90)
PANEL = (30, 36, 44)
# x, y, width, height of the page title's band inside the page's frame, and its colour.
TITLE_BAND = (150, 47, 206, 19)
TITLE_GROUND = (226, 212, 176)

TREE = """帮助
\t新手入门
\t\t#如何移动(0001)
\t\t#寻路与地点(0002)
\t\t#聊天(0003)
\t\t基本操作
\t\t\t#快捷键(0004)
\t\t\t#物品栏(0005)
\t战斗与技能
\t\t#战斗(0006)
\t\t#技能(0007)
\t\t#宠物(0008)
\t交易与物品
\t\t#商店(0009)
\t\t#仓库(0010)
\t\t#交易(0011)
\t\t#打造与修理(0015)
\t部落与师徒
\t\t#部落与师徒(0016)
\t城镇与野外
\t\t#城镇地点(0012)
\t\t#城镇人物(0014)
\t\t野外地图
\t\t\t中原
\t\t\t\t#南郊(0013)
\t\t\t\t#西岭(0013)
\t\t\t\t#关口(0013)
\t\t\t北疆
\t\t\t\t#雪原(0013)
\t\t\t\t#冰川(0013)
"""

DESCRIPTIONS = """#帮助
欢迎来到帮助系统。左边选一个题目，右边就是它的说明；彩色的字可以点。
#新手入门
刚进入游戏的玩家先看这里：移动、寻路、聊天和基本操作。
#战斗与技能
怎样打怪、使用技能和带宠物作战。
#交易与物品
商店、仓库和玩家之间的交易。
#部落与师徒
部落、长老选举、拜师收徒和济世葫芦。
#城镇与野外
新手村和它周围的野外地图。
#野外地图
新手村外的野外地图，按地区排列。
"""

PLACE = "FFFF00"
PAGE = "00FF00"


def link(colour, target, label):
    return "<#%s,[%s] %s #>" % (colour, target, label)


TOWN = {name: (x, y) for name, x, y in NPCS[100]}


def beside(name):
    """A free cell next to a town NPC: the hero stops there, and a click talks to him."""
    x, y = TOWN[name]
    taken = set(TOWN.values())
    for dx, dy in ((0, 1), (-1, 0), (1, 0), (0, -1), (-1, 1), (1, 1), (-1, -1), (1, -1)):
        if (x + dx, y + dy) not in taken:
            return x + dx, y + dy
    raise SystemExit("helpdata: no free cell beside " + name)


def near(name, label=None):
    return link(PLACE, "(100,%d,%d)" % beside(name), label or name)


def roles(pairs):
    return "".join(near(name) + " " + what + "\n" for name, what in pairs)


PAGES = {
    1: "在地面上点一下，英雄就走到那里。按住鼠标不放，英雄会一直朝鼠标的方向走。\n"
       "想去远的地方，可以看" + link(PAGE, "help\\0002", "寻路与地点") + "。\n",
    2: link(PLACE, "(100,12,25)", "西门") + " 在新手村的西边。\n"
       "帮助页里黄色的地点可以点，英雄会自己走过去。\n"
       + near("村长") + " 在广场的东边。\n"
       + near("商人") + " 在广场的北边。\n"
       + near("仓库管理员") + " 在出生点的西北边。\n"
       "更多地点见" + link(PAGE, "help\\0012", "城镇地点") + "。\n",
    3: "按回车打开聊天栏，输入文字后再按回车发送。\n/s 普通频道，/t 队伍频道，/w 名字 私聊。\n",
    4: "C 人物  I 物品栏  T 技能  M 地图  F 好友  Q 任务  H 帮助\n"
       "数字键 1 到 0 使用快捷栏。Esc 关闭最前面的窗口。\n",
    5: "物品栏有四页。点一下物品把它拿起来，再点一个格子放下；右键使用物品。\n"
       "按住 Alt 可以看到所有物品的名字。\n",
    6: "点一下怪物就会去攻击它。Tab 选下一个目标。\n"
       "广场周围有很多史莱姆，适合练级：" + link(PLACE, "(100,30,29)", "史莱姆") + "\n",
    7: "在技能窗口(T)里把技能拖到快捷栏，按数字键施放。\n"
       "学习技能去找" + near("村长") + "。\n",
    8: "人物窗口的宠物页里可以看宠物。宠物口粮可以喂宠物。\n"
       "买宠物找" + near("宠物商人") + "。\n",
    9: "和商人对话选择\"买些杂货\"打开商店。把物品拖到商店上就是卖出。\n"
       + near("商人") + "  " + near("金币商人") + "\n"
       "奇珍异宝和点卡寄售找" + near("珍宝商人") + "。\n"
       "另见" + link(PAGE, "help\\0010", "仓库") + "和" + link(PAGE, "help\\0011", "交易") + "。\n",
    10: "仓库管理员替你保管物品和存款，物品分页存放。\n" + near("仓库管理员", "去仓库") + "\n",
    11: "按 X 再点一个玩家就可以和他交易。双方都确认后交易才完成。\n"
        "不想交易时按 Esc 或者取消。\n",
    12: "新手村的地点：\n"
        + near("村长") + "\n"
        + near("商人") + "\n"
        + near("仓库管理员") + "\n"
        + near("宠物商人") + "\n"
        + near("招牌商人") + "\n"
        + near("老婆婆") + "\n"
        "西门外是野外地图南郊：" + link(PLACE, "(101,12,25)", "南郊") + "\n"
        "回到" + link(PAGE, "help\\0002", "寻路与地点") + "\n",
    13: "中原：南郊、西岭和关口，从新手村的西门一路向西。\n"
        "北疆：雪原和冰川，要从关口过去。\n"
        "先去" + link(PLACE, "(101,12,25)", "南郊") + "看看。\n",
    14: "新手村的人物，点名字就走过去：\n"
        + roles((("任务使者", "委托"), ("村长", "技能"), ("卫兵", "守城"), ("商人", "杂货"),
                 ("宠物商人", "宠物"), ("招牌商人", "招牌"), ("金币商人", "金币货"), ("珍宝商人", "珍宝与寄售"),
                 ("仓库管理员", "仓库"), ("铁匠", "打造"), ("修理匠", "修理"), ("精炼师", "精炼"),
                 ("匠师", "配方"), ("武师", "教头"), ("老婆婆", "收礼"), ("部落长老", "部落"),
                 ("选举官", "选举"), ("师傅", "拜师"), ("师徒使者", "师徒奖励"), ("月老", "名师"),
                 ("葫芦仙", "葫芦"), ("采药人", "草药"))),
    15: "兵器衣甲的打造、修理和精炼：\n"
        + roles((("铁匠", "打造、合成宝石、订做"), ("修理匠", "修理、鉴定"), ("精炼师", "分解、精炼、合成晶石"),
                 ("匠师", "学习配方"))),
    16: "部落、选举和师徒的事找他们：\n"
        + roles((("部落长老", "部落事务"), ("选举官", "长老选举"), ("师傅", "拜师收徒"),
                 ("师徒使者", "徒弟贡献、功德"), ("月老", "名师声明"), ("葫芦仙", "济世葫芦"))),
}

# Pages other windows open by name ("help\\0029.dat").
NAMED_PAGES = {
    23: "一般任务可以反复接。任务窗口的第一页列出你接下的一般任务。\n"
        "任务使者就在" + link(PLACE, "(100,22,24)", "出生点的西边") + "。\n",
    24: "剧情任务一步一步讲新手村的故事，每一步只能做一次。\n"
        "先去见" + near("村长") + "。\n",
    29: "帮派界面：成员、申请、资金、技能、公告和帮战。\n"
        "帮主和长老可以任命、开除和接受申请。\n",
}


def crlf(text):
    return text.replace("\n", "\r\n").encode("gbk")


def help_back():
    rows = framed(380, 400, PANEL, GOLD)
    inset(rows, 17, 44, 112, 344, fill=(16, 20, 26), border=(90, 75, 50))
    inset(rows, 147, 44, 212, 344, fill=(16, 20, 26), border=(90, 75, 50))
    # The page title's band: the title is dark red over a silver copy, readable only on a
    # light ground; then the line under it.
    for y in range(TITLE_BAND[1], TITLE_BAND[1] + TITLE_BAND[3]):
        for x in range(TITLE_BAND[0], TITLE_BAND[0] + TITLE_BAND[2]):
            rows[y][x] = TITLE_GROUND + (255,)
    for x in range(150, 356):
        rows[68][x] = (90, 75, 50, 255)
    return rows


def selection_strip():
    return [[(40, 70, 140, 255)] for _ in range(15)]


def expanders():
    n = 9
    frames = []
    for kind in ("closed", "open", "leaf"):
        rows = [[(0, 0, 0, 0)] * n for _ in range(n)]
        rows = [list(r) for r in rows]
        if kind == "leaf":
            for y in range(3, 6):
                for x in range(3, 6):
                    rows[y][x] = (200, 200, 200, 255)
        else:
            for i in range(n):
                rows[0][i] = rows[n - 1][i] = rows[i][0] = rows[i][n - 1] = GOLD + (255,)
            for i in range(2, n - 2):
                rows[4][i] = (255, 255, 255, 255)
                if kind == "closed":
                    rows[i][4] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def build(ctx):
    ctx.member("help.dat", "help/help.rock", crlf(TREE))
    ctx.member("help.dat", "help/desc.txt", crlf(DESCRIPTIONS))
    for number, text in PAGES.items():
        ctx.member("help.dat", "help/%04d.txt" % number, crlf(text))
    for number, text in NAMED_PAGES.items():
        ctx.member("help.dat", "help/%04d.dat" % number, crlf(text))
    ctx.member("menu/help.dat", "menu/help/back.tcb", tcimage.tcb(help_back(), full=True))
    ctx.member("menu/help.dat", "menu/help/sel.tcb", tcimage.tcb(selection_strip(), full=True))
    ctx.member("menu/help.dat", "menu/help/+-.tca", tcimage.tca(expanders(), full=True))
