#!/usr/bin/python3
"""Processor load of the running client: the share of a core it takes in the sample town,
standing still where nothing moves, or on the character selection screen, against the test
server's demo (login.script).

    tools/townload.py [--build DIR] [--program PATH] [--screen town|still|selection]
                      [--seconds 30] [--warmup 15] [--xvfb | --display :N]
                      [--cpu N] [--check [--share-goal 5] [--median-goal 1.7] | --against PATH [--pairs 3]]

The load: the client logs in as demo/demo123 (and enters with the first character for the
town and still), waits --warmup seconds, then its user and system time (/proc/PID/stat) is
read over --seconds of wall clock. The town is the demo world as login.script plays it: the
hero among the 100 persons of scene.script who walk, turn, speak, fight and fall (a dozen
of them over its minutes) under their names, with the party of six, the chat, the minimap
and the bars, at the game screen's 30 frames a second. With --xvfb it draws into a fresh
Xvfb display (the real window path, 1024 x 768 x 24), with --display into a running X
server; otherwise it runs headless, where the loop paces 200 frames a second and the share
means little. For still the first character's world entry
plays still.script in place of the demo world's files: the hero alone on a field map,
nothing moving in view.

Each of the client's threads' share over the same time is printed beside it (by the thread's
name and id), the largest first.

The client's frame time lines (ZV_PRINT_FRAME_TIME, a stretch of 5 s each) are printed too;
the game screen's median processor time a frame is the median of the medians of the
stretches that ended within the measured time. From the same lines, a frame's processor time
is split into the frame's work and the main thread's time between frames (the pacing
sleep and its wake, the input): on a virtual machine a wake from sleep is charged to the
thread too.

--cpu N keeps the client on processor N (its threads and what it starts): on a virtual
machine each processor's share of the host's load changes over the minutes, and a client
left to the scheduler takes whichever processor it lands on. Runs on one quiet processor
spread far less; the load average does not tell a busy processor from a quiet one.

--against runs a second client (a build from before a change, say) in turn with the first,
--pairs times each, the first and the second going first by turns, each run as above; then
it prints each one's figures and their medians: a before and after measured in one run,
with the machine's changes over the minutes shared out between the two.

The goal, for the town with --xvfb on a quiet machine: at most 5 % of a core and a median
of at most 1.7 ms of processor time a frame (the build before the crowd's and the town's
work, 09bb8f79, measured 8.8 % and 2.75 ms: the medians of four runs in turn with the
work's build on one quiet processor, --cpu 4 --against). --check
makes the run fail (exit code 1) when the share passes --share-goal or the median passes
--median-goal, and the load average is printed beside them: beside other work the figures
grow with the turns and the caches the other processes take, so a run on a busy machine
passes looser bounds (the test beside the others guards against a frame grown many times
over).
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the game folder and the login input)

STRETCH_SECONDS = 5
STRETCH_CPU = re.compile(r"frame time: [\d.]+ s, (\d+) frames, mean [\d.]+ ms \(cpu ([\d.]+) ms\)")
BETWEEN_CPU = re.compile(r"between frames cpu ([\d.]+) ms a frame")
SELECTION_INPUT = soak.LOGIN_INPUT.split(";3:click 310,200")[0]


def still_script(folder):
    """login.script with the first demo character's world entry ending after the bulletin
    in still.script."""
    with open(os.path.join(soak.SERVER, "login.script"), encoding="utf-8") as f:
        text = f.read()
    first = r'(match "LOGIN [^"]* demo [0-9A-F]+ 1":.*event bulletin) ;[^\n]*'
    text, count = re.subn(first, r"\1 ; play still.script", text)
    if count != 1:
        raise SystemExit("townload: login.script has no world entry of the first demo character")
    path = os.path.join(folder, "still-login.script")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def frame_time_lines(path):
    return [line for line in soak.read(path).splitlines() if line.startswith("frame time:")]


SHARE_LINE = re.compile(r"^\w+: ([\d.]+) % of a core over .* game screen median ([\d.]+|\?) ms")
SPLIT_LINE = re.compile(r"a frame: ([\d.]+) ms of processor time in the frame and ([\d.]+) ms between frames")


def frame_split(lines):
    """(work, between): a frame's processor time in the frame and the main thread's between
    frames (the pacing sleep's wake, the input), from the stretches' means weighted by their
    frames; None without such lines."""
    frames = work = between = 0.0
    for line in lines:
        m, b = STRETCH_CPU.search(line), BETWEEN_CPU.search(line)
        if m and b:
            n = int(m.group(1))
            frames += n
            work += n * float(m.group(2))
            between += n * float(b.group(1))
    if not frames or work + between <= 0:
        return None
    return work / frames, between / frames


def summary(runs):
    """The lines of --against's summary: runs maps a program to its runs' (share, game screen
    median, in the frame, between frames), None where a run gave none."""
    out = []
    for program, figures in runs.items():
        out.append(program)
        for k, name, form in ((0, "share of a core", "%.1f %%"), (1, "game screen median", "%.3f ms"),
                              (2, "in the frame", "%.3f ms"), (3, "between frames", "%.3f ms")):
            values = [f[k] for f in figures if f[k] is not None]
            if values:
                out.append("  %s: %s (median %s)" % (name, " / ".join(form % v for v in values),
                                                    form % statistics.median(values)))
    return out


def compare(args):
    """--against: the two programs' runs in turn, then each one's figures and medians."""
    programs = [os.path.abspath(args.program or os.path.join(args.build, "zvmain")), os.path.abspath(args.against)]
    base = [sys.executable, os.path.abspath(__file__), "--build", args.build, "--screen", args.screen,
            "--seconds", str(args.seconds), "--warmup", str(args.warmup)]
    base += ["--xvfb"] if args.xvfb else ["--display", args.display] if args.display else []
    base += ["--cpu", str(args.cpu)] if args.cpu is not None else []
    runs = {p: [] for p in programs}
    for i in range(args.pairs):
        for program in programs if i % 2 == 0 else reversed(programs):
            out = subprocess.run(base + ["--program", program], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT).stdout.decode(errors="replace")
            share, split = SHARE_LINE.search(out), SPLIT_LINE.search(out)
            if share is None:
                print("townload: a run of %s gave no figures:\n%s" % (program, out))
                return 1
            print("%s: %s" % (program, out.splitlines()[0] if out else ""))
            runs[program].append((float(share.group(1)),
                                  float(share.group(2)) if share.group(2) != "?" else None,
                                  float(split.group(1)) if split else None, float(split.group(2)) if split else None))
    for line in summary(runs):
        print(line)
    return 0


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def thread_ticks(pid):
    """Each thread's user and system ticks, by the thread's name and id."""
    ticks = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                head, rest = f.read().rsplit(")", 1)
            fields = rest.split()
            ticks["%s/%s" % (head.split("(", 1)[1], tid)] = int(fields[11]) + int(fields[12])
        except OSError:
            pass  # the thread ended
    return ticks


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(soak.ROOT, "build"))
    parser.add_argument("--program")
    parser.add_argument("--screen", choices=["town", "still", "selection"], default="town")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--warmup", type=float, default=15)
    parser.add_argument("--xvfb", action="store_true")
    parser.add_argument("--display", help="an X display already running (e.g. :74)")
    parser.add_argument("--cpu", type=int, help="the processor the client is kept on")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--share-goal", type=float, default=5.0, help="%% of a core (--check)")
    parser.add_argument("--median-goal", type=float, default=1.7,
                        help="ms of processor time of the game screen's median frame (--check)")
    parser.add_argument("--against", metavar="PATH", help="a second client, run in turn with the first")
    parser.add_argument("--pairs", type=int, default=3, help="runs of each client (--against)")
    args = parser.parse_args()
    if args.cpu is not None and args.cpu not in os.sched_getaffinity(0):
        parser.error("--cpu %d: no such processor here" % args.cpu)
    if args.against:
        if args.check or args.pairs < 1:
            parser.error("--against takes no --check, and --pairs of at least 1")
        return compare(args)
    # The client runs in the game's folder.
    program = os.path.abspath(args.program or os.path.join(args.build, "zvmain"))
    folder = tempfile.mkdtemp(prefix="zvload-")
    procs = []
    try:
        for name in os.listdir(soak.SERVER):
            if name.endswith(".script"):
                shutil.copy(os.path.join(soak.SERVER, name), folder)
        script = still_script(folder) if args.screen == "still" else os.path.join(folder, "login.script")
        server = subprocess.Popen(["/usr/bin/python3", os.path.join(soak.SERVER, "zvserver.py"), "--port", "0",
                                   "--script", script, "--log",
                                   os.path.join(folder, "server.log")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=folder)
        procs.append(server)
        m = re.match(r"listening [\d.]+:(\d+)", server.stdout.readline().decode())
        if not m:
            print("townload: the server did not start")
            return 2
        game = soak.write_game(folder, args.build, int(m.group(1)))
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZV_")}
        env.update({"SDL_AUDIODRIVER": "dummy", "ZV_PRINT_FRAME_TIME": str(STRETCH_SECONDS),
                    "ZV_INPUT_AT_START": SELECTION_INPUT if args.screen == "selection" else soak.LOGIN_INPUT})
        if args.xvfb:
            display = ":%d" % (90 + os.getpid() % 100)
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(xvfb)
            time.sleep(1.5)
            env.update({"DISPLAY": display, "SDL_VIDEODRIVER": "x11"})
        elif args.display:
            env.update({"DISPLAY": args.display, "SDL_VIDEODRIVER": "x11"})
        else:
            env.update({"SDL_VIDEODRIVER": "dummy", "ZV_HEADLESS": "1"})
        out_path = os.path.join(folder, "client.txt")
        with open(out_path, "wb") as out:
            pin = (lambda: os.sched_setaffinity(0, {args.cpu})) if args.cpu is not None else None
            client = subprocess.Popen([program], cwd=game, env=env, stdout=out, stderr=subprocess.STDOUT,
                                      preexec_fn=pin)
        procs.append(client)
        time.sleep(args.warmup)
        if client.poll() is not None:
            print("townload: the client ended early:\n" + soak.read(out_path))
            return 1
        hz = os.sysconf("SC_CLK_TCK")
        before = len(frame_time_lines(out_path))
        t0, c0, th0 = time.time(), cpu_ticks(client.pid), thread_ticks(client.pid)
        time.sleep(args.seconds)
        t1, c1, th1 = time.time(), cpu_ticks(client.pid), thread_ticks(client.pid)
        share = (c1 - c0) / hz / (t1 - t0) * 100
        with open("/proc/loadavg") as f:
            load = f.read().split()[:3]
        lines = frame_time_lines(out_path)[before:]
        medians = [float(m.group(3)) for m in (soak.MEDIAN_LINE.search(line) for line in lines) if m]
        median = statistics.median(medians) if medians else None
        print("%s: %.1f %% of a core over %.0f s, game screen median %s ms of processor time a frame "
              "(load average %s, %d cores)" % (args.screen, share, t1 - t0,
                                               "%.2f" % median if median is not None else "?", " ".join(load),
                                               os.cpu_count() or 0))
        threads = sorted(((th1[k] - th0.get(k, 0), k) for k in th1), reverse=True)
        print("  threads: " + ", ".join("%s %.2f %%" % (k, t / hz / (t1 - t0) * 100) for t, k in threads if t > 0))
        split = frame_split(lines)
        if split is not None:
            work, between = split
            print("  a frame: %.3f ms of processor time in the frame and %.3f ms between frames (%.0f %% of the "
                  "main thread's)" % (work, between, 100 * between / (work + between)))
        for line in lines:
            print("  " + line.strip())
        if not args.check:
            return 0
        faults = []
        if share > args.share_goal:
            faults.append("%.1f %% of a core, more than %.1f %%" % (share, args.share_goal))
        if args.screen != "selection" and (median is None or median > args.median_goal):
            faults.append("game screen median %s ms, more than %.2f ms" %
                          ("%.2f" % median if median is not None else "unknown", args.median_goal))
        for fault in faults:
            print("townload: " + fault)
        return 1 if faults else 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
