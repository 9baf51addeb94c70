"""The graph check's code rules on small source trees: each rule reports the file, the
line and what is wrong where it is enforced, and stays quiet where the code may say it,
in folders it does not enforce yet, and in comments and texts."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checkgraph  # noqa: E402


class Tree:
    """A source tree under a temporary folder: client/<folder>/<file> and a build folder
    whose declared graph holds one library per folder, none depending on another."""

    def __init__(self, root):
        self.root = root
        self.build = os.path.join(root, "build")
        os.makedirs(self.build)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def declare(self, *folders):
        names = {f: "zv_" + f.replace("/", "_") for f in folders}
        with open(os.path.join(self.build, "library_graph.txt"), "w", encoding="utf-8") as f:
            for folder, name in names.items():
                f.write(f"{name} {folder} \n")
        graph = "".join(f"{name} ->\n" for name in names.values())
        self.write("README.md", f"# x\n<!-- library graph -->\n```\n{graph}```\n")


def rule(name):
    return next(r for r in checkgraph.RULES if r.name == name)


class CodeRulesTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.tree = Tree(self.temp.name)

    def tearDown(self):
        self.temp.cleanup()

    def breaches(self, *rules):
        return checkgraph.check_rules(self.tree.root, list(rules) or None)

    def test_extern_is_refused_everywhere_but_the_globals_header(self):
        self.tree.write("client/core/globals.h", "extern int g_Counter;\n")
        self.tree.write("client/world/table.h", "#pragma once\n\nextern const int kTable[4];\n")
        self.tree.write("client/wnd/trade/x.cpp", "  extern char** environ;\n")
        self.assertEqual(self.breaches(rule("extern")), [
            "client/wnd/trade/x.cpp:1: " + rule("extern").what + ": extern char** environ",
            "client/world/table.h:3: " + rule("extern").what + ": extern const int kTable[4]",
        ])

    def test_comments_and_texts_are_not_code(self):
        self.tree.write("client/ui/a.cpp",
                        "// extern int x;\n/* g_WinGame\n SetMode(3) */\n"
                        "const char* t = \"extern g_WinGame SendCommandText\";\nchar c = '\"';\n"
                        "int after = 1;  // SendCommandText\n")
        self.assertEqual(self.breaches(), [])

    def test_a_line_number_survives_a_blanked_comment(self):
        self.tree.write("client/ui/a.cpp", "/* one\ntwo\nthree */\nvoid F() { g_WinGame->Draw(); }\n")
        self.assertEqual(self.breaches(rule("g_WinGame")),
                         ["client/ui/a.cpp:4: " + rule("g_WinGame").what + ": g_WinGame"])

    def test_each_rule_stays_quiet_where_the_code_may_say_it(self):
        self.tree.write("client/commands/send.cpp", "void Say() { SendCommandText(\"say\"); }\n")
        self.tree.write("client/core/globals.h", "class WinGame;\nextern WinGame* g_WinGame;\n")
        for folder in ("app", "gamescreen", "protocol", "app/programs"):
            self.tree.write(f"client/{folder}/x.cpp", "void F() { g_WinGame->Frame(); }\n")
        self.assertEqual(self.breaches(), [])

    def test_each_rule_reports_where_it_is_enforced(self):
        self.tree.write("client/wnd/x.cpp", "void F() { SendCommandText(line); }\n")
        self.tree.write("client/ui/y.cpp", "int M() { return g_WinGame != nullptr; }\n")
        self.tree.write("client/game/w.cpp", "WinGame* g_WinGame = nullptr;\n")
        self.tree.write("client/world/z.cpp", "void G(CursorState& c) { c.SetMode(16); }\n")
        self.tree.write("client/wnd/social/v.cpp", "void F() { SendCommandLine(text, n); }\n")
        self.assertEqual(self.breaches(), [
            "client/game/w.cpp:1: " + rule("g_WinGame").what + ": g_WinGame",
            "client/ui/y.cpp:1: " + rule("g_WinGame").what + ": g_WinGame",
            "client/wnd/x.cpp:1: " + rule("SendCommandText").what + ": SendCommandText",
            "client/wnd/social/v.cpp:1: " + rule("SendCommandText").what + ": SendCommandLine",
            "client/world/z.cpp:1: " + rule("cursor mode").what + ": SetMode(16)",
        ])

    def test_the_tests_are_read_for_cursor_mode_numbers_only(self):
        self.tree.write("tests/game/x_test.cpp", "TEST(A, B) { cursor.SetMode(16); g_WinGame->Draw(); }\n")
        self.tree.write("tests/support/y.h", "extern int g_Seen;\n")
        self.assertEqual(self.breaches(), [
            "tests/game/x_test.cpp:1: " + rule("cursor mode").what + ": SetMode(16)",
        ])

    def test_a_folder_off_the_list_is_not_checked_until_it_joins(self):
        self.tree.write("client/wnd/social/x.cpp", "void F() { SendCommandText(line); }\n")
        self.tree.write("client/wnd/y.cpp", "void F() { SendCommandText(line); }\n")
        narrow = checkgraph.Rule("SendCommandText", "no", allowed=("commands",), enforced=("wnd",),
                                 matcher=rule("SendCommandText").matcher)
        self.assertEqual(self.breaches(narrow), ["client/wnd/y.cpp:1: no: SendCommandText"])
        wide = checkgraph.Rule("SendCommandText", "no", allowed=("commands",), enforced=("wnd", "wnd/social"),
                               matcher=rule("SendCommandText").matcher)
        self.assertEqual(len(self.breaches(wide)), 2)

    def test_cursor_modes_written_as_numbers(self):
        cases = [
            ("c.SetMode(0);", True),
            ("cursor->SetMode(69, command);", True),
            ("CursorMode m = ToCursorMode(16);", True),
            ("if (cursor.mode == 16) {}", True),
            ("if (g_GameScreenParts.cursor.mode != 2) {}", True),
            ("Cursor()->mode = 3;", True),
            ("if (16 == cursor->mode) {}", True),
            ("void F(const CursorState& c) { if (c.mode == 34) {} }", True),
            ("const Cursor& c = game.cursor; bool b = c.mode >= 41;", True),
            ("c.SetMode(CursorMode::kNormal);", False),
            ("if (cursor.Is(CursorMode::kTrade)) {}", False),
            ("if (cursor.mode == kRepairHover) {}", False),
            ("n.mode = 1; if (effect.mode == 2) {}", False),
            ("lottery.SetMode(first);", False),
            ("c.SetMode(ToInt(CursorMode::kGive) + offset);", False),
        ]
        for code, breaks in cases:
            with self.subTest(code=code):
                found = checkgraph.cursor_mode_numbers(checkgraph.code_only(code))
                self.assertEqual(bool(found), breaks, found)

    def test_cursor_mode_sets_listed_by_hand(self):
        cases = [
            ("if (cursor.Is(CursorMode::kLinkHand) || cursor.Is(CursorMode::kLinkHandStart)) {}", True),
            ("bool b = mode == CursorMode::kDragSkill || mode == CursorMode::kDragThirdSkill;", True),
            ("bool b = !c.Is(CursorMode::kNormal) && CursorMode::kWalkMarker != c.Mode();", True),
            ("switch (m) {\ncase CursorMode::kGive:\ncase CursorMode::kTrade:\n    F();\n}", True),
            ("using M = CursorMode;\nbool b = mode == M::kTalk || mode == M::kTalkStart;", True),
            ("if (cursor.Is(CursorMode::kCarryItem)) {}", False),
            ("bool b = mode == CursorMode::kCarryItem || IsDraggingHotkeySlot(mode);", False),
            ("if (before != CursorMode::kCarryStorage || cursor.Is(CursorMode::kCarryStorage)) {}", False),
            ("switch (m) {\ncase CursorMode::kGive: F(); break;\ncase CursorMode::kTrade: G(); break;\n}", False),
            ("c.SetMode(c.Is(CursorMode::kInvite) ? CursorMode::kInviteEnd : CursorMode::kInviteStart);", False),
            ("Draw(CursorMode::kNormal, CursorMode::kWalkMarker);", False),
        ]
        for code, breaks in cases:
            with self.subTest(code=code):
                found = checkgraph.cursor_mode_sets(checkgraph.code_only(code))
                self.assertEqual(bool(found), breaks, found)

    def test_the_cursor_files_may_list_modes(self):
        text = "bool F(CursorMode m) { return m == CursorMode::kGive || m == CursorMode::kTrade; }\n"
        self.tree.write("client/ui/cursormode.h", text)
        self.tree.write("client/game/cursor.cpp", text)
        self.assertEqual(self.breaches(rule("cursor mode set")), [
            "client/game/cursor.cpp:1: " + rule("cursor mode set").what +
            ": == CursorMode::kGive || m == CursorMode::kTrade",
        ])


class WholeCheckTest(unittest.TestCase):
    def test_the_check_fails_with_the_breach_and_passes_without_it(self):
        with tempfile.TemporaryDirectory() as root:
            tree = Tree(root)
            tree.declare("core", "ui")
            tree.write("client/core/globals.h", "#pragma once\nextern int g_Frame;\n")
            tree.write("client/ui/pointer.cpp", "void Reset(CursorState& c) {\n    c.SetMode(0);\n}\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(checkgraph_main(root, tree.build), 1)
            self.assertIn("client/ui/pointer.cpp:2: a cursor mode written as a number", out.getvalue())
            tree.write("client/ui/pointer.cpp", "void Reset(CursorState& c) {\n"
                                                "    c.SetMode(CursorMode::kNormal);\n}\n")
            with contextlib.redirect_stdout(io.StringIO()):
                self.assertEqual(checkgraph_main(root, tree.build), 0)


def checkgraph_main(source_dir, build_dir):
    saved = sys.argv
    sys.argv = ["checkgraph.py", source_dir, build_dir]
    try:
        return checkgraph.main()
    finally:
        sys.argv = saved


if __name__ == "__main__":
    unittest.main()
