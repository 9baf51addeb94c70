"""Placeholder art of the toolkit's shared pictures: the button strip and the close
button of "menu/share.dat", the fallback picture of "menu/pic.dat", the notice box's and
the message box's backgrounds. Button strips hold four frames: normal, hover, pressed,
disabled. The disabled face is light: the client writes a disabled
button's label, and the current page tab's of the storage window, in dark grey (0x4C4C4C)."""
import tcimage


def fill(rows, x, y, w, h, colour, border=None):
    """An opaque rectangle of a picture's rows, its one-pixel rim in the border colour."""
    for j in range(y, y + h):
        for i in range(x, x + w):
            edge = border is not None and (j in (y, y + h - 1) or i in (x, x + w - 1))
            rows[j][i] = (border if edge else colour) + (255,)


def framed(w, h, fill, border, inner=(0, 0, 0)):
    rows = []
    for y in range(h):
        t = y / max(h - 1, 1)
        colour = tuple(max(0, min(255, int(c * (1.15 - 0.3 * t)))) for c in fill)
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge == 0:
                row.append(border + (255,))
            elif edge == 1:
                row.append(inner + (255,))
            else:
                row.append(colour + (255,))
        rows.append(row)
    return rows


def button_frames(w, h):
    return [
        framed(w, h, (60, 80, 130), (170, 150, 90)),    # normal
        framed(w, h, (80, 110, 170), (230, 210, 120)),  # hover
        framed(w, h, (40, 55, 95), (230, 210, 120)),    # pressed
        framed(w, h, (176, 174, 166), (110, 110, 110)), # disabled, under a dark grey label
    ]


def close_frames(n):
    frames = []
    for k, colour in enumerate([(150, 40, 40), (200, 60, 60), (110, 30, 30), (80, 80, 80)]):
        rows = framed(n, n, colour, (220, 200, 160))
        for i in range(3, n - 3):  # the cross
            rows[i][i] = (255, 255, 255, 255)
            rows[i][n - 1 - i] = (255, 255, 255, 255)
        frames.append(rows)
    return frames


def build(ctx):
    # 45 wide: the windows set their page tabs of this picture 50 pixels apart, the tribe
    # window its edit and OK buttons 47 apart and the chat window its close and send buttons
    # 45 apart.
    ctx.member("menu/share.dat", "menu/share/newbutton.tca", tcimage.tca(button_frames(45, 22), full=True))
    ctx.member("menu/share.dat", "menu/share/close.tca", tcimage.tca(close_frames(16), full=True))
    ctx.member("menu/pic.dat", "menu/pic/01.tcb", tcimage.tcb(framed(32, 32, (90, 90, 90), (160, 160, 160))))
    ctx.member("menu/notice.dat", "menu/notice/back.tcb",
               tcimage.tcb(framed(380, 64, (35, 30, 25), (180, 150, 90)), full=True))
    ctx.member("menu/messagewnd.dat", "menu/messagewnd/back.tcb",
               tcimage.tcb(framed(222, 162, (45, 40, 35), (180, 150, 90)), full=True))
