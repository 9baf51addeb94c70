"""Placeholder art of the item mall ("menu/shop.dat", 730 x 520), the point-card
consignment ("menu/DianCard.dat", 410 x 455) and the reward lottery ("menu/ernie.dat",
200 x 260 and the small 200 x 236, with its title, its line and its closing hint), beside the backgrounds of windows_789.py, and the bag
and large pictures of the mall's goods and the lottery's prizes (ids 301..308).

  menu/shop/bulletinboardcatalog.tcb, trade.tcb, usehelp.tcb   the other three panels
  menu/shop/*.tca                 the tabs, the top-up, board, help and page buttons, sel
  menu/share/new_long_button.tca  the long help buttons (150 x 22)
  menu/DianCard/tradeback.tcb, tradequeryback.tcb   the market and own-offers panels
  menu/DianCard/*.tca             amounts, hours, confirm, cancel, pages, buy, take out, annul
  menu/ernie/back2.tcb, play.tca, sel.tca          the small layout, play, the highlight"""
import tcimage

from gamedata import items, text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
LIGHT = (240, 225, 170)
INK = (20, 16, 10)

# picture id: kind, colour; the mall's catalogue and the lottery's prizes use them.
GOODS = {
    301: ("potion", (250, 90, 160)),
    302: ("gem", (255, 215, 60)),
    303: ("scroll", (150, 220, 255)),
    304: ("sword", (255, 120, 60)),
    305: ("armour", (170, 120, 230)),
    306: ("helmet", (90, 200, 120)),
    307: ("food", (240, 190, 110)),
    308: ("material", (200, 200, 200)),
}


def labelled(w, h, label, colours, size=12):
    """Four states of a framed button with its label centred."""
    frames = []
    for fill_colour, border in colours:
        rows = framed(w, h, fill_colour, border)
        if label:
            text.centre(rows, (0, 0, w, h), label, LIGHT, size=size)
        frames.append(rows)
    return frames


BLUE = [((60, 80, 130), (170, 150, 90)), ((80, 110, 170), (230, 210, 120)),
        ((40, 55, 95), (230, 210, 120)), ((70, 70, 70), (110, 110, 110))]
RED = [((130, 50, 50), (200, 160, 90)), ((170, 70, 70), (240, 210, 120)),
       ((95, 35, 35), (240, 210, 120)), ((70, 70, 70), (110, 110, 110))]
GREEN = [((50, 110, 60), (170, 150, 90)), ((70, 150, 80), (230, 210, 120)),
         ((35, 80, 45), (230, 210, 120)), ((70, 70, 70), (110, 110, 110))]


def lottery_small():
    """The small lottery, the one the server drives: the client draws only its play button
    and the prizes on it, so the picture carries the title, the line on the draw and how it
    closes (a right click: its only button is play)."""
    rows = framed(200, 236, (48, 36, 36), GOLD)
    fill(rows, 30, 8, 140, 24, (214, 196, 150), GOLD)
    text.centre(rows, (30, 8, 140, 24), "澜岳奖励系统", INK, size=14, bold=True)
    for x, y in ((22, 38), (80, 38), (139, 38), (139, 85), (139, 131), (80, 131), (22, 131), (22, 85)):
        fill(rows, x, y, 37, 37, (20, 16, 16), (150, 120, 70))
    text.centre(rows, (0, 176, 200, 16), "您有机会获得该等级段内", (255, 255, 255), size=12)
    text.centre(rows, (0, 192, 200, 16), "的物品奖励!", (255, 255, 255), size=12)
    text.draw(rows, 200 - 10 - text.measure("右键关闭", 12)[0], 214, "右键关闭", (170, 160, 140), size=12)
    return rows


def button(w, h, label, colours=BLUE, size=12):
    return tcimage.tca(labelled(w, h, label, colours, size), full=True)


def ring(w, h, colour, frames=4):
    """A hollow highlight rim, brightening and fading over its frames."""
    out = []
    for k in range(frames):
        rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
        c = tuple(min(255, int(v * (0.7 + 0.1 * k))) for v in colour)
        for y in range(h):
            for x in range(w):
                if min(x, y, w - 1 - x, h - 1 - y) < 3:
                    rows[y][x] = c + (255,)
        out.append(rows)
    return out


def mall_panel(title, right_colour):
    rows = framed(730, 520, (36, 32, 44), GOLD)
    text.draw(rows, 16, 10, title, LIGHT, size=14, bold=True)
    text.draw(rows, 420, 52, "余额:", LIGHT, size=12)
    fill(rows, 18, 108, 455, 340, (26, 24, 32), (110, 95, 65))       # the catalogue
    for r in range(7):
        fill(rows, 25, 116 + 48 * r, 36, 37, (16, 16, 20), (120, 100, 60))
    fill(rows, 488, 108, 230, 400, right_colour, (110, 95, 65))      # the panel
    return rows


def consign_panel(title, w, h, lists):
    rows = framed(w, h, (44, 40, 30), GOLD)
    text.draw(rows, 14, 6, title, LIGHT, size=14, bold=True)
    fill(rows, 12, 32, w - 24, 22, (230, 220, 190), GOLD)
    text.draw(rows, 16, 36, "银两", INK, size=12)
    text.draw(rows, 170 if lists else 250, 36, "元宝", INK, size=12)
    if lists:
        for r in range(7):
            fill(rows, 12, 103 + 44 * r, 240, 36, (230, 220, 190), (120, 100, 60))
    else:
        text.draw(rows, 37, 120, "寄售点数", LIGHT, size=12)
        text.draw(rows, 37, 225, "寄售时间", LIGHT, size=12)
        text.draw(rows, 37, 312, "价格", LIGHT, size=12)
        fill(rows, 155, 308, 230, 22, (240, 235, 215), GOLD)
    return rows


def build(ctx):
    for pid, (kind, colour) in sorted(GOODS.items()):
        ctx.member("item/bag.dat", "item/bag/%06d.tcb" % pid, tcimage.tcb(items.icon(32, kind, colour)))
        ctx.member("item/big.dat", "item/big/%06d.tcb" % pid, tcimage.tcb(items.icon(64, kind, colour), full=True))

    shop = "menu/shop.dat"
    ctx.member(shop, "menu/shop/bulletinboardcatalog.tcb", tcimage.tcb(mall_panel("珍宝铺 公告", (30, 34, 48)), full=True))
    ctx.member(shop, "menu/shop/trade.tcb", tcimage.tcb(mall_panel("珍宝铺 购买", (40, 34, 30)), full=True))
    ctx.member(shop, "menu/shop/usehelp.tcb", tcimage.tcb(mall_panel("珍宝铺 帮助", (30, 40, 34)), full=True))
    for name, label in (("VIPServerBag", "贵宾"), ("BattleShoppe", "战斗"), ("PetShoppe", "宠物"),
                        ("GroceryShoppe", "杂货"), ("MysteryCar", "神秘"), ("ProductBag", "礼包")):
        ctx.member(shop, "menu/shop/%s.tca" % name, button(60, 24, label, GREEN))
    ctx.member(shop, "menu/shop/YuanBao.tca", button(70, 22, "充值", RED))
    ctx.member(shop, "menu/shop/BulletinBoard.tca", button(64, 24, "公告"))
    ctx.member(shop, "menu/shop/UseHelp.tca", button(64, 24, "帮助"))
    ctx.member(shop, "menu/shop/PageUp.tca", button(60, 22, "上一页"))
    ctx.member(shop, "menu/shop/PageDown.tca", button(60, 22, "下一页"))
    ctx.member(shop, "menu/shop/sel.tca", tcimage.tca(ring(40, 40, (255, 220, 80)), full=True))
    ctx.member("menu/share.dat", "menu/share/new_long_button.tca", button(150, 22, ""))

    card = "menu/DianCard.dat"
    ctx.member(card, "menu/DianCard/tradeback.tcb", tcimage.tcb(consign_panel("点卡市场", 410, 455, True), full=True))
    ctx.member(card, "menu/DianCard/tradequeryback.tcb",
               tcimage.tcb(consign_panel("我的寄售", 410, 455, True), full=True))
    for name, label in (("50yb", "50点"), ("100yb", "100点"), ("200yb", "200点"),
                        ("8hours", "8小时"), ("12hours", "12小时"), ("24hours", "24小时")):
        ctx.member(card, "menu/DianCard/%s.tca" % name, button(60, 40, label, GREEN))
    ctx.member(card, "menu/DianCard/confirm.tca", button(60, 24, "确定"))
    ctx.member(card, "menu/DianCard/cancel.tca", button(60, 24, "取消", RED))
    ctx.member(card, "menu/DianCard/pageup.tca", button(60, 22, "上一页"))
    ctx.member(card, "menu/DianCard/pagedown.tca", button(60, 22, "下一页"))
    ctx.member(card, "menu/DianCard/buy.tca", button(50, 30, "购买", GREEN))
    ctx.member(card, "menu/DianCard/takeout.tca", button(50, 30, "取钱"))
    ctx.member(card, "menu/DianCard/annul.tca", button(50, 30, "取回", RED))

    ernie = "menu/ernie.dat"
    ctx.member(ernie, "menu/ernie/back2.tcb", tcimage.tcb(lottery_small(), full=True))
    ctx.member(ernie, "menu/ernie/play.tca", button(36, 36, "开", RED, size=14))
    ctx.member(ernie, "menu/ernie/sel.tca", tcimage.tca(ring(41, 41, (255, 230, 90)), full=True))
