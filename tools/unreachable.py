#!/usr/bin/env python3
"""Checks the client's sources for code that can never run.

Reads BUILD_DIR/compile_commands.json and passes every source of client/ through
clang++ -fsyntax-only -Wunreachable-code with the build's include paths, definitions and
language standard (GCC-only options such as -fexec-charset=GBK are left out: the check
reads the code, not its bytes). Fails on any such report or when a source does not parse.

Usage: unreachable.py SOURCE_DIR BUILD_DIR [JOBS]   (JOBS: parallel runs, the processor count if not given)
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# The options of the build command that matter for parsing; the others (optimisation,
# warnings, sanitizers, output) are dropped.
KEPT_PREFIXES = ("-I", "-D", "-std=", "-isystem", "-include", "-finput-charset=", "-pthread")
TAKES_VALUE = {"-isystem", "-include", "-I", "-D"}
CHECK = ["-fsyntax-only", "-Wno-everything", "-Wunreachable-code", "-Werror=unreachable-code"]
# A C++ standard header (no suffix) included by a source.
STD_INCLUDE = re.compile(r'^\s*#\s*include\s+<([a-z_]+)>', re.M)


def standard_headers(sources):
    names = set()
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as f:
            names.update(STD_INCLUDE.findall(f.read()))
    return sorted(names)


def build_pch(clang, options, headers, folder):
    """Parsing the standard library is most of each source's time: it is parsed once."""
    header = os.path.join(folder, "std.h")
    with open(header, "w", encoding="utf-8") as f:
        f.writelines(f"#include <{n}>\n" for n in headers)
    pch = header + ".pch"
    done = subprocess.run([clang, "-x", "c++-header"] + options + [header, "-o", pch],
                          capture_output=True, text=True, errors="replace")
    return pch if done.returncode == 0 else None


def clang_options(command):
    words = shlex.split(command)[1:]
    kept = []
    i = 0
    while i < len(words):
        w = words[i]
        if w in TAKES_VALUE and i + 1 < len(words):
            kept += [w, words[i + 1]]
            i += 2
            continue
        if w.startswith(KEPT_PREFIXES):
            kept.append(w)
        i += 1
    return kept


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    source_dir, build_dir = (os.path.realpath(p) for p in sys.argv[1:3])
    workers = int(sys.argv[3]) if len(sys.argv) == 4 else (os.cpu_count() or 2)
    clang = shutil.which("clang++") or shutil.which("clang++-14")
    if clang is None:
        print("unreachable: clang++ is not installed")
        return 1
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    client = os.path.join(source_dir, "client") + os.sep
    by_options = {}
    for e in entries:
        source = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if source.startswith(client) and source.endswith(".cpp"):
            command = e.get("command") or shlex.join(e["arguments"])
            by_options.setdefault(tuple(clang_options(command)), []).append(source)
    if not by_options:
        print("unreachable: no client sources in the compile commands")
        return 1
    scratch = tempfile.TemporaryDirectory(prefix="zv-unreachable-")
    jobs = []
    for n, (options, sources) in enumerate(sorted(by_options.items())):
        folder = os.path.join(scratch.name, str(n))
        os.mkdir(folder)
        pch = build_pch(clang, list(options), standard_headers(sources), folder)
        prefix = ["-include-pch", pch] if pch else []
        jobs += [(s, [clang] + list(options) + prefix + CHECK + [s]) for s in sources]

    def run(job):
        source, args = job
        done = subprocess.run(args, cwd=source_dir, capture_output=True, text=True, errors="replace")
        return source, done.returncode, done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for source, code, report in pool.map(run, sorted(jobs)):
            if code != 0 or report.strip():
                failed += 1
                sys.stdout.write(report)
    scratch.cleanup()
    if failed:
        print(f"unreachable: {failed} of {len(jobs)} sources report code that never runs")
        return 1
    print(f"unreachable: {len(jobs)} sources, no code that never runs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
