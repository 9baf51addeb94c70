"""tools/townload.py's reading of the client's lines: a frame's time split into the frame and
between frames, weighted by each stretch's frames; a run's first line read back; the
before-and-after summary with its medians; a processor to keep the client on that is not
there refused before anything starts."""

import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import townload  # noqa: E402


def stretch(frames, cpu, between):
    # As the client prints it (client/app/diagswitches.cpp, FrameTimeStats::Describe).
    return ("frame time: 5 s, %d frames, mean 2.000 ms (cpu %.3f ms), longest 6.000 ms; game screen %d frames, "
            "mean 2.000 ms (cpu %.3f ms), longest 6.000 ms; median 1.800 ms, game screen median 1.800 ms "
            "(cpu 1.500 ms); longest cpu 5.000 ms (receive 2.0, step 0.1, draw 2.5, present 0.4); "
            "between frames cpu %.3f ms a frame" % (frames, cpu, frames, cpu, between))


class FrameSplit(unittest.TestCase):
    def test_weighs_each_stretch_by_its_frames(self):
        work, between = townload.frame_split([stretch(150, 1.0, 0.1), stretch(50, 3.0, 0.5)])
        self.assertAlmostEqual(work, 1.5)
        self.assertAlmostEqual(between, 0.2)

    def test_lines_without_the_time_between_frames_give_none(self):
        old = stretch(150, 1.0, 0.1).split("; between")[0]
        self.assertIsNone(townload.frame_split([old]))
        self.assertIsNone(townload.frame_split([]))


class Summary(unittest.TestCase):
    def test_reads_a_runs_first_lines(self):
        first = ("town: 5.3 % of a core over 15 s, game screen median 1.62 ms of processor time a frame "
                 "(load average 0.20 0.30 0.40, 8 cores)")
        m = townload.SHARE_LINE.search(first)
        self.assertEqual((m.group(1), m.group(2)), ("5.3", "1.62"))
        unknown = townload.SHARE_LINE.search(first.replace("1.62", "?"))
        self.assertEqual(unknown.group(2), "?")
        split = townload.SPLIT_LINE.search("  a frame: 1.861 ms of processor time in the frame and 0.157 ms "
                                           "between frames (8 % of the main thread's)")
        self.assertEqual((split.group(1), split.group(2)), ("1.861", "0.157"))

    def test_medians_of_each_program_and_figures_it_lacks(self):
        lines = townload.summary({
            "/before": [(6.0, 2.0, None, None), (5.0, 1.5, None, None), (7.0, 1.8, None, None)],
            "/after": [(5.0, 1.6, 1.5, 0.2), (4.0, 1.4, 1.3, 0.1)],
        })
        self.assertEqual(lines, [
            "/before",
            "  share of a core: 6.0 % / 5.0 % / 7.0 % (median 6.0 %)",
            "  game screen median: 2.000 ms / 1.500 ms / 1.800 ms (median 1.800 ms)",
            "/after",
            "  share of a core: 5.0 % / 4.0 % (median 4.5 %)",
            "  game screen median: 1.600 ms / 1.400 ms (median 1.500 ms)",
            "  in the frame: 1.500 ms / 1.300 ms (median 1.400 ms)",
            "  between frames: 0.200 ms / 0.100 ms (median 0.150 ms)",
        ])


class Processor(unittest.TestCase):
    def test_a_processor_not_there_is_refused_at_once(self):
        missing = max(os.sched_getaffinity(0)) + 1
        run = subprocess.run([sys.executable, townload.__file__, "--cpu", str(missing)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"--cpu %d: no such processor here" % missing, run.stderr)


if __name__ == "__main__":
    unittest.main()
