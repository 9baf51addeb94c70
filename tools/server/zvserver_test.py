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
        script, _, self.server.matches, _ = zvserver.Server.load_script(os.path.join(here, "login.script"))
        self.server.rules, self.server.fallbacks = [], []
        self.session = zvserver.Session(self.server, self.ours, 1)
        # The connection's own lines that keep the items' texts and the storage box.
        self.session.run_rule([c for line in script for c in line if c[0] in ("about", "box")])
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
        # The merchant's 回城符 (100 silver) and the smith's 精铁剑 (ore, wood and a 精炼石),
        # beside the repairer's pieces: the 旧皮甲 stays for the identifying.
        guest = self.GUEST
        self.play_demo([guest + "阿雷 1 1003 1002 23177 4 1".encode("gbk"), guest + b"4"], ["forge.script", "repair.script"])
        bag = self.ClientBag()
        bag.take(self.records())
        self.session.on_line(b"buy c87# 3 1")
        self.session.on_line(b"vita 4 7001 401 1 0")
        got = self.records()
        bag.take(got)
        self.assertEqual(bag.overwritten, [])
        self.assertEqual(bag.held("旧皮甲"), [(11, 1)])
        money = [struct.unpack("<i", p[1:5])[0] for t, p in got if t == 61 and p[0] == 70]
        items = {p[15:].rstrip(b"\0").decode("gbk"): struct.unpack("<h", p[9:11])[0] for t, p in got if t == 43}
        self.assertEqual(money, [900])
        self.assertEqual((items.get("回城符"), items.get("精铁剑"), items.get("木材")), (1, 1, 8))
        self.assertEqual([t for t, p in got if t == 45], [])

    BAG_FLAGS = 'short 61 72 i32:122420'  # bag.script's: the first page to cell 20, the third to 12

    @staticmethod
    def item(iid, slot, name, count=1, picture=209, kind=31, quality=1):
        return 'short 43 i32:%d %d u32:%d i16:%d %d %d 1 0 "text:%s"' % (iid, slot, picture, count, kind, quality, name)

    def test_a_given_item_joins_its_stack_or_takes_a_free_usable_cell(self):
        held = [self.item(1, 1, "gem", 2), self.item(2, 2, "ore", 5, picture=160010, kind=30),
                self.item(3, 3, "sword", picture=210, kind=20), self.item(4, 25, "wood", 10, picture=208, kind=30)]
        cases = [  # (what, page flags, the stack command's record, (id, slot, count) sent)
            ("its own free cell", self.BAG_FLAGS, self.item(9, 5, "cap", picture=206, kind=22), (9, 5, 1)),
            ("a held cell: the first free one", self.BAG_FLAGS, self.item(9, 2, "cap", picture=206, kind=22), (9, 4, 1)),
            ("a marked cell", self.BAG_FLAGS, self.item(9, 22, "cap", picture=206, kind=22), (9, 4, 1)),
            ("a page without a tab", self.BAG_FLAGS, self.item(9, 80, "cap", picture=206, kind=22), (9, 4, 1)),
            ("no flags told: the first page alone", "", self.item(9, 30, "cap", picture=206, kind=22), (9, 4, 1)),
            ("the second page's cell", self.BAG_FLAGS, self.item(9, 30, "cap", picture=206, kind=22), (9, 30, 1)),
            ("the same id stacks", self.BAG_FLAGS, self.item(2, 7, "ore", 3, picture=160010, kind=30), (2, 2, 8)),
            ("another id of a held item: a cell", self.BAG_FLAGS, self.item(8, 1, "gem", 3), (8, 4, 3)),
            ("a second sword", self.BAG_FLAGS, self.item(3, 3, "sword", picture=210, kind=20), (0x7101, 4, 1)),
        ]
        for what, flags, given, expected in cases:
            with self.subTest(what):
                self.session = zvserver.Session(self.server, self.ours, 1)
                self.run_script(" ; ".join(held + [flags] if flags else held))
                self.records()
                self.run_script("stack " + given.split(" ", 2)[2] + " ; event given")
                (rtype, payload), = self.records()
                self.assertEqual(rtype, 43)
                self.assertEqual((struct.unpack("<i", payload[:4])[0], payload[4], struct.unpack("<h", payload[9:11])[0]),
                                 expected)
                slots = [r[4] for r in self.session.bag.values()]
                self.assertEqual(len(slots), len(set(slots)), "two items in one cell")

    def test_a_full_bag_takes_nothing_and_ends_the_rule(self):
        self.run_script(" ; ".join(self.item(100 + c, c, "ore%d" % c, picture=160010, kind=30) for c in range(1, 25)))
        self.records()
        self.run_script('stack i32:9 5 u32:206 i16:1 22 1 1 0 "text:cap" ; short 61 70 i32:1')
        self.assertEqual(self.records(), [])  # the chat line is a long record; nothing follows it
        self.assertNotIn(9, self.session.bag)
        # A swap the records made frees a cell of the first page: the next gift takes it.
        self.run_script("short 92 24 30 ; stack i32:9 5 u32:206 i16:1 22 1 1 0 \"text:cap\"")
        (swap, to), (given, record) = self.records()
        self.assertEqual((swap, to, given, record[4]), (92, bytes([24, 30]), 43, 24))

    class ClientBag:
        """The bag as the client keeps it from the records: a record's slot takes it whatever
        stood there, which this one reports."""

        def __init__(self):
            self.slots, self.overwritten = {}, []

        def take(self, records):
            for rtype, p in records:
                if rtype == 43:
                    iid, slot = struct.unpack("<i", p[:4])[0], p[4]
                    there = self.slots.get(slot)
                    if there is not None and there[0] != iid:
                        self.overwritten.append((there[1], p[15:].rstrip(b"\0").decode("gbk")))
                    self.slots[slot] = (iid, p[15:].rstrip(b"\0").decode("gbk"), struct.unpack("<h", p[9:11])[0])
                elif rtype == 45:
                    self.slots = {s: v for s, v in self.slots.items() if v[0] != struct.unpack("<i", p[:4])[0]}
                elif rtype == 92:
                    a, b = self.slots.pop(p[0], None), self.slots.pop(p[1], None)
                    if a is not None:
                        self.slots[p[1]] = a
                    if b is not None:
                        self.slots[p[0]] = b

        def held(self, name):
            return sorted((slot, count) for slot, (_, n, count) in self.slots.items() if n == name and slot <= 96)

    HERO_SCRIPTS = ["bag.script", "forge.script", "repair.script", "person.script"]

    def lottery_line(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lotteryroll.script"), encoding="utf-8") as f:
            return [line.strip() for line in f if line.startswith("short 145 5 ")][0]

    def test_every_gift_of_the_demo_takes_a_free_cell_or_a_stack(self):
        # Each way the demo hands the hero an item, after the starting bag, the smith's
        # materials and the repairer's pieces: what the hero held stays where it was.
        gifts = [  # (client line, the gift's name)
            (b"exchange 5900", None), (b"exchange + 5900 138c#1 0#0 0#0 0#0 0#0 0#0 $100 0# 0# 0#", None),
            (b"exchange = 5900", "青铜剑"),
            (b"buy c87# 3 1", "回城符"), (b"buy c87# 5 1", "铁剑"), (b"buyitem 1 2 1", "传送卷"),
            (b"buyitem 1 0 2", "回春丹"), (b"buy_adv -2 1 1", "青铜剑"), (b"sign buy 1", "宝石"),
            (b"vita 1 7001 401 1 0", "精铁剑"), (b"vita 160010 101 3", "2级铁矿"),
            (b"vita 1417# 1418# 1419# 141a# 141b# baoshi", "2级宝石"), (b"pf4 ca0# 6502 138e#", "铁矿"),
            (b"mix2 XX# 1392# 1392#", "精炼晶石"),
            (b"exchange 2001", None), (b"exchange = 2001", "宝石"), (b"buy 7 2 1", "宠物药"),
            (b"team bet 5020#", "宝石"),
        ]
        self.play_demo([self.DEMO + b"1"], self.HERO_SCRIPTS)
        self.run_script("short 69 7 i32:500000")  # shops.script's 元宝
        bag = self.ClientBag()
        bag.take(self.records())
        for line, name in gifts:
            with self.subTest(line=line):
                self.session.on_line(line)
                got = self.records()
                before = len(bag.overwritten)
                bag.take(got)
                self.assertEqual(bag.overwritten[before:], [])
                if name is not None:
                    self.assertIn(name, [p[15:].rstrip(b"\0").decode("gbk") for t, p in got if t == 43])
        self.run_script(self.lottery_line())
        before = len(bag.overwritten)
        bag.take(self.records())
        self.assertEqual(bag.overwritten[before:], [])
        # 阿福's sword took the cell of the 铁剑 he was given, his gems and the 回城符 the next
        # free ones; the 2级宝石 the first 1级宝石's once the five were compounded.
        self.assertIn((4, 1), bag.held("青铜剑"))
        self.assertIn((12, 2), bag.held("宝石"))
        self.assertEqual(bag.held("回城符"), [(8, 3), (19, 1)])
        self.assertEqual(bag.held("2级宝石"), [(13, 1)])
        self.assertEqual(bag.held("旧皮甲"), [(11, 1)])

    def test_the_trade_with_the_trader_keeps_the_heros_gems(self):
        self.play_demo([self.DEMO + b"1"], self.HERO_SCRIPTS)
        bag = self.ClientBag()
        bag.take(self.records())
        for line in (b"exchange 5900", b"exchange + 5900 0#0 0#0 0#0 0#0 0#0 0#0 $100 0# 0# 0#", b"exchange = 5900"):
            self.session.on_line(line)
        bag.take(self.records())
        self.assertEqual(bag.overwritten, [])
        self.assertEqual(bag.held("1级宝石"), [(13, 1), (14, 1), (15, 1), (16, 1), (17, 1)])
        self.assertEqual(bag.held("宝石"), [(19, 2), (26, 2)])
        self.assertEqual(bag.held("青铜剑"), [(12, 1)])

    def texts(self):
        """The items' texts as the demo's "about" lines keep them, by name."""
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "login.script"), encoding="utf-8") as f:
            return {m.group(1): m.group(2) for m in re.finditer(r'^about (\S+) (.*)$', f.read(), re.M)}

    def test_every_item_the_demo_gave_is_described(self):
        # The starting bag, the smith's and the repairer's items, and one of each other gift:
        # each id a bag record named gets its text on "desc ID#", the cap given away too.
        self.play_demo([self.DEMO + b"1"], self.HERO_SCRIPTS)
        self.run_script("short 69 7 i32:500000")
        for line in (b"exchange 5900", b"exchange + 5900 0#0 0#0 0#0 0#0 0#0 0#0 $100 0# 0# 0#", b"exchange = 5900",
                     b"buy c87# 5 1", b"buyitem 1 0 1", b"vita 1 7001 401 1 0", b"pf4 ca0# 6502 138e#",
                     b"pawn open", b"pawn - c8b# 2#1 40", b"give c8c# 138f#1 0#0 0#0 0#0 0#0 0#0 $0"):
            self.session.on_line(line)
        self.run_script(self.lottery_line())
        given = {struct.unpack("<i", p[:4])[0]: p[15:].rstrip(b"\0").decode("gbk") for t, p in self.records() if t == 43}
        self.assertGreater(len(given), 30)
        self.assertIn("皮甲", given.values())  # out of the storage box, under an id of the server's
        self.assertIn(0x138f, given)
        texts = self.texts()
        for item, name in sorted(given.items()):
            with self.subTest(item=hex(item), name=name):
                self.session.on_line(b"desc %x#" % item)
                (rtype, payload), = self.records()
                self.assertEqual((rtype, struct.unpack("<i", payload[:4])[0]), (49, item))
                self.assertEqual(payload[4:], zvserver.parse_values(zvserver.split_commands(texts[name])[0]))
        self.session.on_line(b"desc 1#")
        self.assertEqual(self.records(), [])

    def test_every_name_the_demo_gives_has_a_text(self):
        # Bag records of every script, the storage box's items and the rules' gifts.
        names = set()
        here = os.path.dirname(os.path.abspath(__file__))
        for script in os.listdir(here):
            if not script.endswith(".script") or script == "soak.script":
                continue
            with open(os.path.join(here, script), encoding="utf-8") as f:
                text = f.read()
            names |= set(re.findall(r'(?:short 43|stack) i32:\S+ \d+ u32:\d+ i16:\S+ \d+ \d+ \d+ \d+ "text:([^"]+)"', text))
            names |= set(re.findall(r'^box fill (?:\S+ ){6}"text:([^"]+)"', text, re.M))
        self.assertGreater(len(names), 25)
        self.assertEqual(sorted(names - set(self.texts())), [])

    def test_a_guests_character_gets_a_sheet_and_the_bags_pages(self):
        self.play_demo([self.GUEST + "阿雷 1 1003 1002 23177 4 1".encode("gbk"), self.GUEST + b"4"])
        attributes = {p[0]: p[1:] for t, p in self.records() if t == 61}
        talents = struct.unpack("<5H", attributes[162][:10])
        hp, max_hp, mp, max_mp = struct.unpack("<4H", attributes[163][:8])
        self.assertTrue(all(t > 0 for t in talents), talents)
        self.assertEqual((hp, mp), (max_hp, max_mp))
        self.assertGreaterEqual(mp, 10)  # the steal skill's cost (repair.script)
        self.assertTrue(all(v > 0 for v in struct.unpack("<8H", attributes[163][8:24])))
        self.assertGreater(struct.unpack("<i", attributes[247])[0], 0)  # hit
        # His 木材 (server slot 25) lie on the second page, whose tab the flags show.
        flags = struct.unpack("<i", attributes[72])[0]
        self.assertNotEqual(flags // 100 % 100, 0)

    def test_either_pill_stack_goes_to_the_old_woman_and_the_stall_buyer(self):
        # The bag holds two stacks of 小还丹 (bag.script): each is one the README's steps take.
        for pill, count in ((0x1389, 20), (0x138d, 10)):
            for line in (b"give c8c# %x#1 0#0 0#0 0#0 0#0 0#0 $0" % pill, b"store + %x# 100 " % pill):
                with self.subTest(line=line):
                    self.play_demo([self.DEMO + b"1"], ["bag.script"])
                    self.records()
                    self.session.on_line(line)
                    left = [(struct.unpack("<i", p[:4])[0], struct.unpack("<h", p[9:11])[0])
                            for t, p in self.records() if t == 43]
                    self.assertEqual(left, [(pill, count - 1)])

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
