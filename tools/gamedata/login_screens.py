"""Placeholder art and texts of the start screens: the server list, login, new character,
character selection, staff notice and agreement packs, the new-character name list and
"licence.txt". Boxes stand where the screens draw lists, fields and previews, so that a
person can find them; buttons are four-frame strips (normal, hover, pressed, disabled)."""
import tcimage

W, H = 800, 600


def background(top, bottom, boxes=(), frame=(180, 150, 90)):
    """A vertical gradient with darker framed boxes (x, y, w, h)."""
    rows = []
    for y in range(H):
        t = y / (H - 1)
        fill = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,)
        rows.append([fill] * W)
    for (bx, by, bw, bh) in boxes:
        for y in range(by, min(by + bh, H)):
            row = rows[y]
            for x in range(bx, min(bx + bw, W)):
                edge = min(x - bx, y - by, bx + bw - 1 - x, by + bh - 1 - y)
                row[x] = frame + (255,) if edge < 2 else (200, 190, 170, 255)
    return rows


def block(w, h, colour, border=(230, 210, 120)):
    return [[border + (255,) if min(x, y, w - 1 - x, h - 1 - y) == 0 else colour + (255,) for x in range(w)]
            for y in range(h)]


def strip(w, h, base):
    shade = lambda f: tuple(max(0, min(255, int(c * f))) for c in base)
    return [block(w, h, shade(1.0)), block(w, h, shade(1.3)), block(w, h, shade(0.7)),
            block(w, h, (90, 90, 90), (120, 120, 120))]


def tca(w, h, base):
    return tcimage.tca(strip(w, h, base), full=True)


def tcb(w, h, colour):
    return tcimage.tcb(block(w, h, colour), full=True)


LICENCE = """用户协议

  欢迎使用本游戏客户端。本文件是示例游戏目录中的协议文本，供测试使用。

  1. 请妥善保管您的帐号和密码，不要告诉他人。
  2. 请遵守游戏规则，文明游戏。
  3. 游戏中的虚拟物品归运营方所有。
""" + "".join("  %d. 示例条款，用于测试文本的滚动显示。\n" % n for n in range(4, 40))


def complemented(text):
    return bytes((~b) & 0xFF for b in text.encode("gbk"))


def build(ctx):
    # Server list: group list on the left, servers on the right, the drop-down below.
    ctx.member("menu/server.dat", "menu/server/back.tcb", tcimage.tcb(
        background((40, 50, 80), (15, 20, 35), [(125, 160, 200, 305), (345, 160, 320, 280), (405, 428, 225, 24)]),
        full=True))
    ctx.member("menu/server.dat", "menu/server/listback.tcb", tcb(200, 76, (215, 205, 185)))
    ctx.member("menu/server.dat", "menu/server/bar.tcb", tcb(14, 24, (120, 100, 60)))
    ctx.member("menu/server.dat", "menu/server/sel.tcb", tcb(112, 22, (90, 110, 160)))
    ctx.member("menu/server.dat", "menu/server/sel1.tcb", tcb(240, 20, (90, 110, 160)))
    ctx.member("menu/server.dat", "menu/server/sel2.tcb", tcb(176, 17, (90, 110, 160)))
    ctx.member("menu/server.dat", "menu/server/tip.tcb", tcb(120, 20, (60, 60, 60)))
    for n, colour in enumerate([(120, 30, 30), (200, 60, 40), (220, 140, 40), (220, 200, 40), (120, 200, 60),
                                (40, 200, 80)]):
        ctx.member("menu/server.dat", "menu/server/speed%d.tcb" % n, tcb(12, 12, colour))
    ctx.member("menu/server.dat", "menu/server/enter.tca", tca(110, 32, (60, 120, 70)))
    ctx.member("menu/server.dat", "menu/server/exit.tca", tca(110, 32, (130, 60, 50)))
    ctx.member("menu/server.dat", "menu/server/down.tca", tca(20, 20, (90, 90, 140)))

    # Login: the two fields and the button column.
    ctx.member("menu/login.dat", "menu/login/back.tcb", tcimage.tcb(
        background((30, 45, 60), (10, 15, 25), [(300, 240, 250, 190), (372, 256, 152, 20), (372, 278, 152, 20)]),
        full=True))
    ctx.member("menu/login.dat", "menu/login/save.tcb", tcb(12, 12, (60, 160, 60)))
    ctx.member("menu/login.dat", "menu/login/login.tca", tca(88, 22, (60, 120, 70)))
    ctx.member("menu/login.dat", "menu/login/return.tca", tca(88, 22, (110, 90, 60)))
    for name, colour in [("register", (70, 90, 140)), ("pay", (70, 90, 140)), ("web", (70, 90, 140)),
                         ("staff", (90, 80, 120)), ("exit", (130, 60, 50))]:
        for n, frame in enumerate(strip(88, 22, colour), start=1):
            ctx.member("menu/login.dat", "menu/login/%s/%d.tcb" % (name, n), tcimage.tcb(frame, full=True))

    # New character: occupations on the left, the preview in the middle, description right.
    ctx.member("menu/newlogin.dat", "menu/newlogin/back.tcb", tcimage.tcb(
        background((45, 35, 30), (15, 10, 10), [(40, 130, 210, 250), (300, 240, 220, 260), (550, 160, 230, 295)]),
        full=True))
    for name, colour in [("boy1", (70, 90, 140)), ("boy2", (110, 140, 210)), ("girl1", (140, 70, 110)),
                         ("girl2", (210, 110, 160))]:
        ctx.member("menu/newlogin.dat", "menu/newlogin/%s.tcb" % name, tcb(40, 20, colour))
    for n in range(1, 6):
        ctx.member("menu/newlogin.dat", "menu/newlogin/GG/GG%d.tcb" % n, tcb(30, 30, (40 * n, 60, 60)))
        ctx.member("menu/newlogin.dat", "menu/newlogin/MM/MM%d.tcb" % n, tcb(30, 30, (60, 40 * n, 90)))
        ctx.member("menu/newlogin.dat", "menu/newlogin/ZY/high%d.tcb" % n, tcb(75, 59, (200, 180, 90)))
    for name, w, colour in [("prestep", 88, (110, 90, 60)), ("create", 88, (60, 120, 70)),
                            ("left", 20, (90, 90, 140)), ("right", 20, (90, 90, 140)),
                            ("turnl", 20, (90, 120, 140)), ("turnr", 20, (90, 120, 140))]:
        ctx.member("menu/newlogin.dat", "menu/newlogin/%s.tca" % name, tca(w, 22 if w > 20 else 20, colour))
    ctx.member("menu/newlogin.dat", "menu/newlogin/newlogin_banstr.dat", complemented("GM*管理员*系统"))

    # Character selection: six slot frames, the texts panel on the left.
    slots = [(235 + 160 * (k % 3), 135 if k < 3 else 285, 150, 98) for k in range(6)]
    ctx.member("menu/selperson.dat", "menu/selperson/back.tcb", tcimage.tcb(
        background((35, 40, 55), (10, 12, 20), [(30, 160, 170, 170)] + slots), full=True))
    ctx.member("menu/selperson.dat", "menu/selperson/sel.tca", tca(60, 12, (220, 200, 80)))
    ctx.member("menu/selperson.dat", "menu/selperson/sel2.tca", tca(60, 12, (120, 200, 220)))
    ctx.member("menu/selperson.dat", "menu/selperson/enter.tca", tca(88, 32, (60, 120, 70)))
    ctx.member("menu/selperson.dat", "menu/selperson/create.tca", tca(88, 32, (70, 90, 140)))
    ctx.member("menu/selperson.dat", "menu/selperson/new_button.tca", tca(96, 24, (90, 80, 120)))
    ctx.member("menu/selperson.dat", "menu/selperson/left.tca", tca(16, 16, (90, 90, 90)))
    ctx.member("menu/selperson.dat", "menu/selperson/right.tca", tca(16, 16, (90, 90, 90)))
    for n in range(1, 10):
        ctx.member("menu/selperson.dat", "menu/selperson/notice/%d.tcb" % n, tcb(40, 20, (80, 80, 80)))

    # Staff notice and agreement.
    ctx.member("menu/staff.dat", "menu/staff/back.tcb", tcimage.tcb(
        background((50, 40, 30), (20, 15, 10), [(100, 80, 600, 420)]), full=True))
    ctx.member("menu/staff.dat", "menu/staff/next.tca", tca(88, 32, (60, 120, 70)))
    ctx.member("menu/licence.dat", "menu/licence/back.tcb", tcimage.tcb(
        background((40, 45, 50), (15, 15, 20), [(140, 120, 520, 372)]), full=True))
    ctx.member("menu/licence.dat", "menu/licence/sel.tca", tca(88, 32, (240, 230, 120)))
    ctx.member("menu/licence.dat", "menu/licence/agree.tca", tca(88, 32, (60, 120, 70)))
    ctx.member("menu/licence.dat", "menu/licence/disagree.tca", tca(88, 32, (130, 60, 50)))
    ctx.member("menu/share.dat", "menu/share/scroll2.tca", tca(20, 30, (120, 100, 60)))
    ctx.write("licence.txt", LICENCE.replace("\n", "\r\n").encode("gbk"))
