"""The test server's judgement of client lines (the keep-alive against empty lines sent by
mistake), what it keeps of a connection's world and its accounts (the persons of a map left,
the hero's said lines, the characters made, the clock of its dates) and the demo town its
scripts play."""

import os
import re
import socket
import struct
import sys
import threading
import time
import types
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


class FakeServer:
    """What a session reads of its server: the log, the lock and the characters made."""

    def __init__(self):
        self.log = zvserver.Log(os.devnull)
        self.lock = threading.Lock()
        self.made = {}
        self.hostile = None


class SessionTest(unittest.TestCase):
    def setUp(self):
        self.server = FakeServer()
        self.ours, self.theirs = socket.socketpair()
        self.theirs.settimeout(2.0)
        self.session = zvserver.Session(self.server, self.ours, 1)

    def tearDown(self):
        self.ours.close()
        self.theirs.close()
        self.server.log.file.close()

    def run_script(self, text, line=b""):
        """Runs script commands as a rule for the client line."""
        self.session.line = line
        self.session.run_rule([c for c in zvserver.split_commands(text)])

    def records(self):
        """The short records the session wrote so far: (type, payload)."""
        data = bytearray()
        self.theirs.setblocking(False)
        try:
            while True:
                chunk = self.theirs.recv(65536)
                if not chunk:
                    break
                data += chunk
        except BlockingIOError:
            pass
        self.theirs.setblocking(True)
        out, i = [], 0
        while i < len(data):
            if data[i] == 0xFF and data[i + 1] == 0xFF:  # a long record, passed over
                i += 3 + int.from_bytes(data[i + 2:i + 4], "little")
                continue
            n = data[i]
            out.append((data[i + 1], bytes(data[i + 2:i + n])))
            i += n + 1
        return out

    def test_a_map_left_is_placed_again_on_coming_back(self):
        s = self.session
        s.run_line(zvserver.split_commands(
            'short 60 i16:100 i16:24 i16:22 "text:town" ; short 105 0 i32:1001 i16:24 i16:22 3 0 1 i32:10002 u16:0 60 0 100 0 0 0 i32:1 "text:hero" zero:12 zero:4 ; '
            'short 105 128 i32:3212 i16:20 i16:21 3 128 1 i32:2001 0 0 i32:0 "text:granny|||| x" zero:4 ; '
            'short 113 i32:3212 0 i16:101 ; short 105 0 i32:3026 i16:26 i16:23 3 0 1 i32:10002 u16:0 60 0 100 0 0 0 i32:5026 "text:p26" zero:12 zero:4 ; '
            'short 168 1 i32:3026 2 "text:sign" ; short 46 i32:3191 i16:22 i16:23 i32:1 2 "text:coin" ; '
            'short 71 i32:3026 i32:0 i16:26 i16:23 1 0 0 "text:1"'))
        self.records()
        s.exits[(100, 0, 25)] = (101, 10, 25, b"field", None)
        s.exits[(101, 2, 25)] = (100, 4, 25, b"town", None)
        for gate in (s.exits[(100, 0, 25)], s.exits[(101, 2, 25)]):
            s.enter_exit(gate, 0)
            time.sleep(0.2)
        back = self.records()
        self.assertEqual([t for t, _ in back], [60, 60, 105, 113, 105, 168, 46])
        placed = {struct.unpack("<i", p[1:5])[0]: struct.unpack("<hh", p[5:9]) for t, p in back if t == 105}
        # The passer-by stands where he walked to; the old woman where she was placed.
        self.assertEqual(placed, {3212: (20, 21), 3026: (27, 23)})
        self.assertEqual(sorted(s.persons), [3026, 3191, 3212])
        # A second trip places them again, and a map never left is played as before.
        s.enter_exit(s.exits[(100, 0, 25)], 0)
        time.sleep(0.2)
        self.assertEqual([t for t, _ in self.records()], [60])

    def test_a_said_line_comes_back_from_the_hero(self):
        cases = [  # (client line, channel, the text after the hero's name link)
            (b"say hello", 6, "：hello"),
            (b"tt \xb6\xd3\xce\xe9", 7, "：队伍"),
            (b"say " + b"x" * 300, 6, "：" + "x" * (253 - 5 - len(b"\t+1,[hero]=1\t-") - 2)),
        ]
        self.run_script('short 61 160 i32:1 "text:hero" zero:16')
        self.records()
        for line, channel, text in cases:
            with self.subTest(line=line[:20]):
                self.run_script("echo %d" % channel, line)
                (rtype, payload), = self.records()
                self.assertEqual(rtype, 67)
                self.assertEqual(payload[0], channel)
                self.assertEqual(struct.unpack("<i", payload[1:5])[0], 1)
                self.assertEqual(payload[5:], b"\t+1,[hero]=1\t-" + text.encode("gbk"))

    def test_a_made_character_is_kept_for_every_connection(self):
        self.run_script("made guest 阿雪 2 1003 1002 23177 1 3")
        other = zvserver.Session(self.server, self.ours, 2)
        other.line = b""
        other.run_rule(zvserver.split_commands("madeslot guest 1 ; madeslot guest 2 ; madeentry guest 1"))
        (t1, slot), (t2, empty), (t3, accepted), (t4, person), (t5, hero) = self.records()
        self.assertEqual((t1, t2, t3, t4, t5), (73, 73, 73, 105, 61))
        # The slot: its number, id, level 1, the female 法师's model, face, colour, hair, the
        # female action base, the name and the occupation.
        self.assertEqual(struct.unpack("<BBiBiHhHh", slot[:19]), (11, 1, 1001, 1, 11004, 0, 1002, 23177, 1003))
        self.assertEqual(slot[29], 70)
        self.assertEqual(slot[35:47].rstrip(b"\0").decode("gbk"), "阿雪")
        self.assertEqual(slot[47:53].rstrip(b"\0").decode("gbk"), "法师")
        self.assertEqual(empty, struct.pack("<BBi", 11, 2, 0))
        self.assertEqual(accepted, bytes([2]))
        self.assertEqual(struct.unpack("<i", person[1:5])[0], 1001)
        self.assertEqual(struct.unpack("<i", person[12:16])[0], 11004)
        self.assertEqual(person[28:44].rstrip(b"\0").decode("gbk"), "阿雪")
        self.assertEqual(hero[:5], struct.pack("<Bi", 160, 1))
        # The greeting names it; a slot where nothing was made is refused.
        other.run_rule(zvserver.split_commands('long 62 "text:hi " hero:'))
        self.assertTrue(self.theirs.recv(64).endswith("hi 阿雪".encode("gbk") + b"\0"))
        other.run_rule(zvserver.split_commands("madeentry guest 2 ; event not here"))
        self.assertEqual(self.theirs.recv(64), zvserver.short_record(255, bytes([5])))

    DEMO = b"LOGIN 1.01.1 demo 9BC2088078C07D6B7985516F44B7A82D "
    GUEST = b"LOGIN 1.01.1 guest 5900189908800B319617DAB282F58D70 "

    def play_demo(self, lines, scripts=()):
        """A new connection under the demo's own rules (login.script) gets the client lines;
        an entry into the world runs its commands up to its played scripts, then the lines
        of the given scripts in order (the sheet, person.script, for a demo hero)."""
        here = os.path.dirname(os.path.abspath(__file__))
        _, _, self.server.matches, _ = zvserver.Server.load_script(os.path.join(here, "login.script"))
        self.server.rules, self.server.fallbacks = [], []
        self.session = zvserver.Session(self.server, self.ours, 1)
        for line in lines:
            if not (line.startswith(b"LOGIN") and line.count(b" ") == 4):
                self.session.on_line(line)
                continue
            m, commands = next((p.fullmatch(line), c) for p, c in self.server.matches if p.fullmatch(line))
            commands = [zvserver.substitute(c, [g.decode() for g in m.groups()]) for c in commands]
            self.session.line = line
            self.session.run_rule(commands[:next(i for i, c in enumerate(commands) if c[0] == "play")])
            for script in scripts:
                with open(os.path.join(here, script), encoding="utf-8") as f:
                    for text in f:
                        if text.strip() and not text.startswith(("#", "pause")):
                            self.session.run_rule(zvserver.split_commands(text.strip()))

    def test_the_lead_row_names_whoever_plays(self):
        demo, guest = self.DEMO, self.GUEST
        cases = [  # (what, the lines before "lead", the row's number, figure, level and name)
            ("小龙", [demo + b"1"], 1, 10002, 10, "小龙"),
            ("青青 after a level-up", [demo + b"2", b"say levelup"], 2, 11004, 11, "青青"),
            ("a guest's 法师", [guest + "欧阳飞雪青云 2 1003 1002 23177 3 3".encode("gbk"), guest + b"3"],
             3, 11004, 1, "欧阳飞雪青云"),
            ("a guest's 刀客", [guest + "阿雷 1 1003 1002 23177 4 1".encode("gbk"), guest + b"4"], 4, 10002, 1, "阿雷"),
        ]
        for what, lines, number, model, level, name in cases:
            with self.subTest(what):
                self.play_demo(lines, ["person.script"] if lines[0].startswith(demo) else [])
                self.records()
                self.session.on_line(b"say lead")
                rows = [p for t, p in self.records() if t == 84]
                self.assertEqual(rows, [struct.pack("<BiiB", 1, number, model, level) +
                                        name.encode("gbk").ljust(12, b"\0")])

    def test_lead_said_before_the_sheet_came_waits_for_the_heros_level(self):
        # The demo hero's sheet (person.script) comes a moment after the entry.
        self.play_demo([self.DEMO + b"1"])
        self.records()
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "person.script"), encoding="utf-8") as f:
            sheet = next(line.strip() for line in f if line.startswith("short 61 164 "))
        later = threading.Timer(0.3, self.session.run_rule, [zvserver.split_commands(sheet)])
        later.start()
        self.session.on_line(b"say lead")
        later.join()
        rows = [p for t, p in self.records() if t == 84]
        self.assertEqual([r[9] for r in rows], [10])

    def test_a_guest_holds_what_the_tours_purchase_and_forging_take(self):
        # The merchant's 回城符 (100 silver) and the smith's 精铁剑 (ore, wood and a 精炼石).
        guest = self.GUEST
        self.play_demo([guest + "阿雷 1 1003 1002 23177 4 1".encode("gbk"), guest + b"4"], ["forge.script"])
        self.records()
        self.session.on_line(b"buy c87# 3 1")
        self.session.on_line(b"vita 4 7001 401 1 0")
        got = self.records()
        money = [struct.unpack("<i", p[1:5])[0] for t, p in got if t == 61 and p[0] == 70]
        items = {p[15:].rstrip(b"\0").decode("gbk"): struct.unpack("<h", p[9:11])[0] for t, p in got if t == 43}
        self.assertEqual(money, [900])
        self.assertEqual((items.get("回城符"), items.get("精铁剑"), items.get("木材")), (1, 1, 8))
        self.assertEqual([t for t, p in got if t == 45], [])

    def test_clock_dates_by_the_local_clock(self):
        before = time.time()
        text = zvserver.parse_values(["clock:", "clock:-60"]).decode("ascii")
        now, earlier = text[:19], text[19:]
        stamp = lambda t: time.mktime(time.strptime(t, "%Y-%m-%d %H:%M:%S"))
        self.assertLessEqual(abs(stamp(now) - before), 2)
        self.assertEqual(stamp(now) - stamp(earlier), 60)


class DemoTownTest(unittest.TestCase):
    HERE = os.path.dirname(os.path.abspath(__file__))

    def played(self):
        """The scripts the demo hero's entry plays, with the scripts they play in turn."""
        with open(os.path.join(self.HERE, "login.script"), encoding="utf-8") as f:
            entry = next(line for line in f if line.startswith('match "LOGIN 1\\.01\\.\\d+ demo ') and "play " in line)
        order, pending = [], re.findall(r"play (\S+\.script)", entry)
        while pending:
            name = pending.pop(0)
            if name in order:
                continue
            order.append(name)
            with open(os.path.join(self.HERE, name), encoding="utf-8") as f:
                for line in f:
                    if not line.startswith("#"):
                        pending += re.findall(r"(?:^|; )play (\S+\.script)", line)
        return order

    def test_each_person_of_the_town_has_an_id_of_its_own(self):
        # The scripts play side by side: a second person placed under a taken id takes the
        # first one's place a while after entry (the trader went when the sparring partner came).
        names = {}
        for script in self.played():
            with open(os.path.join(self.HERE, script), encoding="utf-8") as f:
                for line in f:
                    for m in re.finditer(r'short 105 \d+ i32:(\d+) .*?"text:([^"|]*)', line):
                        names.setdefault(int(m.group(1)), set()).add((m.group(2), script))
        self.assertIn("sparring.script", self.played())
        shared = {pid: sorted(v) for pid, v in names.items() if len({n for n, _ in v}) > 1}
        self.assertEqual(shared, {})

    def placed(self):
        """The persons the demo hero's entry places in the town: id -> (x, y, kind, figure, name)."""
        persons = {}
        for script in self.played():
            with open(os.path.join(self.HERE, script), encoding="utf-8") as f:
                text = f.read()
            if "short 60 i16:101" in text:
                continue  # the field's creatures
            for m in re.finditer(r'short 105 (\d+) i32:(\w+) i16:(\d+) i16:(\d+) \d+ (\d+) \d+ i32:(\d+)[^"]*"text:([^"|]*)',
                                 text):
                persons.setdefault(int(m.group(2), 0), (int(m.group(3)), int(m.group(4)), int(m.group(5)),
                                                        int(m.group(6)), m.group(7)))
        return persons

    def test_each_npc_shows_his_name_and_a_figure_of_his_own(self):
        # The client draws no name over a figure of the monster set 2000..2999.
        npcs = {pid: p for pid, p in self.placed().items() if p[2] == 128 and "怪物" not in p[4] and pid != 20001}
        self.assertGreaterEqual(len(npcs), 15)
        for pid, (_, _, _, figure, name) in npcs.items():
            with self.subTest(name=name):
                self.assertFalse(2000 <= figure <= 2999, figure)
        figures = [p[3] for p in npcs.values()]
        self.assertEqual(len(figures), len(set(figures)))

    def test_the_crowd_starts_clear_of_the_npcs_and_the_arrival_cells(self):
        persons = self.placed()
        session = types.SimpleNamespace(map=100, arrival=(24, 22), exits={(101, 2, 25): (100, 4, 25, b"", None)},
                                        persons={pid: {"x": x, "y": y, "npc": kind == 128 and "怪物" not in name}
                                                 for pid, (x, y, kind, _, name) in persons.items()})
        kept = zvserver.Session.kept_cells(session)
        crowd = {pid: (p[0], p[1]) for pid, p in persons.items() if 3000 <= pid <= 3099 or 3200 <= pid <= 3299}
        # The party member 青云 (3290, party.script) comes to stand beside the hero; 路人26
        # (3026) stands where his sign shows whole.
        crowd = {pid: cell for pid, cell in crowd.items() if not session.persons[pid]["npc"] and pid not in (3026, 3290)}
        self.assertGreater(len(crowd), 80)
        self.assertEqual({pid: cell for pid, cell in crowd.items() if cell in kept}, {})

    def test_the_crowds_scripted_walks_keep_clear_of_the_npcs_and_the_arrival_cells(self):
        # A walk of the scene ends where its walker then stands: in front of an NPC his
        # figure would cover the NPC's name and title.
        persons = self.placed()
        session = types.SimpleNamespace(map=100, arrival=(24, 22), exits={(101, 2, 25): (100, 4, 25, b"", None)},
                                        persons={pid: {"x": x, "y": y, "npc": kind == 128 and "怪物" not in name}
                                                 for pid, (x, y, kind, _, name) in persons.items()})
        kept = zvserver.Session.kept_cells(session)
        walks = []
        for script in self.played():
            with open(os.path.join(self.HERE, script), encoding="utf-8") as f:
                text = f.read()
            if "short 60 i16:101" in text:
                continue
            for m in re.finditer(r"short 71 i32:(\d+) i32:0 i16:(\d+) i16:(\d+) (\d+) (\d+)", text):
                pid, x, y, dx, dy = map(int, m.groups())
                if pid not in persons or session.persons[pid]["npc"]:
                    continue
                end = (x + (dx - 256 if dx > 127 else dx), y + (dy - 256 if dy > 127 else dy))
                walks.append((pid, (x, y), end))
        self.assertGreater(len(walks), 20)
        self.assertEqual([w for w in walks if w[1] in kept or w[2] in kept], [])

    def test_the_wanderers_keep_off_each_npcs_cells_and_the_arrivals(self):
        session = types.SimpleNamespace(map=100, arrival=(24, 22), exits={(101, 2, 25): (100, 4, 25, b"", None),
                                                                          (100, 0, 25): (101, 10, 25, b"", None)},
                                        persons={1: {"x": 10, "y": 10, "npc": True}, 2: {"x": 30, "y": 30, "npc": False}})
        kept = zvserver.Session.kept_cells(session)
        cases = [((10, 10), True, "the NPC's cell"), ((9, 11), True, "beside him"), ((11, 9), True, "before him"),
                 ((10, 8), True, "two before him"), ((12, 8), True, "two before and two aside"),
                 ((10, 7), True, "three before him"), ((11, 7), False, "three before and one aside"),
                 ((10, 12), True, "two behind him"), ((10, 13), False, "three behind him"),
                 ((7, 10), False, "three aside"), ((13, 7), False, "three before and three aside"),
                 ((22, 24), True, "two from the hero's arrival"), ((21, 22), False, "three from the hero's arrival"),
                 ((6, 23), True, "two from the gate's arrival"),
                 ((10, 24), False, "the other map's arrival"), ((30, 30), False, "a wanderer's own cell")]
        for cell, expected, what in cases:
            with self.subTest(what):
                self.assertEqual(cell in kept, expected)


if __name__ == "__main__":
    unittest.main()
