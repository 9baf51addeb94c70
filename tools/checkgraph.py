#!/usr/bin/env python3
"""Checks the library graph of the client against the sources.

The build writes the graph it declares (library_graph.txt: "name folder dep,dep,..."
per library; test_graph.txt the same for the test programs). This check fails when
  - a source includes a header of a library its own library does not declare,
  - a library declares a project library that none of its sources includes,
  - the declared graph has a cycle,
  - a test includes a header outside the library it tests and what that one needs,
  - the README's picture of the graph differs from the declared one,
  - a folder under client/ holds sources but is no library (the programs' folder is
    checked as part of the application), or a file there is of no known kind,
  - a source breaks one of the code rules below (in the folders each rule enforces).

Usage: checkgraph.py SOURCE_DIR BUILD_DIR
"""
import os
import re
import sys

# Quoted and angle-bracket includes alike: a project header reached as <core/x.h> counts.
INCLUDE = re.compile(r'^\s*#\s*include\s+(["<])([^">]+)[">]', re.M)
# Every kind of source a folder may hold.
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inc", ".inl", ".ipp", ".tcc", ".ixx", ".cppm", ".c", ".cc",
                   ".cpp", ".cxx")
# Files a library folder may hold beside its sources.
OTHER_FILES = ("CMakeLists.txt",)
# Folders of program entry files: their includes are checked as the named library's.
PROGRAM_FOLDERS = {"app/programs": "zv_app"}


# The code rules: what a source may not say outside the folders allowed to say it. Each
# rule enforces the folders it lists ("*" is every folder of client/); a folder joins the
# list once its sources pass. A rule may read the tests too (trees). Comments and texts
# are not read.
class Rule:
    def __init__(self, name, what, allowed, enforced, matcher, allowed_files=(), trees=("client",)):
        self.name = name
        self.what = what                # what is wrong, for the message
        self.allowed = allowed          # folders (and their sub-folders) that may say it
        self.allowed_files = allowed_files
        self.enforced = enforced        # folders checked: exact folders, or "*"
        self.matcher = matcher          # code -> [(offset, text)] of each breach
        self.trees = trees              # the top folders read: client, tests

    def applies_to(self, folder, rel):
        if rel in self.allowed_files:
            return False
        if any(folder == a or folder.startswith(a + "/") for a in self.allowed):
            return False
        return "*" in self.enforced or folder in self.enforced


def regex_matcher(*patterns):
    compiled = [re.compile(p, re.M) for p in patterns]

    def match(code):
        return [(m.start(), m.group(0).strip()) for c in compiled for m in c.finditer(code)]
    return match


# The names a file declares as a cursor (CursorState or the game's Cursor), by value,
# reference or pointer.
CURSOR_DECLARATION = re.compile(r"\b(?:CursorState|Cursor)\s*(?:const\s*)?[&*]?\s*(?:const\s*)?(\w+)\s*[=;,)({]")
MODE_OPERATOR = r"(?:==|!=|<=|>=|<|>|=(?!=))"


def cursor_mode_numbers(code):
    """A cursor mode written as a number: a literal passed to SetMode or ToCursorMode,
    compared with or assigned to the mode of an object named as a cursor or declared as
    one."""
    names = {n for n in CURSOR_DECLARATION.findall(code)}
    object_name = r"(\w+)(?:\(\))?\s*(?:\.|->)\s*mode\b"
    found = []
    for m in re.finditer(r"\b(?:SetMode|ToCursorMode)\s*\(\s*-?\d+\s*[,)]", code):
        found.append((m.start(), m.group(0)))
    for m in re.finditer(object_name + r"\s*" + MODE_OPERATOR + r"\s*-?\d", code):
        if "cursor" in m.group(1).lower() or m.group(1) in names:
            found.append((m.start(), m.group(0)))
    for m in re.finditer(r"-?\b\d+\s*(?:==|!=)\s*(?:[\w.>()-]*(?:\.|->))?" + object_name, code):
        if "cursor" in m.group(1).lower() or m.group(1) in names:
            found.append((m.start(), m.group(0)))
    return found


def cursor_mode_sets(code):
    """A set of cursor modes listed by hand: one expression (up to the next ';', '{' or
    '}') that compares a mode with two or more different CursorMode values, through
    ==, !=, Is(...) or case labels falling into one branch. The predicates of
    ui/cursormode.h name such sets. An alias of CursorMode ("using M = CursorMode;")
    counts as the name."""
    names = ["CursorMode"] + re.findall(r"\busing\s+(\w+)\s*=\s*CursorMode\s*;", code)
    value = r"\b(?:%s)::(\w+)" % "|".join(names)
    test = re.compile(r"(?:==|!=)\s*%s|%s\s*(?:==|!=)|\bIs\s*\(\s*%s|\bcase\s+%s" % ((value,) * 4))
    found = []
    start = 0
    for end in re.finditer(r"[;{}]|$", code):
        chunk = code[start:end.start()]
        hits = list(test.finditer(chunk))
        if len({next(g for g in h.groups() if g) for h in hits}) >= 2:
            found.append((start + hits[0].start(), chunk[hits[0].start():hits[-1].end()]))
        start = end.end()
    return found


RULES = [
    Rule("extern", "an extern declaration outside core/globals.h (a process-wide object goes there, "
         "a constant table into its header as inline constexpr)",
         allowed=(), allowed_files=("client/core/globals.h",), enforced=("*",),
         matcher=regex_matcher(r"^[ \t]*extern\b[^;{]*")),
    Rule("SendCommandText", "SendCommandText or SendCommandLine outside client/commands (a line "
         "leaves through a verb of client/commands)",
         allowed=("commands",), enforced=("*",),
         matcher=regex_matcher(r"\bSendCommand(?:Text|Line)\b")),
    Rule("g_WinGame", "g_WinGame outside client/app, client/gamescreen and client/protocol (a window "
         "takes what it uses from its WindowContext)",
         allowed=("app", "gamescreen", "protocol"), allowed_files=("client/core/globals.h",),
         enforced=("*",),
         matcher=regex_matcher(r"\bg_WinGame\b")),
    Rule("cursor mode", "a cursor mode written as a number (name it with CursorMode)",
         allowed=(), enforced=("*",),
         matcher=cursor_mode_numbers, trees=("client", "tests")),
    Rule("cursor mode set", "a set of cursor modes listed by hand (name it with a predicate of ui/cursormode.h)",
         allowed=(), allowed_files=("client/ui/cursormode.h", "client/ui/cursorstate.cpp"), enforced=("*",),
         matcher=cursor_mode_sets),
]

# Comments, texts and character literals, blanked with their line breaks kept.
CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_only(text):
    return CODE_NOISE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def check_rules(source_dir, rules=None):
    """Every breach of the code rules under client/ (and tests/ for the rules that read
    it): "path:line: what (text)"."""
    rules = RULES if rules is None else rules
    errors = []
    for tree in ("client", "tests"):
        tree_rules = [r for r in rules if tree in r.trees]
        top = os.path.join(source_dir, tree)
        for root, dirs, files in os.walk(top):
            dirs.sort()
            folder = os.path.relpath(root, top)
            if folder == ".":
                continue
            folder = folder.replace(os.sep, "/")
            for n in sorted(files):
                if not n.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(root, n)
                rel = os.path.relpath(path, source_dir).replace(os.sep, "/")
                active = [r for r in tree_rules if r.applies_to(folder, rel)]
                if not active:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    code = code_only(f.read())
                for rule in active:
                    for offset, text in sorted(rule.matcher(code)):
                        line = code.count("\n", 0, offset) + 1
                        errors.append(f"{rel}:{line}: {rule.what}: {' '.join(text.split())}")
    return errors


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            name, folder = parts[0], parts[1]
            deps = [d for d in (parts[2].split(",") if len(parts) > 2 else []) if d]
            graph[name] = (folder, deps)
    return graph


def sources(folder):
    """The source files directly in folder (sub-folders are other libraries)."""
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)
                  if n.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(folder, n)))


def owner(include, folders):
    """The library whose folder holds the included header (longest folder first)."""
    directory = os.path.dirname(include)
    return folders.get(directory)


def find_cycle(graph):
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for d in graph[n][1]:
            if d not in graph:
                continue
            if state.get(d) == 1:
                return stack[stack.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def closure(graph, name):
    seen = set()
    pending = [name]
    while pending:
        n = pending.pop()
        if n in seen or n not in graph:
            continue
        seen.add(n)
        pending.extend(graph[n][1])
    return seen


def readme_graph(path):
    """The lines between the graph markers of the README: "name -> dep dep"."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"<!-- library graph -->\n```\n(.*?)```", text, re.S)
    if not m:
        return None
    graph = {}
    for line in m.group(1).splitlines():
        if "->" not in line:
            continue
        name, deps = line.split("->", 1)
        graph[name.strip()] = sorted(deps.split())
    return graph


def includes(path, folders, source_dir, errors):
    """(include, library) for each project include of the file; a quoted path that is in no
    library is reported (angle brackets may be a system header)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for form, include in INCLUDE.findall(text):
        lib = owner(include, folders)
        if lib is None:
            if form == '"' and "/" in include:
                errors.append(f"{os.path.relpath(path, source_dir)}: \"{include}\" is in no library")
            continue
        found.append((include, lib))
    return found


def check(source_dir, build_dir):
    errors = []
    graph = read_graph(os.path.join(build_dir, "library_graph.txt"))
    folders = {folder: name for name, (folder, _) in graph.items()}
    client = os.path.join(source_dir, "client")

    cycle = find_cycle(graph)
    if cycle:
        errors.append("cycle in the declared graph: " + " -> ".join(cycle))

    for name, (folder, deps) in sorted(graph.items()):
        used = set()
        for path in sources(os.path.join(client, folder)):
            for include, lib in includes(path, folders, source_dir, errors):
                if lib == name:
                    continue
                used.add(lib)
                if lib not in deps:
                    errors.append(f"{os.path.relpath(path, source_dir)}: includes \"{include}\" of {lib}, "
                                  f"which {name} does not declare")
        for d in deps:
            if d in graph and d not in used:
                errors.append(f"{name} declares {d} but includes none of its headers")

    for root, dirs, files in os.walk(client):
        dirs.sort()
        folder = os.path.relpath(root, client)
        if folder == ".":
            continue
        for n in sorted(files):
            if not n.endswith(SOURCE_SUFFIXES) and n not in OTHER_FILES:
                errors.append(f"client/{folder}/{n}: a file of no known kind in a library folder")
        if folder in folders or not any(n.endswith(SOURCE_SUFFIXES) for n in files):
            continue
        lib = PROGRAM_FOLDERS.get(folder)
        if lib is None or lib not in graph:
            errors.append(f"client/{folder}: holds sources but is no library of the graph")
            continue
        allowed = closure(graph, lib)
        for path in sources(root):
            for include, owner_lib in includes(path, folders, source_dir, errors):
                if owner_lib not in allowed:
                    errors.append(f"{os.path.relpath(path, source_dir)}: includes \"{include}\" of {owner_lib}, "
                                  f"outside what {lib} links")

    test_graph_path = os.path.join(build_dir, "test_graph.txt")
    if os.path.exists(test_graph_path):
        tests = read_graph(test_graph_path)
        tests_dir = os.path.join(source_dir, "tests")
        for name, (folder, deps) in sorted(tests.items()):
            allowed = set()
            for d in deps:
                allowed |= closure(graph, d)
            for path in sources(os.path.join(tests_dir, folder)):
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for _, include in INCLUDE.findall(text):
                    lib = owner(include, folders)
                    if lib is not None and lib not in allowed:
                        errors.append(f"{os.path.relpath(path, source_dir)}: includes \"{include}\" of {lib}, "
                                      f"outside what {name} links")

    errors.extend(check_rules(source_dir))

    pictured = readme_graph(os.path.join(source_dir, "README.md"))
    declared = {n: sorted(d for d in deps if d in graph) for n, (_, deps) in graph.items()}
    if pictured is None:
        errors.append("README.md: no library graph block")
    elif pictured != declared:
        for n in sorted(set(pictured) | set(declared)):
            if pictured.get(n) != declared.get(n):
                errors.append(f"README.md: {n} -> {' '.join(pictured.get(n, []) or ['?'])}, "
                              f"declared -> {' '.join(declared.get(n, []) or ['?'])}")
    return errors


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    errors = check(sys.argv[1], sys.argv[2])
    for e in errors:
        print(e)
    if errors:
        print(f"checkgraph: {len(errors)} problem(s)")
        return 1
    print("checkgraph: the includes follow the declared graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
