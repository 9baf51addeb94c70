"""The sample art against the places the client draws on it: labels readable on every
button face, the tribe window holding its rightmost buttons, its skill rows clear of their
scroll bar with the gauges under the level's digits and its war text in a box of its own,
the level dictionary's text field clear of its page buttons, the small lottery's title and
line beside its prizes, the auto-reply window's title band clear of its switch's label, the
forging window's cells under the icons and masks, the mail button's face, the
forbidden-cell mark inside the cells it marks and the character selection's slot frames
where a press picks their slot."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gamedata import chatart, game_screen, hudbuttons, lifecraft, login_screens, orgwnd, ui_share  # noqa: E402
from gamedata import charwindows, mallart, questbook  # noqa: E402


def luminance(rgb):
    r, g, b = rgb[:3]
    return 0.299 * r + 0.587 * g + 0.114 * b


def rgb(value):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255)


class ButtonFaceTest(unittest.TestCase):
    def test_each_face_stands_apart_from_the_label_colour_the_client_writes_on_it(self):
        # Frame and the label colour of its state (a disabled button, and the storage
        # window's current page tab, are written in dark grey on the last frame).
        frames = ui_share.button_frames(64, 22)
        cases = [(0, 0xFFB63C, "normal"), (1, 0xFFFFFF, "hover"), (2, 0xFFFFFF, "pressed"),
                 (3, 0x4C4C4C, "disabled")]
        for frame, label, what in cases:
            with self.subTest(what=what):
                face = frames[frame][11][32]
                self.assertGreaterEqual(abs(luminance(face) - luminance(rgb(label))), 70)


class TribeWindowTest(unittest.TestCase):
    def test_the_window_holds_its_rightmost_buttons(self):
        back = orgwnd.back(3)
        width = len(back[0])
        button = len(ui_share.button_frames(64, 22)[0][0])
        # The rightmost buttons of its tabs, in window coordinates.
        for label, x in [("确定", 217), ("捐款", 212), ("战书", 202), ("学习", 198), ("编辑", 170)]:
            with self.subTest(button=label):
                self.assertLessEqual(x + button, width - 2)


    def test_the_skill_rows_end_before_their_scroll_bar_and_their_gauges_under_the_digits(self):
        # The row picture is drawn from x 77, the skill list's bar stands at x 247.
        row = charwindows.skill_row()
        self.assertLess(77 + len(row[0]), 247 - 4)
        # A row's level is written in the 12-pixel font from the row's top, red (white on the
        # chosen row): its digits take the row's first ten lines. Each gauge is drawn 3 lines
        # down: dark behind the digits, its own colour brighter below them.
        red = luminance((255, 0, 0))
        for name, gauge in [("SkLine1", charwindows.gauge()), ("SkLine2", orgwnd.research_gauge())]:
            with self.subTest(gauge=name):
                behind = max(luminance(p) for y in range(10 - 3) for p in gauge[y])
                below = min(luminance(p) for y in range(10 - 3, len(gauge)) for p in gauge[y])
                self.assertLessEqual(behind, red / 2)
                self.assertGreater(below, behind + 40)

    def test_the_war_text_stands_in_its_own_box_below_the_list(self):
        back = orgwnd.back(orgwnd.WAR_VIEW)
        well = orgwnd.WELLS[orgwnd.WAR_VIEW] + (255,)
        # The list's well ends above the war text's first line (from (35, 307), 12 lines).
        self.assertEqual(back[200][100], well)
        self.assertNotEqual(back[306][100], well)
        bx, by, bw, bh = orgwnd.WAR_TEXT_BOX
        self.assertTrue(bx < 35 and by < 307 and 307 + 12 < by + bh)
        # The box ends left of "战书" (202, 321).
        self.assertLessEqual(bx + bw, 202)


class DictionaryTest(unittest.TestCase):
    def test_the_text_field_ends_above_the_page_buttons(self):
        back = questbook.book_back(0)
        field = back[200][100]
        frame = back[150][100]
        # "上页" and "下页" from (353, 249), 46 x 22 each, one under the other.
        for y in range(249, 249 + 44):
            for x in range(353, 353 + 46):
                self.assertNotIn(back[y][x], (field, frame), (x, y))
        # The text view (24, 157), 371 x 90, lies on the field.
        self.assertEqual(back[157 + 89][24 + 370], field)


class LotteryTest(unittest.TestCase):
    def test_the_small_layout_carries_its_title_above_the_prizes_and_its_line_below(self):
        rows = mallart.lottery_small()
        white = [(x, y) for y in range(len(rows)) for x in range(len(rows[0]))
                 if luminance(rows[y][x]) > 230 and rows[y][x][3]]
        # The title's dark strokes on a light plate above the first row of prizes (y 38).
        light = [(x, y) for y in range(38) for x in range(len(rows[0])) if luminance(rows[y][x]) > 180]
        self.assertGreater(len(light), 1000)
        x0, x1 = min(x for x, _ in light), max(x for x, _ in light)
        y0, y1 = min(y for _, y in light), max(y for _, y in light)
        ink = [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if luminance(rows[y][x]) < 60]
        self.assertGreater(len(ink), 50)
        # The line below the last row of prizes (y 131 + 37).
        self.assertTrue(white)
        self.assertGreaterEqual(min(y for _, y in white), 131 + 37)


class AutoReplyWindowTest(unittest.TestCase):
    def test_the_title_band_holds_the_title_and_leaves_the_switch_label_whole(self):
        rows = chatart.auto_back()
        gold = chatart.GOLD + (255,)
        band = [y for y in range(len(rows)) if rows[y][50] == gold and 2 < y < 50]
        top, bottom = min(band), max(band)
        # The client writes the 12-pixel title at (28, 17).
        self.assertLess(top, 17)
        self.assertGreaterEqual(bottom, 17 + 12)
        # The label's strokes: brighter than any rim or box of the picture.
        label = [(x, y) for y in range(len(rows)) for x in range(len(rows[0])) if rows[y][x][0] > 205]
        self.assertTrue(label)
        x0, x1 = min(x for x, _ in label), max(x for x, _ in label)
        y0, y1 = min(y for _, y in label), max(y for _, y in label)
        overlaps_x = x0 <= 99 and x1 >= 20
        overlaps_y = y0 <= bottom + 1 and y1 >= top
        self.assertFalse(overlaps_x and overlaps_y, "label %s..%s x %s..%s" % (x0, x1, y0, y1))
        self.assertLess(x1, 118, "the label stands left of the switch")


class ForgeWindowTest(unittest.TestCase):
    def test_each_cell_lies_under_its_icon_and_its_mask(self):
        rows = lifecraft.lifemake_panel()
        cell = lifecraft.CELL + (255,)
        # Icons are centred on these points; a missing material's 32-pixel mask is drawn
        # from 15 pixels up and left of them.
        for i in range(5):
            for cy in (87, 165):
                cx = 35 + 41 * i
                with self.subTest(slot=i, y=cy):
                    for x, y in [(cx - 15, cy - 15), (cx + 15, cy - 15), (cx - 15, cy + 15), (cx + 15, cy + 15),
                                 (cx, cy)]:
                        self.assertEqual(rows[y][x], cell, (x, y))


class MailButtonTest(unittest.TestCase):
    def test_the_face_is_a_light_envelope(self):
        for state, frame in enumerate(hudbuttons.envelope_frames(28, 20)):
            with self.subTest(state=state):
                face = luminance(frame[1][1])
                middle = [frame[y][x] for y in range(6, 15) for x in range(8, 20)]
                light = sum(1 for p in middle if luminance(p) > face + 60)
                self.assertGreater(light, len(middle) // 2)


class ForbiddenMarkTest(unittest.TestCase):
    def test_the_mark_lies_inside_each_cell_it_is_drawn_on(self):
        rows = game_screen.forbidden_mark()
        width, height = len(rows[0]), len(rows)
        seen = [(x, y) for y in range(height) for x in range(width) if rows[y][x][3] > 0]
        self.assertTrue(seen)
        # The bag draws it from (-2, -2) of a 36-pixel cell; the give window centres it on
        # a 34-pixel slot. Its shown pixels, in the cell's coordinates, stay in the cell.
        for what, cell, left, top in [("bag", 36, -2, -2), ("give", 34, (34 - width) // 2, (34 - height) // 2)]:
            with self.subTest(window=what):
                xs = [x + left for x, _ in seen]
                ys = [y + top for _, y in seen]
                self.assertGreaterEqual(min(xs), 0)
                self.assertGreaterEqual(min(ys), 0)
                self.assertLess(max(xs), cell)
                self.assertLess(max(ys), cell)


class SelectionSlotTest(unittest.TestCase):
    def test_a_press_inside_a_slots_frame_picks_that_slot(self):
        def picked(px, py):
            # The client picks the first slot whose area (x, y, 203 by 98) holds the point.
            for k in range(6):
                x, y = 235 + 160 * (k % 3), 135 if k < 3 else 285
                if x <= px <= x + 203 and y <= py <= y + 98:
                    return k
            return None

        for k, ((fx, fy), (fw, fh)) in enumerate(zip(login_screens.SLOT_ORIGINS, login_screens.SLOT_SIZES)):
            with self.subTest(slot=k + 1):
                for py in range(fy, fy + fh):
                    for px in range(fx, fx + fw):
                        self.assertIn(picked(px, py), (k, None), (px, py))
                # The figure stands in its frame.
                feet_x, feet_y = 345 + 160 * (k % 3), 245 if k < 3 else 395
                self.assertTrue(fx < feet_x < fx + fw and fy < feet_y < fy + fh)


if __name__ == "__main__":
    unittest.main()
