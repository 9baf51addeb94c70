#!/usr/bin/python3
"""Resident memory of the running client and the bytes its caches hold, in the sample town or
under the soak, against the test server.

    tools/memreport.py [--build DIR] [--program PATH] [--load town|soak] [--minutes 10]
                       [--sample 30] [--check] [--goal MB] [--wrap "heaptrack -o FILE"]

Load town: the client logs in as demo/demo123, enters with the first character into the demo
town (login.script: the scene's persons, the played windows' records) and plays rounds of
20 s to a minute (4000 frames; 45 of them) for --minutes: the windows, each opened by its
key, shown for half a second and closed (the character sheet on its character, pets and
tribe tabs, the skills, the quest log, the help, the friends, the bag and the world map),
then the hero walks between four points of the view (and talks to the NPCs there), one
click every three seconds. Load soak: the same login with tools/soak.py's soak played after the world entry
(280 persons more placed, walking, fighting, dying and leaving, chat lines, bag items: about
380 persons in view at its height). Both run headless (SDL dummy drivers). The report's
first line states the load.

The client prints its caches' bytes (ZV_PRINT_CACHE_BYTES) every --sample seconds: each
cache's bytes against its budget, their sum against the sum of the budgets, and its own
resident memory (VmRSS) at the same moment. The report gives the resident memory over time
and the last cache line. With --check it fails (exit code 1) when the last resident memory
passes --goal (150 MB for the town, 200 MB for the soak), a cache holds more than its budget,
the caches' sum passes the budgets' sum, or the client did not exit cleanly on SIGTERM.
Memory figures do not depend on the machine's load; the load average is printed all the same.
The build before the caches' budgets, 09bb8f79, held 263 MB after the town's ten minutes and
212 MB after five minutes of the soak (it prints no cache lines).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the game folder, the login input and the soak's script)

# The input script's frame numbers count from its last wait. Once the hero stands on
# (24, 22), Enter runs the empty chat line, which hands the keys to the game. Then ROUNDS
# rounds of ROUND_FRAMES frames: every window of WINDOWS opened by its key, shown for 100
# frames and closed (the same key; Escape for the world map), then four clicks 600 frames
# apart on points about the view's middle, where the hero walks (or talks to the NPC
# standing there). Headless frames are at least 5 ms apart (FramePacer::kHeadlessFrameMs):
# a round takes 20 s on an idle machine and about a minute on a busy one.
WINDOWS = ((67, 67), (82, 82), (66, 66), (84, 84), (81, 81), (72, 72), (70, 70), (73, 73), (77, 27))
POINTS = ((520, 240), (300, 380), (280, 220), (520, 380))
ROUND_FRAMES = 4000
ROUNDS = 45


def town_input(rounds=ROUNDS):
    entries = ["wait at 24,22", "10:key 13"]
    for n in range(rounds):
        frame = ROUND_FRAMES * n + 100
        for opened, closed in WINDOWS:
            entries += ["%d:key %d" % (frame, opened), "%d:key %d" % (frame + 100, closed)]
            frame += 150
        for k in range(4):
            frame += 600
            entries.append("%d:click %d,%d" % ((frame,) + POINTS[k]))
    return soak.LOGIN_INPUT + ";" + ";".join(entries)


TOWN_INPUT = town_input()

# The lines printed while playing; the one at exit comes after the game screen went.
CACHE_LINE = re.compile(r"^cache bytes: (.*)$", re.M)
CACHE_ENTRY = re.compile(r"(\w[\w ]*?) (\d+)/(\d+)")
GOALS = {"town": 150.0, "soak": 200.0}
LOADS = {"town": "the demo town, rounds of %d frames: %d windows opened and closed, 4 clicks to walk or talk"
                 % (ROUND_FRAMES, len(WINDOWS)),
         "soak": "the demo town with the soak: about 380 persons walking, fighting, dying, leaving"}


def header(program, load, minutes, entered, load_average):
    """The report's first line: the program, the load and what it plays, the minutes played."""
    return ("memreport: %s, load %s (%s): %.1f minutes of play after entering the world (%.1f s after the "
            "start); load average %s" % (program, load, LOADS[load], minutes, entered, load_average))


def parse_cache_line(line):
    """{name: (bytes, budget)}, total (bytes, budget), rss bytes from one cache line:
    "NAME BYTES/BUDGET, ...; total BYTES/BUDGET; rss BYTES"."""
    parts = [p.strip() for p in line.split(";")]
    caches = {}
    for m in CACHE_ENTRY.finditer(parts[0]):
        caches[m.group(1).strip()] = (int(m.group(2)), int(m.group(3)))
    total = rss = None
    for p in parts[1:]:
        m = re.match(r"total (\d+)/(\d+)", p)
        if m:
            total = (int(m.group(1)), int(m.group(2)))
        m = re.match(r"rss (\d+)", p)
        if m:
            rss = int(m.group(1))
    return caches, total, rss


def cache_problems(caches, total):
    problems = []
    for name, (used, budget) in sorted(caches.items()):
        if used > budget:
            problems.append("cache %s holds %d bytes above its budget of %d" % (name, used, budget))
    if total is None:
        problems.append("the cache line has no total")
    elif total[0] > total[1]:
        problems.append("the caches hold %d bytes above the budgets' sum of %d" % total)
    return problems


def mb(n):
    return n / 1048576.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(soak.ROOT, "build"))
    parser.add_argument("--program")
    parser.add_argument("--load", choices=["town", "soak"], default="town")
    parser.add_argument("--minutes", type=float, default=10, help="minutes of play after entering the world")
    parser.add_argument("--sample", type=int, default=30, help="seconds between samples and cache lines")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--goal", type=float, help="MB of resident memory at the end (--check)")
    parser.add_argument("--wrap", help="a command the client runs under (e.g. \"heaptrack -o /tmp/zv\")")
    parser.add_argument("--keep", action="store_true", help="keep the folder with the logs")
    args = parser.parse_args()
    program = os.path.abspath(args.program or os.path.join(args.build, "zvmain"))
    goal = args.goal if args.goal is not None else GOALS[args.load]
    if not os.access(program, os.X_OK) or not os.path.isdir(os.path.join(args.build, "game")):
        print("memreport: no %s or no sample game in %s" % (program, args.build))
        return 2
    folder = tempfile.mkdtemp(prefix="zvmem-")
    server_log = os.path.join(folder, "server.log")
    out_path = os.path.join(folder, "client.txt")
    problems = []
    server = client = None
    try:
        if args.load == "soak":
            script = soak.soak_script(folder)
        else:
            for name in os.listdir(soak.SERVER):
                if name.endswith(".script"):
                    shutil.copy(os.path.join(soak.SERVER, name), folder)
            script = os.path.join(folder, "login.script")
        server = subprocess.Popen(["/usr/bin/python3", os.path.join(soak.SERVER, "zvserver.py"), "--port", "0",
                                   "--script", script, "--log", server_log],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=folder)
        m = re.match(r"listening [\d.]+:(\d+)", server.stdout.readline().decode())
        if not m:
            print("memreport: the server did not start")
            return 2
        game = soak.write_game(folder, args.build, int(m.group(1)))
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZV_")}
        env.update({"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "ZV_HEADLESS": "1",
                    "ZV_INPUT_AT_START": TOWN_INPUT if args.load == "town" else soak.LOGIN_INPUT,
                    "ZV_PRINT_CACHE_BYTES": str(args.sample)})
        command = (args.wrap.split() if args.wrap else []) + [program]
        with open(out_path, "wb") as out:
            client = subprocess.Popen(command, cwd=game, env=env, stdout=out, stderr=subprocess.STDOUT)
        started = time.time()
        entered_mark = "E soak started" if args.load == "soak" else "bulletin"
        if not soak.wait_for(lambda: entered_mark in soak.read(server_log) or client.poll() is not None, 90):
            problems.append("the client did not enter the world within 90 s")
            raise RuntimeError
        entered = time.time() - started
        pid = client.pid
        if args.wrap:
            # The client is the wrapper's child: the newest process named like the program.
            time.sleep(1)
            found = subprocess.run(["pgrep", "-n", "-P", str(client.pid)], capture_output=True, text=True).stdout.split()
            pid = int(found[0]) if found else client.pid
        samples = []
        begin = time.time()
        while client.poll() is None:
            kb = soak.rss_kb(pid)
            if kb:
                samples.append((time.time() - begin, kb))
            if time.time() - begin >= args.minutes * 60:
                break
            time.sleep(min(args.sample, max(0.0, begin + args.minutes * 60 - time.time())))
        if client.poll() is not None:
            problems.append("the client ended during the play (code %s)" % client.returncode)
            raise RuntimeError
        os.kill(pid, signal.SIGTERM)
        try:
            code = client.wait(timeout=60)
        except subprocess.TimeoutExpired:
            client.kill()
            code = client.wait()
            problems.append("the client did not end within 60 s of SIGTERM")
        if code != 0:
            problems.append("exit code %d after SIGTERM" % code)
        with open("/proc/loadavg") as f:
            load = " ".join(f.read().split()[:3])
        print(header(os.path.basename(program), args.load, samples[-1][0] / 60 if samples else 0, entered, load))
        if samples:
            print("resident memory (VmRSS, MB) by minute: " +
                  ", ".join("%.1f: %.1f" % (t / 60, kb / 1024) for t, kb in samples))
            print("resident memory at the end: %.1f MB (goal %.0f MB), highest %.1f MB"
                  % (samples[-1][1] / 1024, goal, max(kb for _, kb in samples) / 1024))
        lines = [line for line in CACHE_LINE.findall(soak.read(out_path)) if line]
        if not lines:
            problems.append("the client printed no cache line")
        else:
            caches, total, rss = parse_cache_line(lines[-1])
            print("caches (last line before the end), bytes / budget:")
            for name, (used, budget) in sorted(caches.items(), key=lambda kv: -kv[1][0]):
                print("  %-16s %8.2f MB / %8.1f MB" % (name, mb(used), mb(budget)))
            if total:
                print("  %-16s %8.1f MB / %8.1f MB" % ("total", mb(total[0]), mb(total[1])))
            if rss:
                print("  %-16s %8.1f MB (the caches %.0f %% of it)" % ("resident", mb(rss),
                                                                       100.0 * total[0] / rss if total else 0))
            if args.check:
                problems += cache_problems(caches, total)
        if args.check and samples and samples[-1][1] / 1024 > goal:
            problems.append("resident memory %.1f MB above the goal of %.0f MB" % (samples[-1][1] / 1024, goal))
    except RuntimeError:
        pass
    finally:
        if client is not None and client.poll() is None:
            client.kill()
            client.wait()
        if server is not None:
            server.kill()
            server.wait()
        if problems:
            print("client output (end):\n" + soak.read(out_path)[-2000:])
        if args.keep or problems:
            print("logs kept in %s" % folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)
    for p in problems:
        print("memreport problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
