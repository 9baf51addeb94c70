#!/usr/bin/python3
"""Start time of the client: from the command to the first presented frame that shows the
server list, on a warm disk.

    tools/starttime.py [--build DIR] [--program PATH] [--runs 7] [--check] [--goal 1.0]
                       [--busy-goal 5.0] [--xvfb]

The sample game is copied once into a temporary folder; the client starts there --runs
times in a row (after one run not counted, which warms the disk cache), headless unless
--xvfb (a fresh Xvfb display, the real window path). Each run is timed from just before the
program is started to the line the client prints at the first frame that showed the server
list (ZV_PRINT_FIRST_PICTURE); the client is then ended. The report gives every run and the
median; with --check the median must stay under --goal seconds. The start depends on the
machine's load (the load average is printed): the goal is for a quiet machine. On a busy one
(a load average over the last minute above half the processors, as beside the test command's
builds) --check holds the median to --busy-goal instead, a guard against a start that grows
many times over, and says that the goal itself was not checked. The build before the
start's work, 09bb8f79, measured a median of 0.33 s headless and 0.57 s with --xvfb.
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the game folder)


def one_start(program, game, env, timeout=60.0):
    """Seconds from the start to the first picture of the server list, or None."""
    started = time.monotonic()
    client = subprocess.Popen([program], cwd=game, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seen = b""
    try:
        while time.monotonic() - started < timeout:
            ready, _, _ = select.select([client.stdout], [], [], 0.5)
            if not ready:
                if client.poll() is not None:
                    return None
                continue
            chunk = os.read(client.stdout.fileno(), 4096)
            if not chunk:
                return None
            seen += chunk
            if b"first picture: server list" in seen:
                return time.monotonic() - started
        return None
    finally:
        client.kill()
        client.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(soak.ROOT, "build"))
    parser.add_argument("--program")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--goal", type=float, default=1.0, help="seconds of the median start (--check)")
    parser.add_argument("--busy-goal", type=float, default=5.0,
                        help="seconds of the median start (--check) on a busy machine")
    parser.add_argument("--xvfb", action="store_true")
    args = parser.parse_args()
    program = os.path.abspath(args.program or os.path.join(args.build, "zvmain"))
    if not os.access(program, os.X_OK) or not os.path.isdir(os.path.join(args.build, "game")):
        print("starttime: no %s or no sample game in %s" % (program, args.build))
        return 2
    folder = tempfile.mkdtemp(prefix="zvstart-")
    xvfb = None
    try:
        game = soak.write_game(folder, args.build, 9)
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZV_")}
        env.update({"SDL_AUDIODRIVER": "dummy", "ZV_PRINT_FIRST_PICTURE": "1"})
        if args.xvfb:
            display = ":%d" % (190 + os.getpid() % 100)
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.5)
            env.update({"DISPLAY": display, "SDL_VIDEODRIVER": "x11"})
        else:
            env.update({"SDL_VIDEODRIVER": "dummy", "ZV_HEADLESS": "1"})
        one_start(program, game, env)  # warms the disk cache
        times = []
        for _ in range(args.runs):
            t = one_start(program, game, env)
            if t is None:
                print("starttime: the client showed no server list")
                return 1
            times.append(t)
        with open("/proc/loadavg") as f:
            load = " ".join(f.read().split()[:3])
        busy = float(load.split()[0]) > (os.cpu_count() or 1) / 2
        median = statistics.median(times)
        print("starttime: %s, %s, %d runs, load average %s" % (os.path.basename(program),
                                                               "Xvfb" if args.xvfb else "headless", len(times), load))
        print("runs (s): " + ", ".join("%.3f" % t for t in times))
        print("median %.3f s, fastest %.3f s (goal %.1f s)" % (median, min(times), args.goal))
        if args.check:
            bound = args.busy_goal if busy else args.goal
            if busy:
                print("starttime: the machine is busy; the median is held to %.1f s, the goal is for a quiet one"
                      % bound)
            if median > bound:
                print("starttime problem: the median start %.3f s is above %.1f s" % (median, bound))
                return 1
        return 0
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
