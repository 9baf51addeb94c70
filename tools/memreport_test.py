"""tools/memreport.py's town script and report: the script fits the client's input limits,
counts its frames up from its last wait (a number at or below the one before runs at once),
opens and closes every window in each round before the walk and plays every round; the
first line names the load and what it plays; a cache line is read back and judged."""

import os
import re
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import memreport  # noqa: E402

# The client's limits on an input script (client/app/diagswitches.cpp).
MAX_ENTRIES = 1024
MAX_SCRIPT = 32768


def entries_after_last_wait(script):
    entries = script.split(";")
    last_wait = max(i for i, e in enumerate(entries) if e.split(":")[-1].startswith("wait"))
    return entries, entries[last_wait + 1:]


class TownScript(unittest.TestCase):
    def test_fits_the_input_limits(self):
        self.assertLessEqual(len(memreport.TOWN_INPUT.encode()), MAX_SCRIPT)
        self.assertLessEqual(len(memreport.TOWN_INPUT.split(";")), MAX_ENTRIES)

    def test_frames_count_up_from_the_last_wait_over_every_round(self):
        entries, played = entries_after_last_wait(memreport.TOWN_INPUT)
        self.assertTrue(memreport.TOWN_INPUT.startswith(memreport.soak.LOGIN_INPUT))
        self.assertEqual(entries[entries.index("wait at 24,22") + 1], "10:key 13")
        frames = [int(e.split(":")[0]) for e in played]
        self.assertEqual(frames, sorted(frames))
        self.assertEqual(len(set(frames)), len(frames))
        self.assertGreaterEqual(frames[-1], (memreport.ROUNDS - 1) * memreport.ROUND_FRAMES)
        self.assertLess(frames[-1], memreport.ROUNDS * memreport.ROUND_FRAMES)

    def test_every_round_opens_and_closes_each_window_then_walks(self):
        _, played = entries_after_last_wait(memreport.TOWN_INPUT)
        played = played[1:]  # after Enter
        for n in (0, 7, memreport.ROUNDS - 1):
            begin, end = n * memreport.ROUND_FRAMES, (n + 1) * memreport.ROUND_FRAMES
            actions = [e.split(":", 1)[1] for e in played if begin <= int(e.split(":")[0]) < end]
            keys = [a for a in actions if a.startswith("key")]
            expected = []
            for opened, closed in memreport.WINDOWS:
                expected += ["key %d" % opened, "key %d" % closed]
            self.assertEqual(keys, expected)
            self.assertEqual(actions[:len(keys)], keys)
            clicks = actions[len(keys):]
            self.assertEqual(len(clicks), 4)
            self.assertTrue(all(re.fullmatch(r"click \d+,\d+", c) for c in clicks))


class Report(unittest.TestCase):
    def test_first_line_states_the_load(self):
        for load in ("town", "soak"):
            line = memreport.header("zvmain", load, 10.0, 2.5, "1.00 2.00 3.00")
            self.assertIn("load %s (%s)" % (load, memreport.LOADS[load]), line)
            self.assertIn("10.0 minutes of play", line)
        self.assertIn("%d windows" % len(memreport.WINDOWS), memreport.LOADS["town"])

    def test_cache_line_is_read_back_and_judged(self):
        caches, total, rss = memreport.parse_cache_line(
            "map objects 10/20, item icons 30/20; total 40/40; rss 4096")
        self.assertEqual(caches, {"map objects": (10, 20), "item icons": (30, 20)})
        self.assertEqual(total, (40, 40))
        self.assertEqual(rss, 4096)
        self.assertEqual(memreport.cache_problems(caches, total),
                         ["cache item icons holds 30 bytes above its budget of 20"])
        self.assertEqual(len(memreport.cache_problems({}, (50, 40))), 1)
        self.assertEqual(memreport.cache_problems({}, None), ["the cache line has no total"])


if __name__ == "__main__":
    unittest.main()
