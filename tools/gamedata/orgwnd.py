"""Placeholder art of the tribe window, pack "menu/org.dat" (286 x 470): six backgrounds,
one per view, each with the title plate, the tab strip (y 47 to 63: 名册 to x 65, 金库 to
109, 技能 to 156, 公告 to 201, 战争 after), the list well (x 18 to 240, y 92 to 312) and
the track of the view's scroll bar at x 247, as long as that bar (the notes have none);
the war view's well ends at y 301, above the war text's box (x 16 to 199, y 304 to 349,
the text from (35, 307), left of "战书"); wide enough for the notes tab's "确定" at x 217
in the shared 64-pixel button; the help button at (18, 7); and the tribe skill pictures
of "menu/share.dat".

  menu/org/back1.tcb .. back6.tcb   the roster, funds, skills, notes, war and applicant
                                    views
  menu/org/help.tca                 the help button, four frames
  menu/share/org_sk/%d.tcb          the tribe skills' pictures, 1 to 11
  menu/share/SkLine2.tca            the gauge of the skill under research (118 x 9), gold
                                    where "SkLine1.tca" is green, drawn as it is"""
import tcimage

from gamedata import charwindows, text
from gamedata.ui_share import fill, framed

GOLD = (180, 150, 90)
W, H = 286, 470
TABS = [(0, 65), (66, 109), (110, 156), (157, 201), (202, 245)]
# The list well's tint per view: roster, funds, skills, notes, war, applicants.
WELLS = [(22, 24, 30), (30, 28, 18), (20, 30, 24), (28, 24, 22), (34, 20, 20), (20, 26, 32)]
# The length of each view's scroll bar from y 92: members, ranking, skills, none, wars,
# applicants.
TRACKS = [220, 173, 86, 0, 220, 220]
WAR_VIEW = 4
WAR_TEXT_BOX = (16, 304, 184, 46)


def back(view):
    rows = framed(W, H, (44, 36, 32), GOLD)
    fill(rows, 60, 14, 150, 24, (214, 196, 150), GOLD)         # the title plate, light under the dark title
    for left, right in TABS:
        fill(rows, max(left, 8) + 2, 47, right - max(left, 8) - 3, 17, (60, 48, 36), (120, 100, 70))
    if view == WAR_VIEW:
        fill(rows, 16, 90, 226, 212, WELLS[view], (110, 95, 65))  # the list well
        fill(rows, *WAR_TEXT_BOX, colour=(24, 18, 18), border=(110, 95, 65))
    else:
        fill(rows, 16, 90, 226, 226, WELLS[view], (110, 95, 65))  # the list well
    if TRACKS[view]:
        fill(rows, 246, 92, 11, TRACKS[view], (30, 26, 22), (90, 80, 60))  # the scroll track
    if view == 0:
        for k in range(11):
            y = 118 + 18 * k
            fill(rows, 18, y + 16, 222, 1, (40, 40, 48))       # row rules
    return rows


def help_frames():
    frames = []
    for colour in [(70, 90, 130), (100, 130, 180), (50, 60, 90), (80, 80, 80)]:
        rows = [[(0, 0, 0, 0)] * 18 for _ in range(18)]
        for y in range(18):
            for x in range(18):
                d = ((x - 8.5) ** 2 + (y - 8.5) ** 2) ** 0.5
                if d <= 8.5:
                    rows[y][x] = ((220, 200, 150) if d > 7 else colour) + (255,)
        text.draw(rows, 5, 2, "?", (255, 255, 255), size=12, bold=True)
        frames.append(rows)
    return frames


def skill_picture(n):
    hue = [(180, 80, 60), (60, 150, 90), (70, 100, 180), (170, 150, 60)][n % 4]
    rows = framed(32, 32, hue, GOLD)
    text.draw(rows, 10 if n < 10 else 5, 9, str(n), (255, 255, 255), size=12, bold=True)
    return rows


def research_gauge():
    return charwindows.gauge_rows((230, 180, 50))


def build(ctx):
    for view in range(6):
        ctx.member("menu/org.dat", "menu/org/back%d.tcb" % (view + 1), tcimage.tcb(back(view), full=True))
    ctx.member("menu/org.dat", "menu/org/help.tca", tcimage.tca(help_frames(), full=True))
    for n in range(1, 12):
        ctx.member("menu/share.dat", "menu/share/org_sk/%d.tcb" % n, tcimage.tcb(skill_picture(n), full=True))
    ctx.member("menu/share.dat", "menu/share/SkLine2.tca", tcimage.tca([research_gauge()], full=True))
