"""Placeholder art of the quest log and the level dictionary.

  menu/quest/genback.tcb   the quest log on its normal tab (390 x 440, tall enough that the
                           window centred on 450 rows stands at y 5 and the broadcast line
                           at y 40..54 crosses the empty band above the tabs, clear of the
                           close button at (331, 19)): the tab labels at
                           (38, 53) and (84, 53), the list field at (16, 85), 107 x 270, its
                           bar's groove at (126, 75), the text field at (149, 82), 206 x 277,
                           its bar's groove at (361, 77), the buttons' row at y 374
  menu/quest/gutback.tcb   the same on the story tab, in a cooler tone
  menu/quest/help.tca      the round help button at (18, 8)
  menu/book/back1.tcb .. back4.tcb
                           the level dictionary (420 x 340), one per tab: the tab row at
                           (86, 103), 272 x 28, the current tab's cell lit; the text field at
                           (24, 157), 371 x 90, its frame ending at y 248, above the page
                           buttons from (353, 249); the bar's groove at (408, 123); the level
                           field at (219, 310), 62 x 12; the buttons at x 353"""
import tcimage

from gamedata import text
from gamedata.guide_windows import inset
from gamedata.ui_share import framed

GOLD = (180, 150, 90)
TITLE = (240, 220, 160)


def quest_back(colour, lit_tab):
    rows = framed(390, 440, colour, GOLD)
    # The two tab cells behind the labels, the current one lit.
    for k, x0 in enumerate((30, 76)):
        inset(rows, x0, 49, 41, 15, fill=(90, 80, 50) if k == lit_tab else (40, 36, 30), border=GOLD)
    inset(rows, 12, 72, 114, 292, fill=(18, 16, 14), border=(110, 92, 60))
    inset(rows, 126, 75, 10, 288, fill=(30, 28, 24), border=(80, 70, 50))
    inset(rows, 145, 72, 214, 292, fill=(18, 16, 14), border=(110, 92, 60))
    inset(rows, 361, 77, 11, 286, fill=(30, 28, 24), border=(80, 70, 50))
    return rows


def help_frames(n):
    frames = []
    c = (n - 1) / 2
    for colour in [(60, 90, 140), (90, 130, 190), (40, 60, 100), (80, 80, 80)]:
        rows = []
        for y in range(n):
            row = []
            for x in range(n):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                row.append((0, 0, 0, 0) if d > n / 2 - 0.5 else
                           (220, 200, 160, 255) if d > n / 2 - 2 else colour + (255,))
            rows.append(row)
        text.draw(rows, 5, 2, "?", (255, 255, 255), size=12, bold=True)
        frames.append(rows)
    return frames


def book_back(lit):
    rows = framed(420, 340, (40, 36, 28), GOLD)
    for k in range(4):
        inset(rows, 86 + 68 * k, 103, 66, 28, fill=(90, 80, 50) if k == lit else (44, 40, 32), border=GOLD)
    inset(rows, 20, 150, 382, 98, fill=(18, 16, 14), border=(110, 92, 60))
    inset(rows, 408, 123, 12, 180, fill=(30, 28, 24), border=(80, 70, 50))
    inset(rows, 215, 306, 70, 20, fill=(12, 12, 16), border=(150, 130, 90))
    return rows


def build(ctx):
    ctx.member("menu/quest.dat", "menu/quest/genback.tcb", tcimage.tcb(quest_back((40, 36, 28), 0), full=True))
    ctx.member("menu/quest.dat", "menu/quest/gutback.tcb", tcimage.tcb(quest_back((30, 34, 44), 1), full=True))
    ctx.member("menu/quest.dat", "menu/quest/help.tca", tcimage.tca(help_frames(18), full=True))
    for k in range(4):
        ctx.member("menu/book.dat", "menu/book/back%d.tcb" % (k + 1), tcimage.tcb(book_back(k), full=True))
