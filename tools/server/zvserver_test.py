"""The test server's judgement of client lines (the keep-alive against empty lines sent by
mistake) and the demo town its scripts play."""

import os
import re
import sys
import types
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import zvserver  # noqa: E402


class KeepAliveTest(unittest.TestCase):
    def test_empty_lines_are_keep_alives_only_at_the_clients_pace(self):
        # (seconds since the connection began, taken as the keep-alive)
        cases = [(10.0, False), (144.0, False), (150.5, True), (151.0, False),
                 (200.0, False), (301.0, True), (451.0, True)]
        keep = zvserver.KeepAlive(0.0)
        for at, expected in cases:
            with self.subTest(at=at):
                self.assertEqual(keep.take(at), expected)

    def test_other_faults_stay_faults(self):
        self.assertEqual(zvserver.line_fault(b""), "empty")
        self.assertEqual(zvserver.line_fault(b"say a\rb"), "CR inside")
        self.assertEqual(zvserver.line_fault(b"look c8b#"), "")


class DemoTownTest(unittest.TestCase):
    HERE = os.path.dirname(os.path.abspath(__file__))

    def played(self):
        """The scripts the demo hero's entry plays, with the scripts they play in turn."""
        with open(os.path.join(self.HERE, "login.script"), encoding="utf-8") as f:
            entry = next(line for line in f if line.startswith('match "LOGIN 1\\.01\\.\\d+ demo ') and "play " in line)
        order, pending = [], re.findall(r"play (\S+\.script)", entry)
        while pending:
            name = pending.pop(0)
            if name in order:
                continue
            order.append(name)
            with open(os.path.join(self.HERE, name), encoding="utf-8") as f:
                for line in f:
                    if not line.startswith("#"):
                        pending += re.findall(r"(?:^|; )play (\S+\.script)", line)
        return order

    def test_each_person_of_the_town_has_an_id_of_its_own(self):
        # The scripts play side by side: a second person placed under a taken id takes the
        # first one's place a while after entry (the trader went when the sparring partner came).
        names = {}
        for script in self.played():
            with open(os.path.join(self.HERE, script), encoding="utf-8") as f:
                for line in f:
                    for m in re.finditer(r'short 105 \d+ i32:(\d+) .*?"text:([^"|]*)', line):
                        names.setdefault(int(m.group(1)), set()).add((m.group(2), script))
        self.assertIn("sparring.script", self.played())
        shared = {pid: sorted(v) for pid, v in names.items() if len({n for n, _ in v}) > 1}
        self.assertEqual(shared, {})

    def placed(self):
        """The persons the demo hero's entry places in the town: id -> (x, y, kind, figure, name)."""
        persons = {}
        for script in self.played():
            with open(os.path.join(self.HERE, script), encoding="utf-8") as f:
                text = f.read()
            if "short 60 i16:101" in text:
                continue  # the field's creatures
            for m in re.finditer(r'short 105 (\d+) i32:(\w+) i16:(\d+) i16:(\d+) \d+ (\d+) \d+ i32:(\d+)[^"]*"text:([^"|]*)',
                                 text):
                persons.setdefault(int(m.group(2), 0), (int(m.group(3)), int(m.group(4)), int(m.group(5)),
                                                        int(m.group(6)), m.group(7)))
        return persons

    def test_each_npc_shows_his_name_and_a_figure_of_his_own(self):
        # The client draws no name over a figure of the monster set 2000..2999.
        npcs = {pid: p for pid, p in self.placed().items() if p[2] == 128 and "怪物" not in p[4] and pid != 20001}
        self.assertGreaterEqual(len(npcs), 15)
        for pid, (_, _, _, figure, name) in npcs.items():
            with self.subTest(name=name):
                self.assertFalse(2000 <= figure <= 2999, figure)
        figures = [p[3] for p in npcs.values()]
        self.assertEqual(len(figures), len(set(figures)))

    def test_the_crowd_starts_clear_of_the_npcs_and_the_arrival_cells(self):
        persons = self.placed()
        session = types.SimpleNamespace(map=100, arrival=(24, 22), exits={(101, 2, 25): (100, 4, 25, b"", None)},
                                        persons={pid: {"x": x, "y": y, "npc": kind == 128 and "怪物" not in name}
                                                 for pid, (x, y, kind, _, name) in persons.items()})
        kept = zvserver.Session.kept_cells(session)
        crowd = {pid: (p[0], p[1]) for pid, p in persons.items() if 3000 <= pid <= 3099 or 3200 <= pid <= 3299}
        crowd = {pid: cell for pid, cell in crowd.items() if not session.persons[pid]["npc"]}
        self.assertGreater(len(crowd), 80)
        self.assertEqual({pid: cell for pid, cell in crowd.items() if cell in kept}, {})

    def test_the_wanderers_keep_off_each_npcs_cells_and_the_arrivals(self):
        session = types.SimpleNamespace(map=100, arrival=(24, 22), exits={(101, 2, 25): (100, 4, 25, b"", None),
                                                                          (100, 0, 25): (101, 10, 25, b"", None)},
                                        persons={1: {"x": 10, "y": 10, "npc": True}, 2: {"x": 30, "y": 30, "npc": False}})
        kept = zvserver.Session.kept_cells(session)
        cases = [((10, 10), True, "the NPC's cell"), ((9, 11), True, "beside him"), ((11, 9), True, "before him"),
                 ((10, 8), True, "two before him"), ((11, 8), False, "two before and one aside"),
                 ((10, 12), False, "two behind him"), ((12, 10), False, "two aside"),
                 ((23, 23), True, "beside the hero's arrival"), ((5, 24), True, "beside the gate's arrival"),
                 ((10, 24), False, "the other map's arrival"), ((30, 30), False, "a wanderer's own cell")]
        for cell, expected, what in cases:
            with self.subTest(what):
                self.assertEqual(cell in kept, expected)


if __name__ == "__main__":
    unittest.main()
