#!/usr/bin/python3
"""Soak run: the real client, headless, in the demo world while the test server floods it.

    tools/soak.py [--build DIR] [--program zvmain] [--seconds 300] [--warmup 20]
                  [--sample 10] [--check] [--sanitized] [--keep] [--reference]
                  [--shot FRAMES:FILE]

The test server (tools/server/zvserver.py) runs login.script with "play soak.script" added
to its world entry: the demo scene and the other played files, then the soak command
(thousands of persons placed, walking, fighting, dying and leaving, chat lines, bag
items). The client logs in as demo/demo123 and enters with the first character. After the
warm-up the client's resident memory (VmRSS of /proc/PID/status) is sampled every
--sample seconds; at the end it gets SIGTERM and must exit with code 0. The client prints
its frames' work time (ZV_PRINT_FRAME_TIME). The report gives the memory at the start and
the end of the measured time, the frame time of the first and the last stretch and of
the whole run, and the server's totals.

With --check the run fails (exit code 1) when the client did not exit cleanly, the soak
did not run, or, unless --sanitized (the figures of a sanitizer build mean little), the
memory grew by more than --rss-growth MB, the run's longest frame passed --longest-goal
(50 ms) of processor time or --longest-wall-goal (50 ms) of wall clock, or the game screen's
median frame passed --median-goal (6 ms) of processor time. The processor time bounds the
main thread's own work; the wall clock bounds what a player waits, a frame blocked on the
disk, a lock or the present included. The goals are for a quiet machine: on a shared one the
wall clock adds the time other processes held the cores, so a run beside other work passes
looser bounds. With --reference the whole frame of bench_frame (400 persons) is
measured right after the soak, so that the soak's frame reads against it on the same
machine and load: the processor time of both, the benchmark's median frame against the
soak's median game frame.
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER = os.path.join(ROOT, "tools", "server")

# Log in on the login window, enter with the first character and close the server's
# bulletin with a right click (as the end-to-end tests do).
LOGIN_INPUT = ("5:key 13;wait login;3:click 448,266;4:key 27;5:chars demo;6:key 9;7:chars demo123;"
               "8:key 13;wait selection;3:click 310,200;10:key 13;wait game;wait shown OnLineMsgWnd;rclick 310,200")


def soak_script(folder, social=0, phase=0):
    """The login flow with the soak played after the world entry's own files; the played
    files lie beside it. With social, the soak adds that many rounds a tick of the trade and
    social windows' records, taking turns with plain stretches of phase ms when phase is set."""
    for name in os.listdir(SERVER):
        if name.endswith(".script"):
            shutil.copy(os.path.join(SERVER, name), folder)
    if social > 0:
        path = os.path.join(folder, "soak.script")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text, count = re.subn(r"^soak 0$", "soak 0 social=%d phase=%d" % (social, phase), text, flags=re.M)
        if count != 1:
            raise SystemExit("soak: soak.script has no line \"soak 0\"")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(SERVER, "login.script"), encoding="utf-8") as f:
        text = f.read()
    text, count = re.subn(r"(; event entered ;)", r"\1 play soak.script ;", text)
    if count == 0:
        raise SystemExit("soak: login.script has no world entry (\"; event entered ;\")")
    path = os.path.join(folder, "soak-login.script")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def write_game(folder, build, port):
    game = os.path.join(folder, "game")
    shutil.copytree(os.path.join(build, "game"), game)
    with open(os.path.join(game, "server.lst"), "wb") as f:
        f.write(b"[SOAK]\r\n127.0.0.1\r\nLocal 127.0.0.1 %d 0 1\r\n[END]\r\n" % port)
    with open(os.path.join(game, "kq.ini"), "wb") as f:
        f.write(b"[LOGIN]\r\nNoUpdate=1\r\nWriteLog=0\r\nRecord=0\r\nHost=127.0.0.1\r\nPort=%d\r\n"
                b"[CHS]\r\nLOCAL=1\r\n" % port)
    return game


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def wait_for(predicate, seconds, step=0.2):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


FRAME_LINE = re.compile(r"frame time(?: at exit)?: (?:(\d+) s, )?(\d+) frames, mean ([\d.]+) ms \(cpu ([\d.]+) ms\), "
                        r"longest ([\d.]+) ms; game screen (\d+) frames, mean ([\d.]+) ms \(cpu ([\d.]+) ms\), "
                        r"longest ([\d.]+) ms")
MEDIAN_LINE = re.compile(r"median ([\d.]+) ms, game screen median ([\d.]+) ms \(cpu ([\d.]+) ms\)")
CPU_LONGEST = re.compile(r"longest cpu ([\d.]+) ms \(([^)]*)\)")


def frame_lines(output):
    """(stretch lines, exit line) as dicts of the client's frame time figures."""
    stretches, at_exit = [], None
    for line in output.splitlines():
        m = FRAME_LINE.search(line)
        if not m:
            continue
        figures = {"frames": int(m.group(2)), "mean": float(m.group(3)), "cpu": float(m.group(4)),
                   "longest": float(m.group(5)), "game_frames": int(m.group(6)), "game_mean": float(m.group(7)),
                   "game_cpu": float(m.group(8)), "game_longest": float(m.group(9))}
        med = MEDIAN_LINE.search(line)
        if med:
            figures.update({"median": float(med.group(1)), "game_median": float(med.group(2)),
                            "game_cpu_median": float(med.group(3))})
        cpu = CPU_LONGEST.search(line)
        if cpu:
            figures.update({"cpu_longest": float(cpu.group(1)), "cpu_longest_phases": cpu.group(2)})
        if "at exit" in line:
            at_exit = figures
        else:
            stretches.append(figures)
    return stretches, at_exit


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--program", default="zvmain")
    parser.add_argument("--seconds", type=float, default=300, help="measured time after the warm-up")
    parser.add_argument("--warmup", type=float, default=20, help="seconds of soak before the first sample")
    parser.add_argument("--sample", type=float, default=10, help="seconds between memory samples")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--sanitized", action="store_true")
    parser.add_argument("--rss-growth", type=float, default=12.0, help="MB the memory may grow (--check)")
    parser.add_argument("--longest-goal", type=float, default=50.0,
                        help="ms of processor time of the run's longest frame (--check)")
    parser.add_argument("--longest-wall-goal", type=float, default=50.0,
                        help="ms of wall clock of the run's longest frame (--check; for a quiet machine)")
    parser.add_argument("--median-goal", type=float, default=6.0,
                        help="ms of processor time of the game screen's median frame (--check)")
    parser.add_argument("--reference", action="store_true",
                        help="also measure bench_frame's whole frame of 400 persons now, on the same machine")
    parser.add_argument("--social", type=int, default=0,
                        help="rounds a tick of chat on every channel, mail, friend status, party, tribe, stall "
                             "and mall records")
    parser.add_argument("--phase", type=int, default=10000,
                        help="with --social: ms of each stretch, plain and social taking turns (0: social always)")
    parser.add_argument("--keep", action="store_true", help="keep the folder with the logs")
    parser.add_argument("--shot", help="a BMP of the world this many frames into the game: FRAMES:FILE")
    args = parser.parse_args()

    program = os.path.join(args.build, args.program)
    if not os.access(program, os.X_OK) or not os.path.isdir(os.path.join(args.build, "game")):
        print("soak: no %s or no sample game in %s" % (program, args.build))
        return 2
    folder = tempfile.mkdtemp(prefix="zvsoak-")
    server_log = os.path.join(folder, "server.log")
    client_out = os.path.join(folder, "client.txt")
    server = client = None
    problems = []
    try:
        server = subprocess.Popen(["/usr/bin/python3", os.path.join(SERVER, "zvserver.py"), "--port", "0",
                                   "--script", soak_script(folder, args.social, args.phase), "--log", server_log],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=folder)
        first = server.stdout.readline().decode()
        m = re.match(r"listening [\d.]+:(\d+)", first)
        if not m:
            print("soak: the server did not start: %r" % first)
            return 2
        game = write_game(folder, args.build, int(m.group(1)))
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZV_")}
        env.update({"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "ZV_HEADLESS": "1",
                    "ZV_INPUT_AT_START": LOGIN_INPUT + (";%s:shot %s" % tuple(args.shot.split(":", 1)) if args.shot else ""),
                    "ZV_PRINT_FRAME_TIME": str(int(args.sample))})
        with open(client_out, "wb") as out:
            client = subprocess.Popen([program], cwd=game, env=env, stdout=out, stderr=subprocess.STDOUT)
        started = time.time()
        if not wait_for(lambda: "E soak started" in read(server_log) or client.poll() is not None, 60):
            problems.append("the soak did not start within 60 s")
            raise RuntimeError
        if client.poll() is not None:
            problems.append("the client ended before the soak")
            raise RuntimeError
        entered = time.time() - started
        time.sleep(args.warmup)
        samples = []
        measure_start = time.time()
        while client.poll() is None:
            samples.append((time.time() - measure_start, rss_kb(client.pid)))
            if time.time() - measure_start >= args.seconds:
                break
            time.sleep(min(args.sample, max(0.0, measure_start + args.seconds - time.time())))
        if client.poll() is not None:
            problems.append("the client ended during the soak (code %s)" % client.returncode)
            raise RuntimeError
        signalled = time.time()
        client.send_signal(signal.SIGTERM)
        try:
            code = client.wait(timeout=20)
        except subprocess.TimeoutExpired:
            client.kill()
            code = client.wait()
            problems.append("the client did not end within 20 s of SIGTERM")
        exit_seconds = time.time() - signalled
        if code != 0:
            problems.append("exit code %d after SIGTERM" % code)

        output = read(client_out)
        stretches, at_exit = frame_lines(output)
        totals = re.findall(r"E soak (?:ended|\d+ s): (.*)", read(server_log))
        rss = [kb for _, kb in samples if kb is not None]
        print("soak: %s, %.0f s measured after %.0f s of warm-up (entered the world %.1f s after the start)"
              % (args.program, samples[-1][0] if samples else 0, args.warmup, entered))
        if rss:
            print("memory (VmRSS): start %.1f MB, end %.1f MB, lowest %.1f MB, highest %.1f MB, growth %+.1f MB"
                  % (rss[0] / 1024, rss[-1] / 1024, min(rss) / 1024, max(rss) / 1024, (rss[-1] - rss[0]) / 1024))
            print("samples (s: MB): " + ", ".join("%.0f: %.1f" % (t, kb / 1024) for t, kb in samples if kb))
        game_stretches = [s for s in stretches if s["game_frames"] > 0]
        if game_stretches:
            first_s, last_s = game_stretches[0], game_stretches[-1]
            print("frame time (game screen, work per frame): first stretch mean %.3f ms (cpu %.3f ms, longest %.3f), "
                  "last stretch mean %.3f ms (cpu %.3f ms, longest %.3f)"
                  % (first_s["game_mean"], first_s["game_cpu"], first_s["game_longest"], last_s["game_mean"],
                     last_s["game_cpu"], last_s["game_longest"]))
        if game_stretches:
            print("game frame by stretch (cpu ms): " + ", ".join("%.1f" % s["game_cpu"] for s in game_stretches))
            print("longest frame by stretch (cpu ms): "
                  + ", ".join("%.1f" % s.get("cpu_longest", 0) for s in game_stretches))
            print("median game frame by stretch (cpu ms): "
                  + ", ".join("%.2f" % s.get("game_cpu_median", 0) for s in game_stretches))
        if at_exit:
            print("frame time of the run: %d frames, mean %.3f ms (cpu %.3f ms), longest %.3f ms; game screen %d "
                  "frames, mean %.3f ms (cpu %.3f ms), longest %.3f ms"
                  % (at_exit["frames"], at_exit["mean"], at_exit["cpu"], at_exit["longest"], at_exit["game_frames"],
                     at_exit["game_mean"], at_exit["game_cpu"], at_exit["game_longest"]))
            if "game_median" in at_exit:
                print("median frame of the run: %.3f ms; game screen %.3f ms (cpu %.3f ms)"
                      % (at_exit["median"], at_exit["game_median"], at_exit["game_cpu_median"]))
            if "cpu_longest" in at_exit:
                print("longest frame in processor time: %.3f ms (%s)" % (at_exit["cpu_longest"],
                                                                         at_exit["cpu_longest_phases"]))
        else:
            problems.append("the client printed no frame time at exit")
        print("server: %s" % (totals[-1] if totals else "no soak totals"))
        stretch = dict((k, int(v)) for k, v in re.findall(r"(plain_records|plain_ms|social_records|social_ms)=(\d+)",
                                                         totals[-1] if totals else ""))
        if args.social > 0 and stretch:
            rate = lambda kind: stretch[kind + "_records"] * 1000.0 / max(stretch[kind + "_ms"], 1)
            print("records per second: plain stretches %.0f (%d in %.1f s), with the social records %.0f (%d in %.1f s)"
                  % (rate("plain"), stretch["plain_records"], stretch["plain_ms"] / 1000.0, rate("social"),
                     stretch["social_records"], stretch["social_ms"] / 1000.0))
            if stretch["social_records"] == 0:
                problems.append("the soak sent no social records")
        print("SIGTERM: exit code %d after %.2f s" % (code, exit_seconds))
        if not totals or not re.search(r"placed=[1-9]", totals[-1]):
            problems.append("the server placed no persons")
        if args.check and not args.sanitized:
            if len(rss) >= 2 and (rss[-1] - rss[0]) / 1024 > args.rss_growth:
                problems.append("memory grew by %.1f MB (limit %.1f)" % ((rss[-1] - rss[0]) / 1024, args.rss_growth))
            if at_exit and ("cpu_longest" not in at_exit or "game_cpu_median" not in at_exit):
                problems.append("the client's frame time at exit has no longest or median processor time")
            elif at_exit:
                if at_exit["cpu_longest"] > args.longest_goal:
                    problems.append("longest frame %.3f ms of processor time above the goal of %.1f ms"
                                    % (at_exit["cpu_longest"], args.longest_goal))
                if at_exit["longest"] > args.longest_wall_goal:
                    problems.append("longest frame %.3f ms of wall clock above the goal of %.1f ms"
                                    % (at_exit["longest"], args.longest_wall_goal))
                if at_exit["game_cpu_median"] > args.median_goal:
                    problems.append("median game frame %.3f ms of processor time above the goal of %.1f ms"
                                    % (at_exit["game_cpu_median"], args.median_goal))
        if args.reference:
            bench = os.path.join(args.build, "bench", "bench_frame")
            run = subprocess.run([bench, "--benchmark_filter=WholeFrame/400", "--benchmark_repetitions=3",
                                  "--benchmark_report_aggregates_only=true"], capture_output=True, text=True,
                                 cwd=args.build, timeout=600)
            # Processor time on both sides: the benchmark's median frame and the soak's.
            m = re.search(r"WholeFrame/400_median.*?\bcpu_ms=([\d.]+)", run.stdout)
            if m and at_exit and "game_cpu_median" in at_exit:
                ms = float(m.group(1))
                print("reference: bench_frame's whole frame of 400 persons %.3f ms of processor time (median) now; "
                      "the soak's median game frame %.2f times it (processor time)" % (ms, at_exit["game_cpu_median"] / ms))
            else:
                print("reference: bench_frame gave no figure (%s)" % bench)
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
            print("client output (end):\n" + read(client_out)[-3000:])
            print("server log (end):\n" + read(server_log)[-3000:])
        if args.keep or problems:
            print("logs kept in %s" % folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)
    for p in problems:
        print("soak problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
