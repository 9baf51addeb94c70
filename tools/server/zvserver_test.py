"""The test server's judgement of client lines (the keep-alive against empty lines sent by
mistake) and the demo town its scripts play."""

import os
import re
import sys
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


if __name__ == "__main__":
    unittest.main()
