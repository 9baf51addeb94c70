"""The others bar and the settings window: the phrase list "emote.txt" (loose, GBK), the
bar's button pictures with small symbols, its scroll thumb and track ("menu/others.dat"),
the settings window's background and check box pictures ("menu/setting.dat"); its wide
buttons use "menu/share/new_button.tca" of personwnd.py."""
import tcimage

# The phrases: the word typed after '*' and the text the phrase panel shows.
PHRASES = [
    ("hi", "问好"), ("smile", "微笑"), ("bow", "鞠躬"), ("laugh", "大笑"), ("cry", "哭泣"),
    ("wave", "挥手"), ("clap", "鼓掌"), ("dance", "跳舞"), ("thank", "感谢"), ("sorry", "抱歉"),
    ("angry", "生气"), ("sleep", "睡觉"), ("cheer", "欢呼"), ("shy", "害羞"), ("hug", "拥抱"),
    ("kiss", "飞吻"), ("nod", "点头"), ("shake", "摇头"), ("think", "思考"), ("bye", "再见"),
    ("sigh", "叹气"), ("wink", "眨眼"), ("salute", "敬礼"), ("flex", "秀肌肉"), ("panic", "惊慌失措"),
]

CLEAR = (0, 0, 0, 0)


def rect(w, h, fill, border, alpha=255):
    return [[(border if min(x, y, w - 1 - x, h - 1 - y) == 0 else fill) + (alpha,) for x in range(w)]
            for y in range(h)]


def put(rows, x, y, colour):
    if 0 <= y < len(rows) and 0 <= x < len(rows[y]):
        rows[y][x] = colour + (255,)


# Symbols drawn on the 29 x 14 buttons, as lists of (x, y) points made by small shapes.
def symbol(name):
    pts = []
    if name == "blacklist":  # a padlock
        pts += [(x, y) for x in range(11, 18) for y in range(7, 12)]
        pts += [(12, 4), (12, 5), (12, 6), (16, 4), (16, 5), (16, 6), (13, 3), (14, 3), (15, 3)]
    elif name == "add":  # a plus
        pts += [(x, 7) for x in range(9, 20)] + [(14, y) for y in range(3, 12)]
    elif name in ("emote", "emote2"):  # a face
        for x in range(10, 19):
            for y in range(3, 12):
                if abs((x - 14) ** 2 + (y - 7) ** 2 - 16) <= 4:
                    pts.append((x, y))
        pts += [(12, 6), (16, 6), (12, 9), (13, 10), (14, 10), (15, 10), (16, 9)]
        if name == "emote2":
            pts += [(x, 12) for x in range(20, 26)] + [(x, 9) for x in range(20, 26)]
    elif name == "pageup":
        pts += [(14 - k + i, 4 + k) for k in range(6) for i in range(2 * k + 1)]
    elif name == "pagedown":
        pts += [(14 - k + i, 10 - k) for k in range(6) for i in range(2 * k + 1)]
    elif name == "end":  # a note with lines
        pts += [(x, y) for x in (9, 19) for y in range(3, 12)] + [(x, y) for y in (3, 11) for x in range(9, 20)]
        pts += [(x, y) for y in (5, 7, 9) for x in range(11, 18)]
    elif name == "hide":  # an eye, crossed
        pts += [(x, 7) for x in range(9, 20)] + [(x, 5) for x in range(11, 18)] + [(x, 9) for x in range(11, 18)]
        pts += [(8 + i, 2 + i) for i in range(12)]
    elif name == "show":  # an eye
        pts += [(x, 7) for x in range(9, 20)] + [(x, 5) for x in range(11, 18)] + [(x, 9) for x in range(11, 18)]
        pts += [(13, 6), (14, 6), (15, 6), (13, 8), (14, 8), (15, 8)]
    return pts


def others_button(name, colour):
    frames = []
    for shade in (1.0, 1.3, 0.75, 0.5):  # normal, hover, pressed, disabled
        c = tuple(max(0, min(255, int(v * shade))) for v in colour)
        rows = rect(29, 14, c, (230, 210, 140))
        for x, y in symbol(name):
            put(rows, x, y, (250, 245, 225))
        frames.append(rows)
    return frames


def scroll_thumb():
    # Frames: 1 the start cap, 0 the middle piece, 2 the end cap.
    mid = rect(10, 6, (150, 130, 80), (150, 130, 80))
    start = rect(10, 6, (200, 175, 100), (240, 220, 150))
    end = rect(10, 6, (200, 175, 100), (240, 220, 150))
    return [mid, start, end]


def check_box(checked):
    rows = rect(12, 12, (20, 20, 25), (200, 180, 120))
    if checked:
        for x, y in [(2, 6), (3, 7), (4, 8), (5, 9), (6, 8), (7, 7), (8, 6), (9, 5), (10, 4), (9, 4), (3, 6), (4, 7)]:
            put(rows, x, y, (110, 240, 110))
    return rows


def setting_back():
    w, h = 280, 362
    rows = rect(w, h, (32, 30, 36), (190, 160, 95))
    for y in range(6, 34):  # the title band
        for x in range(6, w - 6):
            rows[y][x] = (70, 55, 40, 255)
    for y in range(40, 320):  # the rows' panel
        for x in range(8, w - 8):
            if min(x - 8, y - 40, w - 9 - x, 319 - y) == 0:
                rows[y][x] = (110, 95, 70, 255)
    return rows


def build(ctx):
    lines = "".join("%s %s\r\n" % p for p in PHRASES)
    ctx.write("emote.txt", lines.encode("gbk"))

    for name, colour in (("blacklist", (90, 90, 110)), ("add", (70, 140, 90)), ("emote", (180, 150, 60)),
                         ("emote2", (150, 120, 60)), ("pageup", (70, 100, 150)), ("pagedown", (70, 100, 150)),
                         ("end", (120, 80, 140)), ("hide", (140, 70, 70)), ("show", (70, 140, 70))):
        ctx.member("menu/others.dat", "menu/others/blue/%s.tca" % name,
                   tcimage.tca(others_button(name, colour), full=True))
    ctx.member("menu/others.dat", "menu/others/scroll.tca", tcimage.tca(scroll_thumb(), full=True))
    ctx.member("menu/others.dat", "menu/others/up.tcb", tcimage.tcb(rect(10, 6, (60, 55, 50), (120, 110, 90))))
    ctx.member("menu/others.dat", "menu/others/mid.tcb", tcimage.tcb(rect(10, 6, (45, 42, 40), (45, 42, 40))))
    ctx.member("menu/others.dat", "menu/others/down.tcb", tcimage.tcb(rect(10, 6, (60, 55, 50), (120, 110, 90))))

    ctx.member("menu/setting.dat", "menu/setting/back.tcb", tcimage.tcb(setting_back(), full=True))
    ctx.member("menu/setting.dat", "menu/setting/yes.tcb", tcimage.tcb(check_box(True)))
    ctx.member("menu/setting.dat", "menu/setting/frame.tcb", tcimage.tcb(check_box(False)))
