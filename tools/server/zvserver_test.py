"""The test server's judgement of client lines: the keep-alive against empty lines sent by mistake."""

import os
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


if __name__ == "__main__":
    unittest.main()
