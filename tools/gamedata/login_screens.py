"""Art and texts of the start screens: the server list, login, new character, character
selection, staff notice and agreement packs, the new-character name list and
"licence.txt". Buttons are four-frame strips (normal, hover, pressed, disabled) that carry
their label; fields, lists and previews stand in framed boxes with their labels beside
them. The screens draw some texts themselves: black on the light list panels, white on the
dark panels and fields."""
import tcimage
from gamedata import figures, text

W, H = 800, 600

LIGHT = (200, 190, 170)      # list panels: the screens write black on them
DARK = (34, 30, 36)          # text panels: the screens write white on them
FIELD = (14, 14, 20)         # edit fields
FRAME = (180, 150, 90)
CAPTION = (240, 218, 150)    # labels and titles on the dark ground
SHADOW = (0, 0, 0)
GROOVE = (172, 160, 138)


def opaque(colour):
    return tuple(colour) + (255,)


def gradient(w, h, top, bottom):
    rows = []
    for y in range(h):
        t = y / max(h - 1, 1)
        rows.append([opaque(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3))] * w)
    return rows


def fill(rows, box, colour):
    bx, by, bw, bh = box
    px = opaque(colour)
    for y in range(max(by, 0), min(by + bh, len(rows))):
        row = rows[y]
        row[bx:bx + bw] = [px] * len(row[bx:bx + bw])


def panel(rows, box, inside, frame=FRAME, width=2):
    """A framed box: `width` pixels of frame, a black line, then the inside."""
    bx, by, bw, bh = box
    fill(rows, box, frame)
    fill(rows, (bx + width, by + width, bw - 2 * width, bh - 2 * width), (0, 0, 0))
    fill(rows, (bx + width + 1, by + width + 1, bw - 2 * width - 2, bh - 2 * width - 2), inside)


def field(rows, box):
    panel(rows, box, FIELD, (150, 130, 80), 1)


def caption(rows, x, y, words, size=13, colour=CAPTION):
    text.draw(rows, x, y, words, colour, size, True, SHADOW)


def title(rows, words, y=52):
    text.centre(rows, (0, y, W, 32), words, CAPTION, 24, True, SHADOW)


def screen(top, bottom, heading=None):
    rows = gradient(W, H, top, bottom)
    if heading:
        title(rows, heading)
    return rows


def shade(colour, f):
    return tuple(max(0, min(255, int(c * f))) for c in colour)


# ---------------------------------------------------------------- buttons

# Per state: fill factor, border, label colour, label offset.
STATES = (
    (1.0, (190, 165, 100), (255, 255, 255), 0),   # normal
    (1.3, (250, 225, 140), (255, 240, 170), 0),   # hover
    (0.7, (250, 225, 140), (230, 230, 230), 1),   # pressed
)
DISABLED = ((88, 88, 88), (120, 120, 120), (168, 168, 168))  # fill, border, label


def plate(w, h, base, border):
    """A bevelled button face: a vertical gradient, a border and a black inner line."""
    rows = gradient(w, h, shade(base, 1.25), shade(base, 0.8))
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                rows[y][x] = opaque(border)
            elif edge == 1:
                rows[y][x] = (0, 0, 0, 255)
    return rows


def strip(w, h, base, label=None, size=13, icon=None):
    """The four frames of a button; the label (or the icon drawn by icon(rows, colour,
    offset)) in every state, grey when disabled."""
    frames = []
    for factor, border, ink, offset in STATES:
        rows = plate(w, h, shade(base, factor), border)
        if label:
            text.centre(rows, (offset, offset + 1, w, h), label, ink, size, True, SHADOW)
        if icon:
            icon(rows, ink, offset)
        frames.append(rows)
    base_fill, border, ink = DISABLED
    rows = plate(w, h, base_fill, border)
    if label:
        text.centre(rows, (0, 1, w, h), label, ink, size, True)
    if icon:
        icon(rows, ink, 0)
    frames.append(rows)
    return frames


def tca(w, h, base, label=None, size=13, icon=None):
    return tcimage.tca(strip(w, h, base, label, size, icon), full=True)


def triangle(direction):
    """An arrow icon for a small button: "left", "right" or "down"."""
    def draw(rows, colour, offset):
        h = len(rows)
        w = len(rows[0])
        cx, cy = (w - 1) / 2 + offset, (h - 1) / 2 + offset
        for y in range(h):
            for x in range(w):
                u, v = x - cx, y - cy
                if direction == "down":
                    u, v = v, u
                elif direction == "left":
                    u = -u
                # A triangle pointing to +u, seven pixels long.
                if -3 <= u <= 3 and abs(v) <= (3 - u) * 0.75:
                    rows[y][x] = opaque(colour)
    return draw


def flat(w, h, colour, border):
    return [[opaque(border) if min(x, y, w - 1 - x, h - 1 - y) == 0 else opaque(colour) for x in range(w)]
            for y in range(h)]


# ---------------------------------------------------------------- texts

LICENCE = """用户协议

  欢迎使用本游戏客户端。本文件是示例游戏目录中的协议文本，供测试使用。

  1. 请妥善保管您的帐号和密码，不要告诉他人。
  2. 请遵守游戏规则，文明游戏。
  3. 游戏中的虚拟物品归运营方所有。
""" + "".join("  %d. 示例条款，用于测试文本的滚动显示。\n" % n for n in range(4, 40))

STAFF = ("示例游戏目录", "", "图片、文字和声音都由本项目的工具生成，", "供客户端的开发和测试使用。", "",
         "策划：示例策划组", "程序：客户端开发组", "美术：示例图片生成器", "测试：端到端测试")


def complemented(words):
    return bytes((~b) & 0xFF for b in words.encode("gbk"))


# ---------------------------------------------------------------- server list


def server_screen(ctx):
    pack = "menu/server.dat"
    rows = screen((40, 50, 80), (15, 20, 35), "选择服务器")
    # The group list: rows from y 170, the thumb track at x 307.
    panel(rows, (125, 160, 200, 305), LIGHT)
    fill(rows, (307, 166, 14, 293), GROOVE)
    caption(rows, 135, 137, "服务器组")
    caption(rows, 240, 137, "速度")
    # The server list: names at x 357, speed at 513, status at 602, the thumb at 644.
    panel(rows, (345, 160, 320, 271), LIGHT)
    fill(rows, (645, 166, 14, 266), GROOVE)
    caption(rows, 357, 137, "服务器")
    caption(rows, 504, 137, "速度")
    caption(rows, 598, 137, "状态")
    # The recent servers: the chosen one written into the field, the list opens above it.
    caption(rows, 345, 435, "最近登录")
    panel(rows, (405, 431, 228, 22), LIGHT, width=1)
    ctx.member(pack, "menu/server/back.tcb", tcimage.tcb(rows, full=True))
    ctx.member(pack, "menu/server/listback.tcb", tcimage.tcb(flat(200, 76, (215, 205, 185), FRAME), full=True))
    grip = flat(14, 24, (120, 100, 60), (200, 175, 110))
    for y in (9, 12, 15):
        grip[y][3:11] = [opaque((220, 200, 140))] * 8
    ctx.member(pack, "menu/server/bar.tcb", tcimage.tcb(grip, full=True))
    ctx.member(pack, "menu/server/sel.tcb", tcimage.tcb(flat(112, 22, (90, 110, 160), (60, 75, 120)), full=True))
    ctx.member(pack, "menu/server/sel1.tcb", tcimage.tcb(flat(240, 20, (90, 110, 160), (60, 75, 120)), full=True))
    ctx.member(pack, "menu/server/sel2.tcb", tcimage.tcb(flat(176, 17, (90, 110, 160), (60, 75, 120)), full=True))
    tip = flat(120, 20, (40, 36, 30), FRAME)
    text.centre(tip, (0, 0, 120, 20), "双击进入服务器", (255, 255, 255), 12)
    ctx.member(pack, "menu/server/tip.tcb", tcimage.tcb(tip, full=True))
    for n, colour in enumerate([(120, 30, 30), (200, 60, 40), (220, 140, 40), (220, 200, 40), (120, 200, 60),
                                (40, 200, 80)]):
        ctx.member(pack, "menu/server/speed%d.tcb" % n, tcimage.tcb(flat(12, 12, colour, shade(colour, 0.5)),
                                                                    full=True))
    ctx.member(pack, "menu/server/enter.tca", tca(110, 32, (60, 120, 70), "进入游戏", 15))
    ctx.member(pack, "menu/server/exit.tca", tca(110, 32, (130, 60, 50), "退出游戏", 15))
    ctx.member(pack, "menu/server/down.tca", tca(20, 20, (90, 90, 140), icon=triangle("down")))


# ---------------------------------------------------------------- login


def check_mark():
    rows = [[(0, 0, 0, 0)] * 12 for _ in range(12)]
    for x, y in ((2, 6), (3, 7), (4, 8), (5, 7), (6, 6), (7, 5), (8, 4), (9, 3), (10, 2)):
        for dy in (0, 1):
            rows[y + dy][x] = opaque((90, 220, 90))
    return rows


def login_screen(ctx):
    pack = "menu/login.dat"
    rows = screen((30, 45, 60), (10, 15, 25))
    panel(rows, (290, 200, 270, 236), DARK)
    text.centre(rows, (290, 208, 270, 24), "帐号登录", CAPTION, 18, True, SHADOW)
    # The fields: the edit boxes lie at (375, 258) and (375, 280), 147 x 16.
    caption(rows, 322, 257, "帐号")
    field(rows, (372, 255, 153, 20))
    caption(rows, 322, 279, "密码")
    field(rows, (372, 277, 153, 20))
    # The remember mark is drawn at (322, 303) while set.
    field(rows, (320, 301, 16, 16))
    caption(rows, 342, 302, "记住帐号", 12)
    ctx.member(pack, "menu/login/back.tcb", tcimage.tcb(rows, full=True))
    ctx.member(pack, "menu/login/save.tcb", tcimage.tcb(check_mark(), full=True))
    ctx.member(pack, "menu/login/login.tca", tca(88, 22, (60, 120, 70), "登录"))
    ctx.member(pack, "menu/login/return.tca", tca(88, 22, (110, 90, 60), "返回"))
    for name, colour, label in [("register", (70, 90, 140), "注册帐号"), ("pay", (70, 90, 140), "帐号充值"),
                                ("web", (70, 90, 140), "官方网站"), ("staff", (90, 80, 120), "制作人员"),
                                ("exit", (130, 60, 50), "退出游戏")]:
        for n, frame in enumerate(strip(88, 22, colour, label), start=1):
            ctx.member(pack, "menu/login/%s/%d.tcb" % (name, n), tcimage.tcb(frame, full=True))


# ---------------------------------------------------------------- new character

# Occupation index, highlight picture number, portrait position, name.
OCCUPATIONS = ((0, 1, (157, 147), "刀客"), (1, 4, (52, 306), "剑客"), (2, 2, (52, 228), "法师"),
               (3, 5, (157, 228), "幻师"), (4, 3, (157, 306), "巫师"))
PORTRAIT = (75, 59)


def figure_bust(occupation, female):
    """Head and shoulders of the occupation's standing figure, hair tinted brown."""
    colour = figures.OCCUPATION_COLOURS[occupation]
    body = figures.body(colour, female, 0, 1, 0)
    hair = figures.hair(female, 0, 1, 0)
    out = []
    for y in range(6, 44):
        out.append([opaque((60, 40, 30)) if hair[y][x][3] else body[y][x] for x in range(figures.W)])
    return out


def portrait(occupation, name, lit):
    w, h = PORTRAIT
    ground = (70, 62, 54) if lit else (44, 40, 40)
    rows = plate(w, h, ground, (255, 225, 120) if lit else (130, 110, 70))
    for left, female in ((-3, False), (w - figures.W + 3, True)):
        for y, line in enumerate(figure_bust(occupation, female)):
            for x, px in enumerate(line):
                if px[3] and 2 <= left + x < w - 2:
                    rows[2 + y][left + x] = px
    text.centre(rows, (0, h - 17, w, 16), name, (255, 235, 140) if lit else (225, 215, 195), 13, True, SHADOW)
    return rows


def hair_picture(n, female):
    """A head seen from the front with hairstyle n (1..5) in grey."""
    rows = [[(0, 0, 0, 0)] * 30 for _ in range(30)]
    grey = (120, 120, 120)

    def blob(cx, cy, rx, ry, colour):
        for y in range(30):
            for x in range(30):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    rows[y][x] = opaque(colour)

    blob(15, 10 + (n % 2), 9 + n % 3, 7, grey)
    if female:
        for x in (5, 6, 7, 22, 23, 24):
            for y in range(12, 18 + 2 * n):
                if y < 30:
                    rows[y][x] = opaque(grey)
    blob(15, 17, 7, 8, figures.SKIN)
    if n in (2, 4):
        blob(15, 10, 7, 3, grey)  # a fringe
    if n == 5:
        blob(15, 3, 4, 3, grey)   # a knot on top
    for x in (12, 18):
        rows[17][x] = opaque((30, 30, 60))
    return rows


def sex_picture(label, colour, lit):
    rows = plate(40, 20, colour if lit else (60, 58, 64), (255, 225, 120) if lit else (110, 100, 80))
    text.centre(rows, (0, 1, 40, 20), label, (255, 255, 255) if lit else (170, 170, 170), 13, True, SHADOW)
    return rows


def new_character_screen(ctx):
    pack = "menu/newlogin.dat"
    rows = screen((45, 35, 30), (15, 10, 10), "创建人物")
    # Occupations: five portraits; the screen draws the chosen one's highlight over it.
    panel(rows, (40, 130, 210, 250), DARK)
    text.centre(rows, (52, 160, 75, 16), "选择职业", CAPTION, 13, True, SHADOW)
    text.centre(rows, (52, 178, 75, 16), "点击头像", (200, 190, 170), 12)
    for occupation, _n, (px, py), name in OCCUPATIONS:
        for y, line in enumerate(portrait(occupation, name, False)):
            rows[py + y][px:px + PORTRAIT[0]] = line
    # The preview stands at (400, 255); sex, rotation, face, hair and colour around it.
    panel(rows, (280, 150, 240, 350), DARK)
    text.centre(rows, (377, 261, 43, 16), "转身", CAPTION, 12, True, SHADOW)
    text.centre(rows, (290, 339, 43, 16), "脸型", CAPTION, 12, True, SHADOW)
    text.centre(rows, (458, 339, 44, 16), "发色", CAPTION, 12, True, SHADOW)
    field(rows, (360, 304, 34, 34))
    text.centre(rows, (377, 408, 43, 16), "发型", CAPTION, 12, True, SHADOW)
    caption(rows, 292, 473, "名字", 12)
    field(rows, (325, 467, 165, 26))
    # The occupation's description is written in white from (558, 168).
    caption(rows, 558, 137, "职业介绍")
    panel(rows, (550, 160, 230, 295), DARK)
    ctx.member(pack, "menu/newlogin/back.tcb", tcimage.tcb(rows, full=True))
    for name, label, colour, lit in [("boy1", "男", (70, 90, 140), False), ("boy2", "男", (70, 100, 170), True),
                                     ("girl1", "女", (140, 70, 110), False), ("girl2", "女", (170, 80, 130), True)]:
        ctx.member(pack, "menu/newlogin/%s.tcb" % name, tcimage.tcb(sex_picture(label, colour, lit), full=True))
    for n in range(1, 6):
        ctx.member(pack, "menu/newlogin/GG/GG%d.tcb" % n, tcimage.tcb(hair_picture(n, False), full=True))
        ctx.member(pack, "menu/newlogin/MM/MM%d.tcb" % n, tcimage.tcb(hair_picture(n, True), full=True))
    for occupation, n, _pos, name in OCCUPATIONS:
        ctx.member(pack, "menu/newlogin/ZY/high%d.tcb" % n, tcimage.tcb(portrait(occupation, name, True), full=True))
    ctx.member(pack, "menu/newlogin/prestep.tca", tca(88, 22, (110, 90, 60), "返回"))
    ctx.member(pack, "menu/newlogin/create.tca", tca(88, 22, (60, 120, 70), "创建人物"))
    for name, direction, colour in [("left", "left", (90, 90, 140)), ("right", "right", (90, 90, 140)),
                                    ("turnl", "left", (90, 120, 140)), ("turnr", "right", (90, 120, 140))]:
        ctx.member(pack, "menu/newlogin/%s.tca" % name, tca(20, 20, colour, icon=triangle(direction)))


# ---------------------------------------------------------------- character selection

# The client picks slot k where a press lies in (235 + 160 (k % 3), 135 / 285, 203, 98), the
# first such slot when two of these areas overlap, so slots 2, 3, 5 and 6 begin 43 pixels
# into theirs: each frame lies in the part of its area that picks it. The lower row starts
# below the selection mark the client draws under a slot of the upper row (y 285 to 297).
SLOT_ORIGINS = [(280 + 160 * (k % 3), 135 if k < 3 else 298) for k in range(6)]
SLOT_SIZES = [(155, 127 if k < 3 else 114) for k in range(6)]


def pulse(w, h, colour, draw):
    """Four frames of a mark that brightens and fades."""
    frames = []
    for f in (0.7, 0.85, 1.0, 0.85):
        rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
        draw(rows, shade(colour, f))
        frames.append(rows)
    return frames


def selection_mark(rows, colour):
    # A bar with a notch pointing up at the chosen slot.
    for y in range(4, 12):
        for x in range(40):
            if min(x, 39 - x) >= (11 - y) // 2:
                rows[y][x] = opaque(colour)
    for y in range(0, 4):
        for x in range(20 - y - 1, 20 + y + 1):
            rows[y + 1][x] = opaque(colour)


def character_mark(rows, colour):
    # An arrow pointing left at the figure's feet.
    for y in range(12):
        for x in range(16, 40):
            d = abs(y - 5.5)
            if (x < 26 and d <= (x - 16) * 0.6) or (x >= 26 and d <= 2):
                rows[y][x] = opaque(colour)


def selection_screen(ctx):
    pack = "menu/selperson.dat"
    rows = screen((35, 40, 55), (10, 12, 20), "选择人物")
    # The selected character's texts, white: name at y 182, id at 244, occupation and level at 306.
    panel(rows, (30, 160, 170, 170), DARK)
    text.centre(rows, (40, 163, 150, 15), "人物名称", CAPTION, 12, True, SHADOW)
    field(rows, (40, 178, 150, 20))
    text.centre(rows, (40, 225, 150, 15), "人物编号", CAPTION, 12, True, SHADOW)
    field(rows, (40, 240, 150, 20))
    text.centre(rows, (37, 286, 63, 15), "职业", CAPTION, 12, True, SHADOW)
    field(rows, (37, 301, 63, 22))
    text.centre(rows, (127, 286, 63, 15), "等级", CAPTION, 12, True, SHADOW)
    field(rows, (127, 301, 63, 22))
    # Six slots: the figure stands at (345 + 160 k, 245 / 395), a little left of the middle;
    # the screen writes on its right in a slot whose character is locked.
    for k, (sx, sy) in enumerate(SLOT_ORIGINS):
        panel(rows, (sx, sy) + SLOT_SIZES[k], (48, 44, 56))
        text.draw(rows, sx + 8, sy + 96 if k < 3 else sy + 83, "%d号位" % (k + 1), (150, 140, 120), 12)
    text.centre(rows, (0, 92, W, 16), "单击选择人物，双击进入游戏；双击空位创建新人物", (200, 190, 170), 13)
    ctx.member(pack, "menu/selperson/back.tcb", tcimage.tcb(rows, full=True))
    ctx.member(pack, "menu/selperson/sel.tca", tcimage.tca(pulse(40, 12, (250, 210, 90), selection_mark), full=True))
    ctx.member(pack, "menu/selperson/sel2.tca", tcimage.tca(pulse(40, 12, (120, 220, 240), character_mark), full=True))
    ctx.member(pack, "menu/selperson/enter.tca", tca(88, 32, (60, 120, 70), "进入游戏", 15))
    ctx.member(pack, "menu/selperson/create.tca", tca(88, 32, (70, 90, 140), "创建人物", 15))
    # The screen writes the delete and back labels itself: orange, white, white, dark grey.
    frames = [plate(96, 24, base, border) for base, border in
              (((62, 48, 40), (190, 165, 100)), ((86, 66, 52), (250, 225, 140)), ((44, 34, 28), (250, 225, 140)),
               ((168, 168, 168), (120, 120, 120)))]
    ctx.member(pack, "menu/selperson/new_button.tca", tcimage.tca(frames, full=True))
    ctx.member(pack, "menu/selperson/left.tca", tca(16, 16, (90, 90, 90), icon=triangle("left")))
    ctx.member(pack, "menu/selperson/right.tca", tca(16, 16, (90, 90, 90), icon=triangle("right")))
    for n in range(1, 10):
        ctx.member(pack, "menu/selperson/notice/%d.tcb" % n, tcimage.tcb(flat(40, 20, (80, 80, 80), FRAME), full=True))


# ---------------------------------------------------------------- staff notice and agreement


def staff_screen(ctx):
    rows = screen((50, 40, 30), (20, 15, 10))
    panel(rows, (100, 80, 600, 420), DARK)
    text.centre(rows, (100, 100, 600, 30), "制作人员", CAPTION, 22, True, SHADOW)
    for n, line in enumerate(STAFF):
        if line:
            text.centre(rows, (100, 160 + 26 * n, 600, 20), line, (230, 225, 215), 15, False, SHADOW)
    ctx.member("menu/staff.dat", "menu/staff/back.tcb", tcimage.tcb(rows, full=True))
    ctx.member("menu/staff.dat", "menu/staff/next.tca", tca(88, 32, (60, 120, 70), "返回登录", 14))


def agreement_screen(ctx):
    pack = "menu/licence.dat"
    rows = screen((40, 45, 50), (15, 15, 20))
    text.centre(rows, (140, 88, 520, 28), "用户协议", CAPTION, 22, True, SHADOW)
    # The text is written in white from (150, 130); the slider runs at x 630.
    panel(rows, (140, 120, 520, 372), DARK)
    fill(rows, (630, 125, 22, 362), GROOVE)
    caption(rows, 150, 508, "请读完协议后选择：", 13)
    ctx.member(pack, "menu/licence/back.tcb", tcimage.tcb(rows, full=True))
    ring = [[opaque((255, 240, 130)) if min(x, y, 87 - x, 31 - y) < 2 else (0, 0, 0, 0) for x in range(88)]
            for y in range(32)]
    ctx.member(pack, "menu/licence/sel.tca", tcimage.tca([ring], full=True))
    ctx.member(pack, "menu/licence/agree.tca", tca(88, 32, (60, 120, 70), "同意", 15))
    ctx.member(pack, "menu/licence/disagree.tca", tca(88, 32, (130, 60, 50), "不同意", 15))
    ctx.write("licence.txt", LICENCE.replace("\n", "\r\n").encode("gbk"))


def build(ctx):
    server_screen(ctx)
    login_screen(ctx)
    new_character_screen(ctx)
    selection_screen(ctx)
    staff_screen(ctx)
    agreement_screen(ctx)
