#!/usr/bin/python3
"""Scripted game server for tests and local runs.

Speaks the server side of the connection: the hello, the key exchange (RSA-512 with
PKCS#1 v1.5, AES-256 on single blocks) or plain mode, and sends the records a script
or a test names. It can misbehave on purpose and records every line the client sends.

    zvserver.py [--host 127.0.0.1] [--port 8888|0] [--script FILE] [--log FILE]

With --port 0 a free port is taken. The first line on stdout is always
"listening 127.0.0.1:<port>". Commands read from stdin act on the newest connection,
in the script syntax (see default.script), so a test can send any record at any time.

Besides the default script's commands, a script may hold 'match "REGEX": COMMANDS' rules,
run for the first rule whose pattern matches a whole client line (login.script uses them
for its login flow; run it with --script tools/server/login.script). In a match rule's
commands $1..$9 stand for the pattern's groups, and a number may be a sum of products
("i16:20+$2", "i32:-30*$1"). The session keeps the bag, the money and the mall currency
its records told the client: "stack RECORD" gives an item (43) as a game server does,
joining the held item of its id or taking a free cell the client lets the bag use, never a
cell an item holds (see Session.stack), "take ID COUNT [ID COUNT ...]" takes COUNT of each
item (43 with the rest, or 45; with several pairs "0 0" is passed over), "about NAME TEXT"
keeps the text of the items of that name and "describe ID" answers an item's description
request with it (49),
"money DELTA [TEXT]" and "gold DELTA [TEXT]" change a purse and send it (61/70, 69/7), or,
when it would go below 0, send TEXT to the chat display and end the rule. "savings" is a
third purse (61/71). "box ..." keeps a storage box of pages of 24 slots (see Session.box).
"when VALUE COMMAND ..." runs COMMAND only when the number VALUE is not 0. "owe COMMAND
..." keeps a command for later, "settle" runs the kept commands (each on its own, so one
that stops does not stop the others) and "forgive" drops them: a trade takes what was
offered only when it ends. "mark WORD" names the connection's character, "marked WORD
COMMAND ..." runs COMMAND only on a connection so marked (unmarked ones count as "-"): a
rule answering both demo characters alike picks what differs by it. "flip WORD" sets or
clears a flag of the connection; "flagged WORD COMMAND ..." and "unflagged WORD COMMAND
..." run COMMAND only while it is set, or not (a question asked before the same line
comes again as its answer); in a record's number "@WORD" is 1 while the flag is set, else 0.
"echo CHANNEL" sends the words of a said line back as the hero's chat line of CHANNEL;
"made", "madeslot" and "madeentry" keep the characters an account made on the
new-character screen and list and enter them (for every connection of the server's run).
A map the hero walks back onto through an exit gets its persons again as they were left.

"soak MS" (a command of scripts and played files, see the Soak class) floods the client
with a busy world of persons placed, walking, fighting, dying and leaving, chat lines and
bag items; tools/soak.py runs it against the real client.

With --hostile SEED, once the hero stands in the world (its first full person record,
105) the connection also gets a stream of damaged records of every type the trade,
social and guide windows read (see the Hostile class), among the demo flow's own records.

The log holds one line per event: "C <line>" for every line the client sent (without
CR LF, bytes as received, undecodable bytes escaped), "E <text>" for events. A client
line that is not one well-formed command line (empty, holding CR, LF or NUL, or not GBK)
is logged as "F <why>: <line>" (control bytes escaped in hexadecimal) in place of its "C" line,
but for the game screen's keep-alive: an empty line at least 145 seconds after the
connection began and after the last keep-alive is logged as "E keep-alive".
"""

import argparse
import os
import queue
import random
import re
import shlex
import socket
import struct
import sys
import threading
import time

from cryptography.hazmat.primitives.asymmetric import padding
from cryptography.hazmat.primitives.asymmetric.rsa import RSAPublicNumbers
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

BLOCK = 16


class ScriptError(Exception):
    pass


class RuleStopped(Exception):
    """Ends the rule it is raised in without a fault: the rest of its commands are not run."""


def number(text):
    """An integer token: a number (base prefixes allowed) or a sum and difference of
    products of numbers, so that a rule can write i16:20+$2 or i32:-100*$2."""
    text = text.replace(" ", "")
    if not re.fullmatch(r"[-+]?\w+(?:[-+*][-+]?\w+)*", text):
        raise ScriptError("not a number: %s" % text)
    total, sign, product, op = 0, 1, None, "+"
    for tok in re.findall(r"[-+]?\w+|[*]|[-+]", text):
        if tok == "*":
            op = "*"
            continue
        if tok in ("+", "-"):
            total += sign * product
            sign, product, op = (1 if tok == "+" else -1), None, "+"
            continue
        if product is not None and op != "*":
            # "a-b" reads as a and -b: the sign starts a new term.
            total += sign * product
            sign, product = 1, None
        value = int(tok, 0)
        product = value if product is None else product * value
        op = "+"
    return total + sign * (product or 0)


def substitute(tokens, groups):
    """$1..$9 in a rule's tokens become the groups its pattern caught ("" when absent)."""
    if not groups:
        return tokens
    out = []
    for tok in tokens:
        for k in range(len(groups), 0, -1):
            tok = tok.replace("$%d" % k, groups[k - 1] or "")
        out.append(tok)
    return out


# ------------------------------------------------------------------ values and records

def parse_values(tokens):
    """Turns script tokens into bytes.

    N / 0xNN     one byte
    u16:N i16:N  16-bit little-endian
    u32:N i32:N  32-bit little-endian
    hex:0a0b..   raw bytes
    "text"       the text in GBK (no terminator)
    zero:N       N zero bytes
    clock:[S]    the local date and time S seconds from now ("2026-12-16 10:03:00"), the
                 clock the client stamps its own lines with
    """
    out = bytearray()
    for tok in tokens:
        if tok.startswith("hex:"):
            out += bytes.fromhex(tok[4:].replace("_", ""))
        elif tok.startswith("zero:"):
            out += bytes(int(tok[5:], 0))
        elif tok.startswith(("u16:", "i16:")):
            out += (number(tok[4:]) & 0xFFFF).to_bytes(2, "little")
        elif tok.startswith(("u32:", "i32:")):
            out += (number(tok[4:]) & 0xFFFFFFFF).to_bytes(4, "little")
        elif tok.startswith("text:"):
            out += tok[5:].encode("gbk")
        elif tok.startswith("clock:"):
            at = time.localtime(time.time() + (number(tok[6:]) if tok[6:] else 0))
            out += time.strftime("%Y-%m-%d %H:%M:%S", at).encode("ascii")
        else:
            value = number(tok)
            if not 0 <= value <= 255:
                raise ScriptError("byte out of range: %s" % tok)
            out.append(value)
    return bytes(out)


# The occupations of the new-character screen, by the number its create line sends.
OCCUPATIONS = ("刀客", "剑客", "法师", "幻师", "巫师")


def number_byte(text):
    value = number(text)
    if not 0 <= value <= 255:
        raise ScriptError("byte out of range: %s" % text)
    return value


def name_link(number, name):
    """A player's name as a chat line shows it: a name link (TAB "+" number "," name "="
    number TAB) and its closer "-", after which the line goes on with "：" and the words."""
    return b"\t+%d,[%s]=%d\t-" % (number, name, number)


def gbk_cut(data, size):
    """At most size bytes of a GBK text, never half a double-byte character."""
    i = 0
    while i < len(data):
        step = 2 if data[i] >= 0x81 else 1
        if i + step > size:
            break
        i += step
    return data[:i]


def short_record(rtype, payload, terminator=0):
    n = len(payload) + 2
    if n > 255:
        raise ScriptError("short record too long (%d payload bytes)" % len(payload))
    return bytes([n, rtype]) + payload + bytes([terminator])


def count_records(data):
    """How many whole short and long records the bytes hold."""
    i, n = 0, 0
    while i < len(data):
        if data[i] == 0xFF and i + 3 < len(data) and data[i + 1] == 0xFF:
            i += 3 + int.from_bytes(data[i + 2:i + 4], "little")
        else:
            i += data[i] + 1
        n += 1
    return n


def long_record(rtype, payload, terminator=0):
    n = len(payload) + 3
    if n > 0xFFFF:
        raise ScriptError("long record too long")
    return b"\xff\xff" + n.to_bytes(2, "little") + bytes([rtype]) + payload + bytes([terminator])


def split_commands(line):
    """A line holds one or more commands separated by ';' outside quotes."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars=";")
    lexer.whitespace_split = True
    lexer.commenters = "#"
    commands, current = [], []
    for tok in lexer:
        if tok == ";":
            if current:
                commands.append(current)
            current = []
        else:
            current.append(tok)
    if current:
        commands.append(current)
    return commands


def parse_der_public_key(der):
    """PKCS#1 RSAPublicKey: SEQUENCE { INTEGER n, INTEGER e } -> (n, e)."""
    def read_tlv(data, pos, tag):
        if pos >= len(data) or data[pos] != tag:
            raise ValueError("tag")
        pos += 1
        length = data[pos]
        pos += 1
        if length & 0x80:
            count = length & 0x7F
            length = int.from_bytes(data[pos:pos + count], "big")
            pos += count
        if pos + length > len(data):
            raise ValueError("length")
        return data[pos:pos + length], pos + length

    body, end = read_tlv(der, 0, 0x30)
    if end != len(der):
        raise ValueError("trailing bytes")
    n, pos = read_tlv(body, 0, 0x02)
    e, pos = read_tlv(body, pos, 0x02)
    return int.from_bytes(n, "big"), int.from_bytes(e, "big")


# ------------------------------------------------------------------ client lines

def gbk_fault(data):
    """Where a text breaks the two-byte GBK form (lead 0x81..0xFE, trail 0x40..0x7E or
    0x80..0xFE; 0x80 and 0xFF stand nowhere alone), or None."""
    i = 0
    while i < len(data):
        b = data[i]
        if b < 0x80:
            i += 1
            continue
        if b == 0x80 or b == 0xFF:
            return i
        if i + 1 >= len(data):
            return i
        t = data[i + 1]
        if not (0x40 <= t <= 0x7E or 0x80 <= t <= 0xFE):
            return i
        i += 2
    return None


def line_fault(line):
    """Why a client line (without its CR LF) is not one well-formed command line, or ""."""
    if not line:
        return "empty"
    for byte, name in ((b"\r", "CR"), (b"\n", "LF"), (b"\x00", "NUL")):
        if byte in line:
            return name + " inside"
    at = gbk_fault(line)
    if at is not None:
        return "not GBK at %d" % at
    return ""


# The game screen's keep-alive is an empty line after 150 seconds without a walk or an
# action (the first counted from the screen's start), so two of them, or the first and
# the connection's start, lie at least that far apart; an empty line sooner is a fault.
KEEP_ALIVE_GAP = 145.0


class KeepAlive:
    """Tells the client's keep-alive from an empty line sent by mistake."""

    def __init__(self, start):
        self.last = start

    def take(self, now):
        if now - self.last < KEEP_ALIVE_GAP:
            return False
        self.last = now
        return True


def escaped(line):
    return b"".join(b"\\x%02x" % c if c < 0x20 or c == 0x7F else bytes([c]) for c in line)


# ------------------------------------------------------------------ log

class Log:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "ab", buffering=0) if path else None

    def write(self, kind, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        line = kind.encode() + b" " + data.replace(b"\n", b"\\n") + b"\n"
        with self.lock:
            if self.file:
                self.file.write(line)
            else:
                sys.stderr.buffer.write(line)
                sys.stderr.flush()

    def event(self, text):
        self.write("E", text)


# ------------------------------------------------------------------ one connection

_DIGIT_STEPS = None


def digit_steps():
    """The walking digits '1'..'8' and their steps, read from the client's own path search
    (kDigitSteps in client/world/pathsearch.cpp), so that both sides share one table."""
    global _DIGIT_STEPS
    if _DIGIT_STEPS is None:
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "client", "world",
                              "pathsearch.cpp")
        with open(source, encoding="utf-8") as f:
            text = f.read()
        table = re.search(r"kDigitSteps\[8\]\[2\]\s*=\s*\{(.*?)\};", text, re.S)
        pairs = re.findall(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", table.group(1))
        _DIGIT_STEPS = {str(i + 1): (int(a), int(b)) for i, (a, b) in enumerate(pairs)}
    return _DIGIT_STEPS


class Session:
    def __init__(self, server, sock, number):
        self.server = server
        self.sock = sock
        self.number = number
        self.log = server.log
        self.write_lock = threading.Lock()
        self.enc = None   # AES encryptor once the key is agreed
        self.dec = None
        self.split = 0
        self.split_pause = 0.005
        self.lines = queue.Queue()
        self.seen = []
        self.closed = False
        self.reader = None
        self.pending = bytearray()
        self.line = b""    # the client line the rules run for
        self.hero = None   # the own person's cell as the last position record (type 7) gave it
        # The world as the records sent so far tell it: the map (type 60), the own person
        # (the first full person record, type 105), the hero's number and name (61/160),
        # the persons in view with their cells and records (105, ground items 46, walks 71,
        # removals 120) and the records that go with them (quest marks 113, signs 168/1),
        # the persons of the maps the hero left (placed again when it comes back), and what
        # "exit", "strike" and "wander" keep.
        self.world_lock = threading.RLock()
        self.map = None
        self.arrival = None  # the own person's cell as the last map change (type 60) gave it
        self.own_id = None
        self.hero_number = None
        self.hero_name = b""
        self.hero_model = None  # the own person's figure (105)
        self.hero_level = None  # the sheet's level (61/164), raised by 61/44
        self.persons = {}
        self.maps = {}
        self.exits = {}
        self.health = {}
        self.struck = {}
        self.rng = random.Random(number)
        self.wandering = False
        self.line_count = 0
        self.keep_alive = KeepAlive(time.monotonic())
        # The hero's bag and purses as the records sent so far tell them: items by id
        # (their type 43 payloads; 45 removes one, 92 swaps two slots), the bag's page flags
        # (61/72), the money (61/70) and the mall currency (69/7), for the shop rules'
        # "stack", "take", "money" and "gold"; the name of every item id ever given, and the
        # texts "about" keeps by name, for "describe".
        self.bag = {}
        self.page_flags = 0
        self.given = {}
        self.about = {}
        self.purses = {"money": 0, "gold": 0, "savings": 0}
        self.owed = []     # the commands "owe" keeps for "settle"
        self.mark = "-"    # the word "mark" gives the connection
        self.flags = set()  # the words "flip" sets and clears
        # The storage box: its id, page count, the page the client shows, and its items
        # by (page, slot) as [picture, count, flag, quality, name bytes].
        self.storage = {"id": 0, "pages": 1, "page": 1, "slots": {}}
        self.next_item = 0x7100

    # -- output

    def write(self, data):
        return self.write_raw(data, encipher=True)

    def write_raw(self, data, encipher=False):
        """False when the bytes could not go out (closed, or the write failed). Enciphering
        happens under the write lock: a played script and the rules write from two
        threads, and the stream must stay in write order."""
        with self.write_lock:
            if self.closed:
                return False
            if encipher and self.enc is not None:
                if len(data) % BLOCK:
                    data += bytes(BLOCK - len(data) % BLOCK)
                data = self.enc.update(data)
            try:
                if self.split > 0:
                    for i in range(0, len(data), self.split):
                        self.sock.sendall(data[i:i + self.split])
                        time.sleep(self.split_pause)
                else:
                    self.sock.sendall(data)
            except OSError as e:
                self.log.event("write failed: %s" % e)
                return False
        return True

    def flood(self, args):
        """flood MS RECORD: the record (short/long/raw ...) again and again, as fast as
        the socket takes it, for MS milliseconds or until the connection ends."""
        if len(args) < 2:
            raise ScriptError("flood MS RECORD (short/long/raw ...)")
        seconds = int(args[0], 0) / 1000.0
        record = self.build(args[1], args[2:])
        # About 64 KB a write, whole records only (a write's padding is zeros).
        batch = record * max(1, 65536 // len(record))
        count = len(batch) // len(record)
        if self.enc is not None and len(batch) % BLOCK:
            batch += bytes(BLOCK - len(batch) % BLOCK)
        deadline = time.time() + seconds
        sent = 0
        self.log.event("flood started")
        while time.time() < deadline:
            if not self.write_raw(batch, encipher=True):
                break
            sent += count
        self.log.event("flood ended: %d records" % sent)

    def close(self):
        with self.write_lock:
            if self.closed:
                return
            self.closed = True
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()
        self.log.event("closed by server")

    # -- input

    def recv_exact(self, count, timeout=10.0):
        self.sock.settimeout(timeout)
        data = bytearray()
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise ConnectionError("client closed during the key exchange")
            data += chunk
        self.sock.settimeout(None)
        return bytes(data)

    def start_reader(self):
        if self.reader is None:
            self.reader = threading.Thread(target=self.read_loop, daemon=True)
            self.reader.start()

    def read_loop(self):
        raw = bytearray()
        plain = bytearray()
        while True:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                if not self.closed:
                    self.log.event("closed by client")
                    self.closed = True
                self.lines.put(None)
                return
            if self.dec is not None:
                raw += chunk
                whole = len(raw) - len(raw) % BLOCK
                plain += self.dec.update(bytes(raw[:whole]))
                del raw[:whole]
            else:
                plain += chunk
            while True:
                end = plain.find(b"\r\n")
                if end < 0:
                    break
                # The padding of a line whose end closed a block arrives with the next one.
                line = bytes(plain[:end]).lstrip(b"\x00")
                del plain[:end + 2]
                # Zero padding after a line belongs to it.
                while plain[:1] == b"\x00":
                    del plain[:1]
                self.on_line(line)

    def on_line(self, line):
        self.line = line
        with self.world_lock:
            self.line_count += 1
        why = line_fault(line)
        if why == "empty" and self.keep_alive.take(time.monotonic()):
            self.log.event("keep-alive")
        elif why:
            self.log.write("F", why.encode() + b": " + escaped(line))
        else:
            self.log.write("C", line)
        self.seen.append(line)
        self.lines.put(line)
        for prefix, commands in self.server.rules:
            if line.startswith(prefix):
                self.run_rule(commands)
        matched = False
        for pattern, commands in self.server.matches:
            m = pattern.fullmatch(line)
            if m:
                matched = True
                groups = [g.decode("gbk", "replace") if g is not None else None for g in m.groups()]
                self.run_rule([substitute(c, groups) for c in commands])
                break
        if not matched:
            for commands in self.server.fallbacks:
                self.run_rule(commands)

    def run_rule(self, commands):
        try:
            self.run_line(commands)
        except RuleStopped:
            pass
        except Exception as e:  # a broken rule must not stop the reader
            self.log.event("rule failed: %s" % e)

    # -- key exchange

    def hello(self, args):
        opts = {"mode": "1", "param": "0", "keylen": "32", "key": ""}
        kind = args[0] if args else "key"
        if kind not in ("plain", "key"):
            raise ScriptError("hello plain|key [mode=N] [param=N] [keylen=N] [key=HEX]")
        for a in args[1:]:
            k, _, v = a.partition("=")
            if k not in opts:
                raise ScriptError("hello option %s" % k)
            opts[k] = v
        plain = kind == "plain"
        if plain:
            self.write_raw(b"\x00\x00\x00\x00\x00" + (0).to_bytes(2, "little"))
            # The client knows a hello only when it arrives alone.
            time.sleep(0.05)
            self.log.event("hello plain")
            self.start_reader()
            return
        param = int(opts["param"], 0)
        self.write_raw(b"\x00\x00\x00\x00\x01" + (param & 0xFFFF).to_bytes(2, "little"))
        message = self.recv_exact(90)
        digest, der = message[:16], message[16:]
        n, e = parse_der_public_key(der)
        self.log.event("key digest=%s der=%s bits=%d e=%d" % (digest.hex(), der.hex(), n.bit_length(), e))
        keylen = int(opts["keylen"], 0)
        if opts["key"]:
            key = bytes.fromhex(opts["key"])
        else:
            key = os.urandom(32)
        sent_key = (key * 2)[:keylen]
        public = RSAPublicNumbers(e, n).public_key()
        blob = public.encrypt(sent_key, padding.PKCS1v15())
        mode = int(opts["mode"], 0)
        self.write_raw(blob + bytes([mode & 0xFF]))
        aes = Cipher(algorithms.AES(key), modes.ECB())
        self.enc = aes.encryptor()
        self.dec = aes.decryptor()
        self.log.event("key agreed mode=%d" % mode)
        self.start_reader()

    # -- script commands

    def run_line(self, commands):
        """Runs the commands of one line; records of one line go out in one write."""
        batch = bytearray()

        def flush():
            if batch:
                self.write(bytes(batch))
                batch.clear()

        for cmd in commands:
            name, args = cmd[0], cmd[1:]
            if name in ("short", "long", "badshort", "badlong", "raw", "garbage"):
                batch += self.build(name, args)
                continue
            flush()
            self.command(name, args)
        flush()

    def flag_numbers(self, token):
        """In a number of a record, "@WORD" stands for 1 while the connection's flag WORD
        is set and for 0 otherwise ("i32:50000+50000*@big"; WORD of letters, digits and "_")."""
        if "@" not in token or token.startswith(("text:", "hex:")):
            return token
        return re.sub(r"@(\w+)", lambda m: "1" if m.group(1) in self.flags else "0", token)

    def hero_values(self, token):
        """The hero as the records sent so far tell him, so that one rule answers every
        character alike: "hero:" in a record stands for his name as 61/160 gave it, "hero:N"
        for the name in a field of N bytes (cut on a character, padded with zeros), and in a
        number "hero.number" (61/160), "hero.model" (his person record, 105) and "hero.level"
        (the sheet, 61/164, or the level-up, 61/44). A value not told yet is waited for a
        moment (a played script sends the sheet a little after the entry), then fails the rule."""
        with self.world_lock:
            if token == "hero:":
                return "hex:" + self.hero_name.hex() if self.hero_name else "zero:0"
            m = re.fullmatch(r"hero:(\d+)", token)
            if m:
                size = int(m.group(1))
                return "hex:" + gbk_cut(self.hero_name, size).ljust(size, b"\0").hex() if size else "zero:0"
        if "hero." not in token or token.startswith(("text:", "hex:")):
            return token

        def value(m):
            until = time.monotonic() + 2.0
            while True:
                with self.world_lock:
                    told = {"number": self.hero_number, "model": self.hero_model, "level": self.hero_level}[m.group(1)]
                if told is not None:
                    return str(told)
                if time.monotonic() > until:
                    raise ScriptError("no hero %s yet" % m.group(1))
                time.sleep(0.05)
        return re.sub(r"hero\.(number|model|level)", value, token)

    def build(self, name, args):
        if name == "raw":
            return parse_values(args)
        if name == "garbage":
            count = int(args[0], 0)
            rng = random.Random(int(args[1], 0) if len(args) > 1 else None)
            return bytes(rng.randrange(256) for _ in range(count))
        if not args:
            raise ScriptError("%s needs a type" % name)
        rtype, payload = int(args[0], 0), parse_values([self.hero_values(self.flag_numbers(a)) for a in args[1:]])
        if name == "short":
            self.note(rtype, payload)
        if name == "short":
            return short_record(rtype, payload)
        if name == "long":
            return long_record(rtype, payload)
        if name == "badshort":
            return short_record(rtype, payload, terminator=0x55)
        return long_record(rtype, payload, terminator=0x55)

    def note(self, rtype, payload):
        """Keeps what a short record tells of the world (see __init__)."""
        with self.world_lock:
            if rtype == 7 and len(payload) >= 4:
                self.hero = struct.unpack("<hh", bytes(payload[:4]))
            elif rtype == 60 and len(payload) >= 6:
                if self.map is not None:
                    self.maps[self.map] = self.persons
                self.map, ax, ay = struct.unpack("<hhh", bytes(payload[:6]))
                self.arrival = (ax, ay)
                self.persons = {}
            elif rtype == 105 and len(payload) >= 9:
                pid, x, y = struct.unpack("<ihh", bytes(payload[1:9]))
                if self.own_id is None:
                    self.own_id = pid
                    if len(payload) >= 16:
                        self.hero_model = struct.unpack("<i", bytes(payload[12:16]))[0]
                    if self.server.hostile is not None:
                        Hostile(self, self.server.hostile, self.server.hostile_count,
                                self.server.hostile_without, self.server.hostile_only,
                                self.server.hostile_after).start()
                elif pid != self.own_id:
                    self.persons[pid] = {"x": x, "y": y, "home": (x, y), "type": 105, "record": bytes(payload),
                                         "npc": payload[0] == 128 and len(payload) > 10 and payload[10] == 128,
                                         "with": []}
            elif rtype == 46 and len(payload) >= 8:
                pid, x, y = struct.unpack("<ihh", bytes(payload[:8]))
                self.persons[pid] = {"x": x, "y": y, "home": (x, y), "type": 46, "record": bytes(payload),
                                     "npc": True, "with": []}
            elif rtype == 113 and len(payload) >= 4:
                person = self.persons.get(struct.unpack("<i", bytes(payload[:4]))[0])
                if person is not None:
                    person["with"].append((113, bytes(payload)))
            elif rtype == 168 and len(payload) >= 5 and payload[0] in (0, 1):
                person = self.persons.get(struct.unpack("<i", bytes(payload[1:5]))[0])
                if person is not None:
                    person["with"] = [(t, p) for t, p in person["with"] if t != 168]
                    if payload[0] == 1:
                        person["with"].append((168, bytes(payload)))
            elif rtype == 61 and len(payload) >= 5 and payload[0] == 160:
                self.hero_number = struct.unpack("<i", bytes(payload[1:5]))[0]
                self.hero_name = bytes(payload[5:25]).split(b"\0")[0]
            elif rtype == 71 and len(payload) >= 14:
                pid, _, x, y, dx, dy = struct.unpack("<iihhbb", bytes(payload[:14]))
                if pid in self.persons:
                    self.persons[pid]["x"], self.persons[pid]["y"] = x + dx, y + dy
            elif rtype == 120 and len(payload) == 4:
                self.persons.pop(struct.unpack("<i", bytes(payload))[0], None)
            elif rtype == 43 and len(payload) >= 11:
                item = struct.unpack("<i", bytes(payload[:4]))[0]
                record = bytearray(payload)
                if record[4] == 0 and item in self.bag:
                    record[4] = self.bag[item][4]  # slot 0: where the item stands
                # The client writes the record over whatever its slot held.
                for other in [i for i, r in self.bag.items() if r[4] == record[4] and i != item]:
                    del self.bag[other]
                self.bag[item] = record
                self.given[item] = bytes(payload[15:]).split(b"\0")[0]
            elif rtype == 92 and len(payload) >= 2:
                for held in self.bag.values():
                    if held[4] in payload[:2]:
                        held[4] = payload[1] if held[4] == payload[0] else payload[0]
            elif rtype == 61 and len(payload) >= 5 and payload[0] == 72:
                self.page_flags = struct.unpack("<i", bytes(payload[1:5]))[0]
            elif rtype == 78 and len(payload) >= 6:
                held = self.bag.get(struct.unpack("<i", bytes(payload[:4]))[0])
                if held is not None:
                    held[9:11] = payload[4:6]
            elif rtype == 45 and len(payload) >= 4:
                self.bag.pop(struct.unpack("<i", bytes(payload[:4]))[0], None)
            elif rtype == 61 and len(payload) >= 5 and payload[0] == 70:
                self.purses["money"] = struct.unpack("<i", bytes(payload[1:5]))[0]
            elif rtype == 61 and len(payload) >= 31 and payload[0] == 164:
                self.hero_level = struct.unpack("<H", bytes(payload[17:19]))[0]
                self.purses["money"] = struct.unpack("<i", bytes(payload[27:31]))[0]
            elif rtype == 61 and len(payload) >= 3 and payload[0] == 44:
                self.hero_level = struct.unpack("<H", bytes(payload[1:3]))[0]
            elif rtype == 61 and len(payload) >= 5 and payload[0] == 71:
                self.purses["savings"] = struct.unpack("<i", bytes(payload[1:5]))[0]
            elif rtype == 69 and len(payload) >= 5 and payload[0] == 7:
                self.purses["gold"] = struct.unpack("<i", bytes(payload[1:5]))[0]

    def command(self, name, args):
        if name == "hello":
            self.hello(args)
        elif name == "plain":
            self.start_reader()
        elif name == "split":
            self.split = int(args[0], 0)
            if len(args) > 1:
                self.split_pause = int(args[1], 0) / 1000.0
        elif name == "pause":
            time.sleep(int(args[0], 0) / 1000.0)
        elif name == "expect":
            self.expect(" ".join(args[:1]), float(args[1]) if len(args) > 1 else 10.0)
        elif name == "close":
            self.close()
        elif name == "event":
            self.log.event(" ".join(args))
        elif name == "flood":
            self.flood(args)
        elif name == "play":
            self.play(args)
        elif name == "walk":
            self.walk()
        elif name == "soak":
            Soak(self, args).run()
        elif name == "exit":
            self.add_exit(args)
        elif name == "strike":
            self.strike()
        elif name == "wander":
            self.wander(args)
        elif name == "box":
            self.box(args)
        elif name == "echo":
            self.echo(args)
        elif name in ("made", "madeslot", "madeentry"):
            self.made(name, args)
        elif name in ("money", "gold", "savings"):
            self.purse(name, args)
        elif name == "stack":
            self.stack(args)
        elif name == "about":
            if len(args) < 2:
                raise ScriptError("about NAME TEXT")
            with self.world_lock:
                self.about[args[0].encode("gbk")] = parse_values(args[1:])
        elif name == "describe":
            self.describe(args)
        elif name == "take":
            self.take(args)
        elif name == "spend":
            self.take(args, counted=True)
        elif name == "shift":
            self.shift(args)
        elif name == "when":
            if len(args) < 2:
                raise ScriptError("when VALUE COMMAND ...")
            if number(args[0]) != 0:
                self.run_line([args[1:]])
        elif name == "mark":
            if len(args) != 1:
                raise ScriptError("mark WORD")
            self.mark = args[0]
        elif name == "marked":
            if len(args) < 2:
                raise ScriptError("marked WORD COMMAND ...")
            if args[0] == self.mark:
                self.run_line([args[1:]])
        elif name == "flip":
            if len(args) != 1:
                raise ScriptError("flip WORD")
            self.flags ^= {args[0]}
        elif name in ("flagged", "unflagged"):
            if len(args) < 2:
                raise ScriptError("%s WORD COMMAND ..." % name)
            if (args[0] in self.flags) == (name == "flagged"):
                self.run_line([args[1:]])
        elif name == "owe":
            if not args:
                raise ScriptError("owe COMMAND ...")
            with self.world_lock:
                self.owed.append(list(args))
        elif name in ("settle", "forgive"):
            with self.world_lock:
                owed, self.owed = self.owed, []
            if name == "settle":
                for kept in owed:
                    self.run_rule([kept])
        else:
            raise ScriptError("unknown command %s" % name)

    def echo(self, args):
        """echo CHANNEL: the words of the client line after its verb come back as a chat line
        of CHANNEL (67) said by the hero (its number and name link as 61/160 gave them): a
        game server sends a said line to everyone in range, the sayer included."""
        if len(args) != 1:
            raise ScriptError("echo CHANNEL")
        words = self.line.split(b" ", 1)[1] if b" " in self.line else b""
        with self.world_lock:
            number, name = self.hero_number, self.hero_name
        if number is None:
            self.log.event("echo: no hero")
            return
        head = struct.pack("<Bi", number_byte(args[0]), number) + name_link(number, name) + "：".encode("gbk")
        self.write(short_record(67, head + gbk_cut(words, 253 - len(head))))

    def made(self, name, args):
        """The characters the accounts made, which the server keeps for every connection:
        made ACCOUNT NAME SEX HAIR FACE COLOUR SLOT OCCUPATION (the fields of the create line)
        keeps the character in that slot; madeslot ACCOUNT SLOT sends the slot's record
        (73/11 with the name, the occupation, its model and the look chosen; empty when the
        account made none there); madeentry ACCOUNT SLOT accepts the entry (73/2) and places it
        as the own person (105, number SLOT, id 1000 + SLOT) with its number and name (61/160),
        or refuses the entry (status 5, then the connection closes) and ends the rule."""
        store = self.server.made
        if name == "made":
            if len(args) != 8:
                raise ScriptError("made ACCOUNT NAME SEX HAIR FACE COLOUR SLOT OCCUPATION")
            sex, hair, face, colour, slot, job = (number(a) for a in args[2:])
            if not 1 <= slot <= 6 or not 1 <= job <= len(OCCUPATIONS) or sex not in (1, 2):
                raise ScriptError("made: slot 1..6, occupation 1..%d, sex 1 or 2" % len(OCCUPATIONS))
            with self.server.lock:
                store[(args[0], slot)] = {"name": gbk_cut(args[1].encode("gbk"), 12), "sex": sex, "hair": hair,
                                          "face": face, "colour": colour, "job": job}
            self.log.event("made %s %d" % (args[0], slot))
            return
        if len(args) != 2:
            raise ScriptError("%s ACCOUNT SLOT" % name)
        slot = number(args[1])
        with self.server.lock:
            c = store.get((args[0], slot))
        if name == "madeslot":
            if c is None:
                self.write(short_record(73, struct.pack("<BBi", 11, slot, 0)))
                return
            model = (10001 if c["sex"] == 1 else 11001) + c["job"]
            job = OCCUPATIONS[c["job"] - 1].encode("gbk")
            record = struct.pack("<BBiBiHhHhHhHhHBBHH", 11, slot, 1000 + slot, 1, model, 0, c["face"], c["colour"],
                                 c["hair"], 0, 0, 0, 0, 0, 50 + 10 * c["sex"], 0, 0, 0)
            self.write(short_record(73, record + c["name"].ljust(12, b"\0") + job.ljust(6, b"\0")))
            return
        if c is None:
            self.write(short_record(255, bytes([5])))
            self.close()
            self.log.event("no character in %s %d" % (args[0], slot))
            raise RuleStopped()
        model = (10001 if c["sex"] == 1 else 11001) + c["job"]
        person = struct.pack("<BihhBBBiHBBBBBBi", 0, 1000 + slot, 100, 100, 3, 0, 1, model, 0, 50 + 10 * c["sex"],
                             0, 100, 0, 0, 0, slot)
        person += c["name"].ljust(16, b"\0") + bytes(4)
        hero = struct.pack("<Bi", 160, slot) + c["name"].ljust(20, b"\0")
        self.note(105, person)
        self.note(61, hero)
        self.write(short_record(73, bytes([2])) + short_record(105, person) + short_record(61, hero))

    def purse(self, name, args):
        """money|gold DELTA [TEXT]: the purse changes by DELTA and the client is told (61/70
        or 69/7); a purse that would go below 0 stays, the client gets TEXT in its chat
        display, and the rest of the rule is not run."""
        if not args:
            raise ScriptError("%s DELTA [TEXT]" % name)
        with self.world_lock:
            value = self.purses[name] + number(args[0])
            if value < 0:
                refused = True
            else:
                refused = False
                self.purses[name] = value
        if refused:
            if len(args) > 1:
                self.write(long_record(62, parse_values(args[1:])))
            self.log.event("%s refused" % name)
            raise RuleStopped()
        if name == "gold":
            record = short_record(69, bytes([7]) + struct.pack("<i", value))
        else:
            record = short_record(61, bytes([70 if name == "money" else 71]) + struct.pack("<i", value))
        self.write(record)

    def usable_cells(self):
        """The bag's server slots (1 to 96) the client shows as usable, by the page flags
        (61/72: one base-100 digit v for each page of 24 cells, the first page's the lowest):
        a page of v 0 has no tab (the first page shows all the same), v 1 to 3 marks every
        cell of its page forbidden, a greater v the cells from v on."""
        cells = []
        for page in range(4):
            v = self.page_flags // 100 ** page % 100
            if v == 0 and page > 0:
                continue
            cells += [page * 24 + c + 1 for c in range(24) if v == 0 or (v > 3 and c < v)]
        return cells

    def stack(self, args):
        """stack VALUES: an item record (43) given to the hero, placed as a game server
        places what it hands out: it joins the bag's item of the same id, its count the sum
        of both; an item of equipment (types 20 to 22) never stacks, and a second piece of an
        id held comes under an id of its own. An item that joins nothing takes the record's
        slot when that cell is free and usable (usable_cells), else the first free usable
        cell; with none free the bag stays as it is, the chat display says so and the rule
        ends."""
        payload = bytearray(parse_values(args))
        if len(payload) < 15:
            raise ScriptError("stack needs an item record")
        with self.world_lock:
            if not self.place(payload):
                full = True
            else:
                full = False
                self.note(43, bytes(payload))
        if full:
            self.write(long_record(62, "你的包裹已经满了。".encode("gbk")))
            self.log.event("bag full")
            raise RuleStopped()
        self.write(short_record(43, bytes(payload)))

    def place(self, payload):
        """Chooses where the item record goes (see stack), changing its id, slot and count in
        place; False when it fits nowhere. Under the world lock."""
        item = struct.unpack("<i", bytes(payload[:4]))[0]
        equipment = 20 <= payload[11] <= 22
        joins = self.bag.get(item)
        if equipment or (joins is not None and not 1 <= joins[4] <= 96):
            joins = None  # equipment, or an item worn
        if joins is not None:
            count = struct.unpack("<h", bytes(joins[9:11]))[0] + struct.unpack("<h", bytes(payload[9:11]))[0]
            payload[:5] = joins[:5]
            payload[9:11] = struct.pack("<h", max(-32768, min(32767, count)))
            return True
        if item in self.bag:
            self.next_item += 1
            payload[:4] = struct.pack("<i", self.next_item)
        taken = {held[4] for held in self.bag.values()}
        free = [cell for cell in self.usable_cells() if cell not in taken]
        if not free:
            return False
        if payload[4] not in free:
            payload[4] = free[0]
        return True

    def describe(self, args):
        """describe ID: an item's description (49: the id and the text "about" keeps for the
        item's name, the name alone without one) for any id the hero was given, held or gone;
        an id never given gets nothing."""
        if len(args) != 1:
            raise ScriptError("describe ID")
        item = number(args[0])
        with self.world_lock:
            name = self.given.get(item)
            text = self.about.get(name, name)
        if name is None:
            self.log.event("describe: no item %#x" % item)
            return
        self.write(short_record(49, struct.pack("<i", item) + gbk_cut(text, 240)))

    def shift(self, args):
        """shift ID SLOT | shift ID to PAGE: the bag's item ID moves to server slot SLOT
        (1 to 96, the bag position + 1 the client sends), or to the first free slot of bag
        page PAGE (24 slots each); what stood there takes its place (92: the two slots). An
        item not in the bag, a slot outside the bag or a full page leaves the bag as it is."""
        if len(args) not in (2, 3) or (len(args) == 3 and args[1] != "to"):
            raise ScriptError("shift ID POSITION | shift ID to PAGE")
        item = number(args[0])
        with self.world_lock:
            if item not in self.bag:
                self.log.event("shift: no item %#x" % item)
                return
            held = {bytes(r)[4]: iid for iid, r in self.bag.items()}
            source = self.bag[item][4]
            if len(args) == 3:
                page = number(args[2])
                free = [s for s in range((page - 1) * 24 + 1, page * 24 + 1) if 1 <= s <= 96 and s not in held]
                if page < 1 or not free:
                    self.log.event("shift: page %d full" % page)
                    return
                target = free[0]
            else:
                target = number(args[1])
                if not 1 <= target <= 96:
                    self.log.event("shift: no slot %d" % target)
                    return
            if target == source:
                return
            other = held.get(target)
            self.bag[item][4] = target
            if other is not None:
                self.bag[other][4] = source
        self.write(short_record(92, bytes([source, target])))

    def take(self, args, counted=False):
        """take ID COUNT [ID COUNT ...]: COUNT of the bag's item ID go (45 when none is left,
        else 43 with the rest; "spend" sends the rest as the count record 78 instead, as a
        server does for a used item). With several pairs, a pair "0 0" (an empty slot of a give
        line) is passed over. An item not in the bag, or a count of 0 or less, stops the rule
        before anything is taken."""
        if len(args) < 2 or len(args) % 2:
            raise ScriptError("take ID COUNT [ID COUNT ...]")
        pairs = [(number(args[k]), number(args[k + 1])) for k in range(0, len(args), 2)]
        if len(pairs) > 1:
            pairs = [(item, count) for item, count in pairs if (item, count) != (0, 0)]
        records, missing = [], None
        with self.world_lock:
            for item, count in pairs:
                if item not in self.bag or count <= 0:
                    missing = item
                    break
            else:
                for item, count in pairs:
                    held = self.bag[item]
                    left = struct.unpack("<h", bytes(held[9:11]))[0] - count
                    if left > 0:
                        held[9:11] = struct.pack("<h", left)
                        if counted:
                            records.append(short_record(78, struct.pack("<ih", item, left)))
                        else:
                            records.append(short_record(43, bytes(held)))
                    else:
                        del self.bag[item]
                        records.append(short_record(45, struct.pack("<i", item)))
        if missing is not None:
            self.log.event("take: no item %#x" % missing)
            raise RuleStopped()
        for record in records:
            self.write(record)

    def box(self, args):
        """The storage box (message 91 records, refusals as chat lines naming KEEPER):
        box keep ID PAGES [SAVINGS] | box fill PAGE SLOT PICTURE COUNT FLAG QUALITY TEXT (the starting
        table) | box show PAGE | box put ITEM COUNT SLOT (a bag item in) | box take SLOT COUNT
        BAGSLOT (out into the bag) | box move FROM TO | box topage SLOT PAGE | box desc SLOT.
        Puts, takes and moves act on the page the client was last shown."""
        if not args:
            raise ScriptError("box what")
        what, rest = args[0], args[1:]
        box = self.storage
        slots = box["slots"]
        page = box["page"]

        def slot_record(p, s):
            item = slots.get((p, s))
            if item is None:
                return short_record(91, bytes([p, s]))
            pic, count, flag, quality, name = item
            return short_record(91, bytes([p, s]) + struct.pack("<ihbB", pic, count, flag, quality) + name)

        def refuse(text):
            self.write(long_record(62, ("仓库管理员：" + text).encode("gbk")))
            self.log.event("storage refused")
            raise RuleStopped()

        def slot_number(text):
            n = number(text)
            if n < 1 or n > 24:
                refuse("没有那个格子。")
            return n

        with self.world_lock:
            if what == "keep":
                box["id"], box["pages"] = number(rest[0]), max(1, min(16, number(rest[1])))
                if len(rest) > 2:
                    self.purses["savings"] = number(rest[2])
            elif what == "fill":
                p, s, pic, count, flag, quality = (number(v) for v in rest[:6])
                slots[(p, s)] = [pic, count, flag, quality, bytes(parse_values(rest[6:]))]
            elif what == "show":
                p = number(rest[0])
                if p < 1 or p > box["pages"]:
                    refuse("没有那一页。")
                box["page"] = p
                out = short_record(91, bytes([p, 0]) + struct.pack("<i", box["id"]) + bytes([box["pages"]]))
                for s in range(1, 25):
                    if (p, s) in slots:
                        out += slot_record(p, s)
                self.write(out)
            elif what == "put":
                item, count, s = number(rest[0]), number(rest[1]), slot_number(rest[2])
                held = self.bag.get(item)
                if held is None or count < 1 or count > struct.unpack("<h", bytes(held[9:11]))[0]:
                    refuse("你没有那么多。")
                pic = struct.unpack("<I", bytes(held[5:9]))[0]
                there = slots.get((page, s))
                if there is not None and there[0] != pic:
                    refuse("那个格子已经有东西了。")
                name = bytes(held[15:]).split(b"\0")[0]
                quality = min(held[12], 4) if len(held) > 12 else 0
                whole = 1 if len(held) > 11 and 20 <= held[11] <= 22 else 0
                if there is None:
                    slots[(page, s)] = [pic, count, whole, quality, name]
                else:
                    there[1] = min(32767, there[1] + count)
                self.write(slot_record(page, s))
                self.take([str(item), str(count)])
            elif what == "take":
                s, count, at = slot_number(rest[0]), number(rest[1]), number(rest[2])
                item = slots.get((page, s))
                if item is None or count < 1 or count > item[1]:
                    refuse("那个格子里没有那么多东西。")
                pic, _, flag, quality, name = item
                joins = None
                if flag == 0:
                    for held in self.bag.values():
                        # Equipment (types 20 to 22) never stacks.
                        if not 20 <= held[11] <= 22 and struct.unpack("<I", bytes(held[5:9]))[0] == pic and bytes(held[15:]).split(b"\0")[0] == name:
                            joins = held
                            break
                if joins is None and any(held[4] == at for held in self.bag.values()):
                    refuse("包裹的那一格已经有东西了。")
                item[1] -= count
                if item[1] <= 0:
                    del slots[(page, s)]
                out = slot_record(page, s)
                if joins is not None:
                    left = min(32767, struct.unpack("<h", bytes(joins[9:11]))[0] + count)
                    joins[9:11] = struct.pack("<h", left)
                    out += short_record(43, bytes(joins))
                else:
                    self.next_item += 1
                    record = bytearray(struct.pack("<iBIh", self.next_item, at & 0xFF, pic, count))
                    record += bytes([20 if flag else 1, quality, 1, 0]) + name
                    self.note(43, bytes(record))
                    out += short_record(43, bytes(record))
                self.write(out)
            elif what == "move":
                a, b = slot_number(rest[0]), slot_number(rest[1])
                if (page, a) not in slots:
                    refuse("那个格子是空的。")
                moved, other = slots.pop((page, a)), slots.pop((page, b), None)
                slots[(page, b)] = moved
                if other is not None:
                    slots[(page, a)] = other
                self.write(slot_record(page, a) + slot_record(page, b))
            elif what == "topage":
                s, p = slot_number(rest[0]), number(rest[1])
                if (page, s) not in slots:
                    refuse("那个格子是空的。")
                if p < 1 or p > box["pages"] or p == page:
                    refuse("没有那一页。")
                free = next((k for k in range(1, 25) if (p, k) not in slots), None)
                if free is None:
                    refuse("那一页放不下了。")
                slots[(p, free)] = slots.pop((page, s))
                self.write(slot_record(page, s))
            elif what == "desc":
                s = slot_number(rest[0])
                item = slots.get((page, s))
                if item is None:
                    raise RuleStopped()
                text = item[4] + b"\n" + ("存放在第 %d 页第 %d 格，共 %d 件。" % (page, s, item[1])).encode("gbk")
                self.write(short_record(52, bytes([s]) + text))
            else:
                raise ScriptError("box keep|fill|show|put|take|move|topage|desc")

    def walk(self):
        """walk: checks the walk line the rule runs for ("go X,Y DIGITS ..." or "go2 ...")
        against the hero's cell and the client's own digit table, and answers with the
        position record at the walk's end once the steps had time to be walked and no later
        line came (at once at the hero's cell when the line is refused); a step onto an exit
        cell ends the walk there with the exit's map change."""
        m = re.match(rb"go2? (-?\d+),(-?\d+) (\d+)", self.line)
        if not m:
            raise ScriptError("walk: no walk line")
        x, y, digits = int(m.group(1)), int(m.group(2)), m.group(3).decode()
        steps = digit_steps()
        why = None
        if self.hero is not None and (x, y) != self.hero:
            why = "start %d,%d is not the hero's cell %d,%d" % (x, y, self.hero[0], self.hero[1])
        elif not 1 <= len(digits) <= 2 or any(d not in steps for d in digits):
            why = "digits %s" % digits
        if why is not None:
            self.log.event("walk refused %d,%d %s: %s" % (x, y, digits, why))
            if self.hero is not None:
                self.write(short_record(7, struct.pack("<hh", *self.hero)))
            return
        ex, ey = x, y
        gate = None
        for d in digits:
            ex, ey = ex + steps[d][0], ey + steps[d][1]
            with self.world_lock:
                gate = self.exits.get((self.map, ex, ey))
            if gate is not None:
                break
        self.hero = (ex, ey)
        self.log.event("walk %d,%d %s -> %d,%d" % (x, y, digits, ex, ey))
        if gate is not None:
            self.enter_exit(gate, 0.5 * len(digits) + 0.3)
            return
        # Only a walk the client sent nothing after is answered: it sends the next part of a
        # long walk, or the attack at its end, from the cell it reached before the answer to
        # the previous part came, and a position record puts the hero back and ends its action.
        with self.world_lock:
            number = self.line_count

        def answer():
            with self.world_lock:
                if number != self.line_count:
                    return
            self.write(short_record(7, struct.pack("<hh", ex, ey)))

        timer = threading.Timer(0.5 * len(digits) + 0.8, answer)
        timer.daemon = True
        timer.start()

    def add_exit(self, args):
        """exit MAP X,Y TO TX,TY NAME [FILE]: a walk of the hero onto cell (X, Y) of map MAP
        takes it to cell (TX, TY) of map TO, named NAME (a text: token); FILE is played there."""
        if len(args) not in (5, 6):
            raise ScriptError("exit MAP X,Y TO TX,TY NAME [FILE]")
        x, y = (int(v, 0) for v in args[1].split(","))
        tx, ty = (int(v, 0) for v in args[3].split(","))
        with self.world_lock:
            self.exits[(int(args[0], 0), x, y)] = (int(args[2], 0), tx, ty, parse_values([args[4]]),
                                                   args[5] if len(args) == 6 else None)

    def enter_exit(self, gate, delay):
        """The map change of an exit once the hero has walked onto it: the new map with the
        hero's cell (no position record after it), then the exit's played file."""
        to, tx, ty, name, played = gate

        def arrive():
            with self.world_lock:
                before = self.map
                # The map change places the hero itself: a position record after it would
                # take back the first step of a route the client carries on at once.
                records = short_record(60, struct.pack("<hhh", to, tx, ty) + name)
                self.note(60, struct.pack("<hhh", to, tx, ty))
                self.hero = (tx, ty)
                again = self.place_again(to)
            self.log.event("map %s -> %d at %d,%d" % (before, to, tx, ty))
            self.write(records + (again or b""))
            if again is not None:
                self.log.event("placed again %d" % to)
            elif played:
                self.play([played])

        timer = threading.Timer(delay, arrive)
        timer.daemon = True
        timer.start()

    def place_again(self, to):
        """The records that show the persons of map TO as the hero left them (each on its
        cell then, with its quest marks and sign), once the hero comes back: a game server
        sends what stands in view on every entry. None for a map the hero was never on; the
        persons are the map's in view again."""
        kept = self.maps.pop(to, None)
        if kept is None:
            return None
        out = bytearray()
        for pid, p in kept.items():
            record = bytearray(p["record"])
            at = 5 if p["type"] == 105 else 4
            record[at:at + 4] = struct.pack("<hh", p["x"], p["y"])
            p["record"] = bytes(record)
            out += short_record(p["type"], bytes(record))
            for rtype, payload in p["with"]:
                out += short_record(rtype, payload)
        self.persons = kept
        return bytes(out)

    def strike(self):
        """strike: answers an attack or a targeted cast on a person of the map ("kill2 CLOCK
        ID#", "kill ID#", "pf6 CLOCK SKILL ID#") with its damage number (message 104); at no
        health left it dies (message 120 with the death effect 10003), is taken away three
        seconds later and placed again with its first record. Persons of 100 health points."""
        m = re.match(rb"(?:kill2 -?\d+|kill|pf6 -?\d+ \d+) ([0-9a-f]+)#$", self.line)
        if not m:
            return
        pid = int(m.group(1), 16)
        with self.world_lock:
            person = self.persons.get(pid)
            if person is None or self.health.get(pid, 100) <= 0:
                self.log.event("strike %x: nobody there" % pid)
                return
            damage = self.rng.randint(25, 45) + (20 if self.line.startswith(b"pf6") else 0)
            left = max(0, self.health.get(pid, 100) - damage)
            self.health[pid] = left
            self.struck[pid] = time.time()
            record = person["record"]
            where = self.map
        out = short_record(104, struct.pack("<ih", pid, damage))
        self.log.event("strike %x: %d, %d left" % (pid, damage, left))
        if left > 0:
            self.write(out)
            return
        out += short_record(120, struct.pack("<ii", pid, 10003) + b"\x01\x00")
        out += long_record(62, "你击败了对手，获得经验 20 点。".encode("gbk"))
        self.write(out)
        self.log.event("killed %x" % pid)

        def respawn():
            with self.world_lock:
                self.health.pop(pid, None)
                if self.map != where:
                    # The hero went away meanwhile: it stands there again for the next visit.
                    kept = self.maps.get(where)
                    if kept is not None and pid in kept:
                        kept[pid]["x"], kept[pid]["y"] = kept[pid]["home"]
                    return
                self.note(120, struct.pack("<i", pid))
                self.note(105, record)
            self.write(short_record(120, struct.pack("<i", pid)) + short_record(105, record))
            self.log.event("respawned %x" % pid)

        timer = threading.Timer(3.0, respawn)
        timer.daemon = True
        timer.start()

    def kept_cells(self):
        """The cells a wanderer does not step on: those within two cells of each NPC and the
        third cell straight in front of him (in front, lower map y, a figure stands over his
        name and title), and those within two cells of the cells the hero arrives on in this
        map (where the map change placed him and where the exits into it lead), so that the
        square's services stand clear of the crowd."""
        near = [(dx, dy) for dx in range(-2, 3) for dy in range(-2, 3)]
        npcs = [(p["x"], p["y"]) for p in self.persons.values() if p["npc"]]
        centres = npcs + [(tx, ty) for (to, tx, ty, _, _) in self.exits.values() if to == self.map]
        if self.arrival is not None:
            centres.append(self.arrival)
        return {(x + dx, y + dy) for x, y in centres for dx, dy in near} | {(x, y - 3) for x, y in npcs}

    def wander(self, args):
        """wander MS FIRST-LAST ...: every MS milliseconds the persons of those ids (players
        and monsters; NPCs, the dead and those struck in the last ten seconds stand) take one
        step within two cells of where they were placed, all steps of a tick in one write,
        until the connection ends. No step ends within two cells of an NPC or of a cell the
        hero arrives on (the square's services stay in the clear, see kept_cells) or on a person
        who does not wander (the trader, a party member, a pet)."""
        if len(args) < 2:
            raise ScriptError("wander MS FIRST-LAST ...")
        period = int(args[0], 0) / 1000.0
        ranges = []
        for a in args[1:]:
            first, _, last = a.partition("-")
            ranges.append((int(first, 0), int(last or first, 0)))
        if self.wandering:
            return
        self.wandering = True
        steps = digit_steps()

        def run():
            ticks = 0
            while not self.closed:
                time.sleep(period)
                out = bytearray()
                now = time.time()
                with self.world_lock:
                    kept = self.kept_cells() | {(q["x"], q["y"]) for qid, q in self.persons.items()
                                                if not any(a <= qid <= b for a, b in ranges)}
                    for pid, p in sorted(self.persons.items()):
                        if p["npc"] or not any(a <= pid <= b for a, b in ranges):
                            continue
                        if self.health.get(pid, 100) <= 0 or now - self.struck.get(pid, 0) < 10:
                            continue
                        if self.hero is not None and abs(p["x"] - self.hero[0]) <= 1 and \
                                abs(p["y"] - self.hero[1]) <= 1:
                            continue
                        digit = self.rng.choice(sorted(steps))
                        dx, dy = steps[digit]
                        hx, hy = p["home"]
                        if abs(p["x"] + dx - hx) > 2 or abs(p["y"] + dy - hy) > 2:
                            continue
                        if (p["x"] + dx, p["y"] + dy) in kept:
                            continue
                        out += short_record(71, struct.pack("<iihhbbB", pid, 0, p["x"], p["y"], dx, dy, 0) +
                                            digit.encode())
                        p["x"], p["y"] = p["x"] + dx, p["y"] + dy
                if out and not self.write(bytes(out)):
                    break
                ticks += 1
            self.log.event("wander ended after %d ticks" % ticks)

        threading.Thread(target=run, daemon=True).start()

    def play(self, args):
        """play FILE: the plain lines of FILE (beside the server's script) run in order on
        a thread of their own, so their pauses hold up neither the rules nor the reader."""
        if len(args) != 1:
            raise ScriptError("play FILE")
        lines = self.server.load_plain(args[0])
        self.log.event("playing %s" % args[0])

        def run():
            try:
                for commands in lines:
                    if self.closed:
                        return
                    self.run_line(commands)
                self.log.event("played %s" % args[0])
            except (ScriptError, ValueError, OSError) as e:
                self.log.event("play stopped: %s" % e)

        threading.Thread(target=run, daemon=True).start()

    def expect(self, prefix, timeout):
        self.start_reader()
        want = prefix.encode("gbk")
        deadline = time.time() + timeout
        while True:
            left = deadline - time.time()
            if left <= 0:
                self.log.event("expect timed out: %s" % prefix)
                return
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                self.log.event("expect ended by close: %s" % prefix)
                return
            if line.startswith(want):
                return

    def run(self, script):
        self.log.event("connected %d" % self.number)
        try:
            for commands in script:
                if self.closed:
                    break
                self.run_line(commands)
            self.start_reader()
        except (ScriptError, ValueError, ConnectionError, OSError) as e:
            self.log.event("script stopped: %s" % e)
            self.close()


# ------------------------------------------------------------------ soak

class Soak:
    """soak MS [OPTION=N ...]: a busy world around the hero for MS milliseconds (0: until
    the connection ends), on the thread that runs it. Every tick persons are placed
    (message 105: players of ten looks, the five monsters and the village chief) with ids
    that never repeat, walk (71, one or two steps of the shared digit table, inside a
    square round the centre), attack each other with damage numbers (65, 104), die (120)
    and leave (47); chat lines go out on the local, whisper and rumour channels (67); items
    come into the bag's slots and are used up again (43, 45). Past the cap of persons in
    view the oldest dies (and leaves 20 ticks later), so that thousands pass through the
    client's table of 400; the default cap leaves room for the demo scene. Options
    (defaults in DEFAULTS): tick (ms), persons (the cap), place, walks, attacks, chat (a
    tick), items (one every N ticks), x, y, r (the square), seed."""

    DEFAULTS = {"tick": 50, "persons": 280, "place": 1, "walks": 20, "attacks": 2, "chat": 1, "items": 5,
                "x": 24, "y": 22, "r": 10, "seed": 31, "social": 0, "phase": 0}
    # social=N adds N rounds a tick of the trade and social windows' records (chat on every
    # channel, mail, friend status, party rows, tribe roster rows, stall reports, mall
    # catalogue rows); with phase=MS the ticks take turns, MS each, without them and with
    # them, and the summary gives the records and seconds of each kind of stretch.
    CHANNELS = (2, 3, 4, 6, 11, 17)
    SOCIAL_NAMES = ("阿明", "小梅", "阿秀", "青云", "阿强")
    PLAYER_LOOKS = (10002, 10003, 10004, 10005, 10006, 11002, 11003, 11004, 11005, 11006)
    NAME_COLOURS = (0, 1, 2, 4, 16, 17, 20)
    MONSTERS = ((1201, "史莱姆|||| 怪物"), (1202, "蓝史莱姆|||| 怪物"), (1203, "灰狼|||| 怪物"),
                (1204, "蝙蝠|||| 怪物"), (1205, "毒蘑菇|||| 怪物"))
    WORDS = ("大家好！", "谁有药水？", "小心史莱姆", "一起去打怪吧", "组队升级，来人", "村长在哪里？")

    def __init__(self, session, args):
        if not args:
            raise ScriptError("soak MS [tick=N persons=N place=N walks=N attacks=N chat=N items=N x=N y=N r=N]")
        self.session = session
        self.seconds = int(args[0], 0) / 1000.0
        self.opt = dict(self.DEFAULTS)
        for a in args[1:]:
            k, _, v = a.partition("=")
            if k not in self.opt:
                raise ScriptError("soak option %s" % k)
            self.opt[k] = int(v, 0)
        self.rng = random.Random(self.opt["seed"])
        self.steps = digit_steps()
        self.alive = {}      # id -> [x, y], in placing order
        self.dying = []      # (tick of removal, id)
        self.next_id = 200000
        self.next_item = 900000
        self.bag = {}        # slot -> item id
        self.counts = {"placed": 0, "walks": 0, "attacks": 0, "deaths": 0, "left": 0, "chat": 0, "items": 0,
                       "used": 0, "ticks": 0, "social": 0}
        # Records and seconds of the stretches without and with the social records.
        self.stretch = {"plain_records": 0, "plain_ms": 0, "social_records": 0, "social_ms": 0}

    def person(self, pid, x, y):
        direction = self.rng.randint(1, 8)
        kind = pid % 10
        if kind < 7:
            name = ("路人%d" % pid).encode("gbk")[:15]
            look = self.PLAYER_LOOKS[pid % len(self.PLAYER_LOOKS)]
            sex = 1 if look < 11000 else 2
            payload = struct.pack("<BihhBBBiHBBBBBBi", 0, pid, x, y, direction, self.rng.choice(self.NAME_COLOURS), sex, look,
                                  self.rng.randrange(65536), 60, 0, 100, 0, 0, 0, 10000 + pid)
            payload += name + bytes(16 - len(name)) + (b"" if pid % 3 else "勇士".encode("gbk")) + bytes(4)
        else:
            model, text = (2301, "村长|||| 老人") if kind == 9 else self.MONSTERS[pid % len(self.MONSTERS)]
            payload = struct.pack("<BihhBBBiBBi", 128, pid, x, y, direction, 128 if kind == 9 else 130, 1, model,
                                  0, 0, 0)
            payload += text.encode("gbk") + bytes(41)
        return short_record(105, payload)

    def place(self, tick):
        o = self.opt
        out = bytearray()
        for _ in range(o["place"]):
            while len(self.alive) >= o["persons"]:
                oldest = next(iter(self.alive))
                del self.alive[oldest]
                out += short_record(120, struct.pack("<iiBB", oldest, 3, 1, 0))
                self.dying.append((tick + 20, oldest))
                self.counts["deaths"] += 1
            pid = self.next_id
            self.next_id += 1
            x = o["x"] + self.rng.randint(-o["r"], o["r"])
            y = o["y"] + self.rng.randint(-o["r"], o["r"])
            self.alive[pid] = [x, y]
            out += self.person(pid, x, y)
            self.counts["placed"] += 1
        while self.dying and self.dying[0][0] <= tick:
            _, pid = self.dying.pop(0)
            out += short_record(47, struct.pack("<i", pid))
            self.counts["left"] += 1
        return out

    def walk(self):
        o = self.opt
        out = bytearray()
        ids = list(self.alive)
        for pid in self.rng.sample(ids, min(o["walks"], len(ids))):
            x, y = self.alive[pid]
            digits, ex, ey = "", x, y
            for _ in range(self.rng.randint(1, 2)):
                d = str(self.rng.randint(1, 8))
                nx, ny = ex + self.steps[d][0], ey + self.steps[d][1]
                if abs(nx - o["x"]) <= o["r"] and abs(ny - o["y"]) <= o["r"]:
                    digits, ex, ey = digits + d, nx, ny
            if not digits:
                continue
            out += short_record(71, struct.pack("<iihhbbB", pid, 0, x, y, ex - x, ey - y, 0) + digits.encode())
            self.alive[pid] = [ex, ey]
            self.counts["walks"] += 1
        for _ in range(o["attacks"] if len(ids) > 1 else 0):
            a, b = self.rng.sample(ids, 2)
            out += short_record(65, struct.pack("<iiBBBi", a, 0, 46, 0, 0, b))
            out += short_record(104, struct.pack("<ih", b, self.rng.randint(1, 99)))
            self.counts["attacks"] += 1
        return out

    def talk(self):
        out = bytearray()
        for _ in range(self.opt["chat"]):
            ids = list(self.alive)
            pid = self.rng.choice(ids) if ids else 4016
            word = self.rng.choice(self.WORDS)
            channel = self.rng.choice((6, 6, 6, 11, 17))
            if channel == 17:
                text = "【传闻】路人%d说：%s" % (pid, word)
                out += short_record(67, struct.pack("<bi", channel, 0) + text.encode("gbk"))
            else:
                text = "路人%d-%s%s" % (pid, "对你说：" if channel == 11 else "：", word)
                out += short_record(67, struct.pack("<bi", channel, pid) + text.encode("gbk"))
            self.counts["chat"] += 1
        return out

    def item(self):
        out = bytearray()
        slot = 10 + self.counts["items"] % 15
        old = self.bag.get(slot)
        if old is not None:
            out += short_record(45, struct.pack("<i", old))
            self.counts["used"] += 1
        iid = self.next_item
        self.next_item += 1
        self.bag[slot] = iid
        picture = 201 + iid % 12
        name = ("物品%d" % iid).encode("gbk")
        out += short_record(43, struct.pack("<iBIhBBBB", iid, slot, picture, 1 + iid % 20, 1, 1 + iid % 7, 1, 0) + name)
        self.counts["items"] += 1
        return out

    def social(self, tick):
        """One round of the trade and social windows' records, varied by the tick."""
        out = bytearray()
        n = self.counts["social"]
        name = self.SOCIAL_NAMES[n % len(self.SOCIAL_NAMES)]
        friend = 2001 + n % 2
        gbk = lambda t: t.encode("gbk")
        for channel in self.CHANNELS:
            text = "%s：第%d轮，%s" % (name, n, self.rng.choice(self.WORDS))
            out += short_record(67, struct.pack("<bi", channel, 0 if channel == 17 else friend) + gbk(text))
        out += short_record(77, struct.pack("<bi", 0, 3001) + gbk("2026-12-14 10:%02d:00" % (n % 60)) +
                            gbk("阿秀") + b" " * 8 + gbk("第%d封信：明天城门口见。" % n))
        out += short_record(70, struct.pack("<bi", 9 if n % 2 else 8, friend))
        out += short_record(84, struct.pack("<biiB", 2, 2002 + n % 3, 10003, 20 + n % 40) + gbk(name) + bytes(4))
        tribe = gbk(name + str(n % 200))[:12]
        out += short_record(149, struct.pack("<BiiBiiB", 11, 5000 + n % 200, 1730326400, 1, n % 100, 30, 23) + tribe +
                            bytes(12 - len(tribe)) + gbk("长老") + bytes(8))
        out += short_record(123, struct.pack("<B", 0xFE) + gbk("%s买走了小还丹x1，单价%d。" % (name, 100 + n)))
        out += short_record(123, struct.pack("<Bi", 0xFD, 100 + n))
        item = gbk("烈焰刀")
        out += short_record(69, struct.pack("<BBBiiiHhBB", 3, 1, n % 8, 2000, 0, 1800, 304, 0, 0, 0) + item +
                            bytes(20 - len(item)) + gbk("攻击附带火焰伤害"))
        self.counts["social"] += 1
        return out

    def summary(self):
        return (" ".join("%s=%d" % kv for kv in self.counts.items()) + " in_view=%d " % len(self.alive) +
                " ".join("%s=%d" % kv for kv in self.stretch.items()))

    def run(self):
        o = self.opt
        log = self.session.log
        log.event("soak started")
        start = time.time()
        deadline = start + self.seconds if self.seconds > 0 else None
        next_report = start + 10
        tick = 0
        tick_start = start
        while not self.session.closed and (deadline is None or time.time() < deadline):
            batch = self.place(tick) + self.walk() + self.talk()
            if o["items"] > 0 and tick % o["items"] == 0:
                batch += self.item()
            with_social = o["social"] > 0 and (o["phase"] <= 0 or
                                               int((time.time() - start) * 1000 // o["phase"]) % 2 == 1)
            for _ in range(o["social"] if with_social else 0):
                batch += self.social(tick)
            if not self.session.write(bytes(batch)):
                break
            kind = "social" if with_social else "plain"
            self.stretch[kind + "_records"] += count_records(batch)
            tick += 1
            self.counts["ticks"] = tick
            now = time.time()
            if now >= next_report:
                log.event("soak %.0f s: %s" % (now - start, self.summary()))
                next_report += 10
            # Ticks keep their pace on the wall clock; a late tick does not bunch the next.
            time.sleep(max(0.0, start + tick * o["tick"] / 1000.0 - time.time()))
            ended = time.time()
            self.stretch[kind + "_ms"] += int(round((ended - tick_start) * 1000))
            tick_start = ended
        log.event("soak ended: %s" % self.summary())



# ------------------------------------------------------------------ hostile records

class Hostile:
    """--hostile SEED: damaged records among the play, on a thread of their own, from the
    hero's arrival until the connection ends. Every TICK seconds PER records go out, each
    of a type (and sub-type) the windows and rows of this client read, short or long, laid
    out as the window expects (TEMPLATES) and then damaged one way: cut short, oversized,
    negative counts, indexes and ids, unterminated texts and fields (running to the
    record's end), or texts holding CR, LF, NUL, "%n", "$", ESC and half double-byte
    characters. The counts by type go to the log every 5 seconds and at the end
    ("E hostile ..."). With --hostile-count N the person DONE_PERSON is placed beside the
    hero once N records went out, and the stream goes on."""

    TICK = 0.02
    PER = 4
    # The person placed beside the hero once the first COUNT records went out, for an
    # input script to wait for ("wait person 955055").
    DONE_PERSON = 955055
    # Fields: b u8, w i16, d i32, z a text and its 0, fN an N-byte text field, r a text to
    # the record's end, n a signed 32-bit count and up to 14 ids after it. (form, type,
    # sub-type or None, fields); the sub-type is byte 2.
    TEMPLATES = (
        ("short", 32, 0, "dz"), ("short", 32, 1, "dz"),
        ("short", 34, None, "r"), ("short", 93, None, "r"),
        ("short", 37, 0, "b"), ("short", 37, 2, ""), ("short", 37, 3, ""),
        ("short", 38, 1, "d f20"), ("short", 38, 2, "dddwb" * 6 + "d"), ("short", 38, 3, ""),
        ("short", 38, 6, "dr"), ("short", 38, 7, "ddwb" * 6 + "dr"),
        ("short", 40, 0, "d f20 dddwbb d f20 dddwbb"), ("short", 40, 1, "bd f20 ddd"),
        ("short", 41, 0, "d f20 dddwbb"), ("short", 170, 0, "d f20 dddwbb"),
        ("short", 43, None, "db ddwbbbb f16"), ("short", 49, None, "dr"),
        ("short", 51, None, "br"), ("short", 52, None, "br"),
        ("short", 56, None, "d" + "d" * 50),
        ("short", 58, 1, "r"), ("short", 58, 3, "wr"), ("short", 58, 5, "r"),
        ("short", 59, 1, "r"), ("short", 63, None, "r"),
        ("short", 69, 1, "b"), ("short", 69, 2, "dd f20 r"), ("short", 69, 3, "ddd f20 dd"), ("short", 69, 4, "dr"),
        ("short", 69, 5, "r"), ("short", 69, 6, "r"),
        ("short", 70, 0, "d"), ("short", 70, 1, "d bbbb w f6 f10 f19"), ("short", 70, 2, "dr"), ("short", 70, 9, "d"),
        ("short", 70, 10, "d"), ("short", 70, 12, "dr"),
        ("short", 77, 255, "dr"), ("short", 77, 1, "bd f31 r"), ("short", 77, 2, "bdr"),
        ("short", 81, None, "bdwr"), ("short", 82, 0, "dd"), ("short", 82, 1, "ddr"), ("short", 82, 2, "ddr"),
        ("short", 84, 1, "dwwr"), ("short", 84, 3, "dwwr"), ("short", 84, 12, "dww"), ("short", 84, 20, "dww"),
        ("short", 84, 21, "dww"), ("short", 84, 30, "bbdr"),
        ("short", 87, None, "r"), ("short", 90, 1, "ddr"), ("short", 91, 0, "bdd"), ("short", 91, 1, "bdd wb f20"),
        ("short", 96, 1, "dr"), ("short", 96, 2, "dr"), ("short", 96, 10, "dr"), ("short", 96, 11, "dr"),
        ("short", 97, 1, "ddr"), ("short", 99, None, "r"),
        ("short", 118, 1, "ddr"), ("short", 118, 2, "dwb f20"),
        ("short", 123, 1, "ddwbr"), ("short", 123, 3, "ddwbr"), ("short", 123, 5, "r"),
        ("short", 144, None, "bddddd"),
        ("short", 145, 2, "bddr"), ("short", 145, 3, "br"), ("short", 145, 5, "bd"),
        ("short", 146, 1, "dddr"), ("short", 146, 2, "ddd f20 d"), ("short", 146, 3, "ddd f20 d"),
        ("short", 149, 0x0A, "ddr"), ("short", 149, 0x0B, "ddr"), ("short", 149, 0x50, "ddr"),
        ("short", 149, 0x52, "dd f20 dr"), ("short", 149, 3, "ddr"),
        ("short", 160, 1, "ddww f39"), ("short", 160, 2, "dz"),
        ("short", 162, 7, "dr"), ("short", 162, 15, "r"),
        ("short", 164, 1, "ddddd f12"), ("short", 164, 2, "ddd f19"),
        ("short", 165, 1, "r"), ("short", 165, 4, "r"),
        ("short", 166, 1, "dr"), ("short", 166, 2, "dr"),
        ("short", 168, 2, "br"), ("short", 168, 3, "r"), ("short", 168, 4, "br"),
        ("short", 169, 7, "bdddd f6 f12 f20 f149"), ("short", 169, 8, "b"), ("short", 169, 10, "dbd f6 f19"),
        ("short", 169, 11, "b"), ("short", 169, 12, "dddd"), ("short", 169, 14, "ddr"), ("short", 169, 16, "dddd"),
        ("short", 185, 0, "b"), ("short", 185, 1, "d" * 12),
        # The team's records: the shake record (the type alone), the members, the loot
        # settings and both loot windows (84/26: a signed member count, then the ids).
        ("short", 84, None, ""), ("short", 84, 0, "d"), ("short", 84, 2, "ddb f19"), ("short", 84, 4, "dww"),
        ("short", 84, 5, "db"), ("short", 84, 10, "dwww"), ("short", 84, 23, "d"), ("short", 84, 24, "d"),
        ("short", 84, 25, "ddd r"), ("short", 84, 26, "n dd f19"), ("short", 84, 27, "ddww r"),
        ("short", 84, 28, "dddd"), ("short", 84, 29, "dd"), ("short", 84, 255, ""),
        # The chat line on the channels that bubble, whisper, make banners or go as they are.
        ("short", 67, None, "bdr"), ("short", 67, 6, "dr"), ("short", 67, 11, "dr"), ("short", 67, 17, "dr"),
        ("short", 61, 72, "d"), ("short", 61, 80, "r"),
        ("short", 53, None, "dr"), ("short", 54, None, "dr"), ("short", 55, None, "dr"),
        ("short", 86, 0, "r"), ("short", 86, 101, "dwb f20 r"), ("short", 86, 255, "dwbb r"),
        ("short", 86, 254, "d" + "w" * 9 + "bbww r"),
        ("short", 166, 6, "r"), ("short", 169, 13, "b"), ("short", 169, 15, "b"),
        ("short", 145, 4, ""), ("short", 145, 6, ""), ("short", 145, 7, ""),
        ("short", 146, 0, ""), ("short", 58, 0, ""), ("short", 58, 2, "r"), ("short", 58, 4, "wr"),
        ("short", 38, 0, ""), ("short", 38, 4, ""), ("short", 38, 5, ""),
        ("short", 70, 8, "d"), ("short", 70, 11, "d"),
        ("short", 69, 7, "d"), ("short", 123, 0, "bb"),
        ("short", 96, 3, "dwwbwwr"), ("short", 96, 6, "dwdr"), ("short", 96, 7, "dwdww"), ("short", 96, 9, "dwdbb"),
        # Every sub-type of 162 and 165, those without a row too.
        ("short", 162, 0, "r"), ("short", 162, 1, "dr"), ("short", 162, 2, "d"), ("short", 162, 3, "b"),
        ("short", 162, 4, "b"), ("short", 162, 5, "dr"), ("short", 162, 6, "db"), ("short", 162, 8, "b"),
        ("short", 162, 9, "dr"), ("short", 162, 10, "b"), ("short", 162, 11, ""), ("short", 162, 12, "d f10"),
        ("short", 162, 13, "d f10"), ("short", 162, 14, "dr"), ("short", 162, 16, "b"), ("short", 162, 17, "d"),
        ("short", 162, 200, "dr"),
        ("short", 165, 0, "r"), ("short", 165, 2, "ddd"), ("short", 165, 3, "r"), ("short", 165, 5, "r"),
        ("short", 165, 9, "r"),
        ("short", 168, 0, "d"), ("short", 168, 1, "dbr"),
        ("long", 38, 7, "ddwb" * 6 + "dr"), ("long", 49, None, "dr"), ("long", 51, None, "br"),
        ("long", 52, None, "br"), ("long", 58, 1, "r"), ("long", 59, 1, "r"), ("long", 77, 255, "dr"),
        ("long", 81, None, "bdwr"), ("long", 87, None, "r"), ("long", 145, 3, "br"), ("long", 149, 0x0A, "ddr"),
        ("long", 162, 15, "r"), ("long", 166, 1, "dr"),
        ("long", 53, None, "dr"), ("long", 54, None, "dr"), ("long", 55, None, "dr"),
        ("long", 86, 0, "r"), ("long", 86, 101, "dwb f20 r"), ("long", 86, 254, "d" + "w" * 9 + "bbww r"),
        ("long", 93, None, "r"), ("long", 145, 4, ""), ("long", 145, 6, ""),
    )
    WAYS = ("cut", "oversized", "negative", "unterminated", "texts")
    WORDS = ("队伍", "商店", "张三", "abc", "物品", "1", "%d")
    HOSTILE_TEXT = (b"\r", b"\n", b"\x00", b"%n", b"%s%s%s%s", b"$", b"$%d", b"\x1b", b"\xb0",
                    "测试".encode("gbk"), b"%n%n%n", b"\r\n", b"\xff", b"x")

    def __init__(self, session, seed, count=0, without=(), only=(), after=None):
        self.session = session
        self.rng = random.Random(seed)
        self.counts = {}
        self.count = count
        # Templates left out by their key ("165/4"): a run that clicks in the windows keeps
        # the records out that open the full-screen maps over them.
        self.without = set(without)
        # Or only the templates named: a run that clicks in one window's rows fills them
        # with damaged names while no other window comes in front of it.
        self.only = set(only)
        # A client line (its beginning, as bytes) the stream waits for after the three
        # seconds: an input script's windows are open before the first damaged record.
        self.after = after

    def start(self):
        threading.Thread(target=self.run, daemon=True).start()

    def text(self, way, width=None):
        rng = self.rng
        if way == "texts":
            out = b"".join(rng.choice(self.HOSTILE_TEXT) for _ in range(rng.randint(1, 24)))
            if rng.random() < 0.5:
                out += b"\xb0"  # the lead byte of a character cut off
        else:
            out = "".join(rng.choice(self.WORDS) for _ in range(rng.randint(0, 8))).encode("gbk")
        if width is not None:
            if way in ("unterminated", "texts"):
                out = (out + b"x" * width)[:width].replace(b"\x00", b"y") if way == "unterminated" else \
                    (out * (width // max(1, len(out)) + 1))[:width]
            else:
                out = out[:width] + bytes(max(0, width - len(out)))
        return out

    def number(self, way, bits):
        rng = self.rng
        if way == "negative" or rng.random() < 0.1:
            low = -(1 << (bits - 1))
            return rng.choice((-1, low, low + 1, -2, -100))
        if bits == 8:
            return rng.choice((0, 1, 2, 3, 5, 6, 9, 12, 24, 100, 255))
        return rng.choice((0, 1, 2, 5, 24, 96, 105, 1000, 4016, 7, 12, 200000))

    def payload(self, sub, fields, way):
        out = bytearray()
        if sub is not None:
            out.append(sub)
        tokens = re.findall(r"f\d+|[bwdzrn]", fields)
        for tok in tokens:
            if tok == "n":
                # A signed count, negative or past what the record holds as often as not,
                # then up to 14 ids; exactly as many as it says some of the time.
                if way == "negative":
                    count = self.rng.choice((-1, -2, -12, -(1 << 31)))
                else:
                    count = self.rng.choice((-1, -(1 << 31), 0, 1, 3, 12, 13, 40, (1 << 31) - 1))
                out += (count & 0xFFFFFFFF).to_bytes(4, "little")
                ids = count if 0 <= count <= 14 and self.rng.random() < 0.5 else self.rng.randint(0, 14)
                for _ in range(ids):
                    out += (self.number(way, 32) & 0xFFFFFFFF).to_bytes(4, "little")
            elif tok == "b":
                out.append(self.number(way, 8) & 0xFF)
            elif tok == "w":
                out += (self.number(way, 16) & 0xFFFF).to_bytes(2, "little")
            elif tok == "d":
                out += (self.number(way, 32) & 0xFFFFFFFF).to_bytes(4, "little")
            elif tok == "z":
                out += self.text(way) + (b"" if way == "unterminated" else b"\x00")
            elif tok == "r":
                out += self.text(way)
            else:
                out += self.text(way, int(tok[1:]))
        return out

    def record(self, form, rtype, sub, fields):
        rng = self.rng
        way = rng.choice(self.WAYS)
        body = self.payload(sub, fields, way)
        limit = 253 if form == "short" else 6000
        if way == "cut":
            body = body[:rng.randint(0, max(0, len(body) - 1))]
        elif way == "oversized":
            want = rng.randint(limit // 2, limit) if form == "short" else rng.randint(300, limit)
            fill = bytes(rng.randrange(1, 256) for _ in range(max(0, want - len(body))))
            body += fill
        body = bytes(body[:limit])
        # The record itself stays framed: a bad closing byte is a corrupt stream, which ends
        # the connection before any window reads it (the "badshort" command covers that).
        if form == "short":
            return short_record(rtype, body)
        return long_record(rtype, body)

    @staticmethod
    def key(form, rtype, sub):
        """How the counts name a template: "84/26", "84" without a sub-type, "L162/15" long."""
        return ("L" if form == "long" else "") + str(rtype) + ("" if sub is None else "/%d" % sub)

    def summary(self):
        def order(kv):
            parts = kv[0].lstrip("L").split("/")
            return (kv[0][0] == "L", int(parts[0]), int(parts[1]) if len(parts) > 1 else -1)
        return " ".join("%s=%d" % (k, v) for k, v in sorted(self.counts.items(), key=order))

    def templates(self):
        """The templates without end, each round every one once in an order of its own:
        after len(TEMPLATES) records every type and sub-type has gone out."""
        while True:
            round_ = [t for t in self.TEMPLATES
                      if self.key(*t[:3]) not in self.without and (not self.only or self.key(*t[:3]) in self.only)]
            self.rng.shuffle(round_)
            yield from round_

    def run(self):
        log = self.session.log
        time.sleep(3.0)  # the demo flow's first records, and the player's first windows, go first
        while self.after is not None and not self.session.closed and \
                not any(line.startswith(self.after) for line in list(self.session.seen)):
            time.sleep(0.05)
        log.event("hostile started")
        next_report = time.time() + 5
        chosen = self.templates()
        while not self.session.closed:
            batch = bytearray()
            for _ in range(self.PER):
                form, rtype, sub, fields = next(chosen)
                batch += self.record(form, rtype, sub, fields)
                key = self.key(form, rtype, sub)
                self.counts[key] = self.counts.get(key, 0) + 1
            total = sum(self.counts.values())
            if self.count and self.count <= total < self.count + self.PER:
                with self.session.world_lock:
                    x, y = self.session.hero or (24, 22)
                batch += Soak(self.session, ["0"]).person(self.DONE_PERSON, x + 1, y)
                log.event("hostile done: %d records" % total)
            if not self.session.write(bytes(batch)):
                break
            if time.time() >= next_report:
                log.event("hostile sent: %s" % self.summary())
                next_report += 5
            time.sleep(self.TICK)
        log.event("hostile ended: total=%d %s" % (sum(self.counts.values()), self.summary()))

# ------------------------------------------------------------------ server

class Server:
    def __init__(self, host, port, script_path, log_path, hostile=None, hostile_count=0, hostile_without=(),
                 hostile_only=(), hostile_after=None):
        self.log = Log(log_path)
        self.hostile_after = hostile_after
        self.hostile_without = hostile_without
        self.hostile_only = hostile_only
        self.hostile = hostile
        self.hostile_count = hostile_count
        self.folder = os.path.dirname(os.path.abspath(script_path)) if script_path else os.getcwd()
        self.script, self.rules, self.matches, self.fallbacks = self.load_script(script_path)
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((host, port))
        self.listener.listen(16)
        self.sessions = []
        self.lock = threading.Lock()
        self.made = {}  # (account, slot) -> the character "made" keeps

    @staticmethod
    def load_script(path):
        """Script lines run in order on every connection; "on PREFIX: commands" lines are
        rules that run whenever the client sends a line beginning with PREFIX;
        'match "REGEX": commands' lines run for the first whole-line match, and
        "else: commands" lines when no match rule took the line."""
        script, rules, matches, fallbacks = [], [], [], []
        if not path:
            return script, rules, matches, fallbacks
        with open(path, encoding="utf-8") as f:
            for raw in f:
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                m = re.match(r'^on\s+("([^"]*)"|(\S+?))\s*:\s*(.*)$', line)
                if m:
                    prefix = m.group(2) if m.group(2) is not None else m.group(3)
                    rules.append((prefix.encode("gbk"), split_commands(m.group(4))))
                    continue
                m = re.match(r'^match\s+"((?:[^"\\]|\\.)*)"\s*:\s*(.*)$', line)
                if m:
                    matches.append((re.compile(m.group(1).encode("gbk"), re.S), split_commands(m.group(2))))
                    continue
                m = re.match(r'^else\s*:\s*(.*)$', line)
                if m:
                    fallbacks.append(split_commands(m.group(1)))
                    continue
                script.append(split_commands(line))
        return script, rules, matches, fallbacks

    def load_plain(self, name):
        """The command lines of a played file: a plain name beside the server's script."""
        if os.path.basename(name) != name or not name.endswith(".script"):
            raise ScriptError("play takes a .script file beside the server's script: %s" % name)
        lines = []
        with open(os.path.join(self.folder, name), encoding="utf-8") as f:
            for raw in f:
                line = raw.strip()
                if line and not line.startswith("#"):
                    lines.append(split_commands(line))
        return lines

    def newest(self):
        with self.lock:
            return self.sessions[-1] if self.sessions else None

    def serve(self):
        number = 0
        while True:
            sock, _ = self.listener.accept()
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            number += 1
            session = Session(self, sock, number)
            with self.lock:
                self.sessions.append(session)
            threading.Thread(target=session.run, args=(self.script,), daemon=True).start()

    def control(self):
        """Commands from stdin act on the newest connection."""
        for raw in sys.stdin:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line == "quit":
                os._exit(0)
            session = self.newest()
            if session is None:
                self.log.event("no connection for: %s" % line)
                continue
            try:
                session.run_line(split_commands(line))
            except (ScriptError, ValueError, OSError) as e:
                self.log.event("command failed: %s" % e)
            self.log.event("done: %s" % line)
        # stdin closed: keep serving until killed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8888)
    parser.add_argument("--script")
    parser.add_argument("--log")
    parser.add_argument("--hostile", type=int, metavar="SEED",
                        help="mix damaged records of the windows' types into the play (see Hostile)")
    parser.add_argument("--hostile-count", type=int, default=0, metavar="N",
                        help="after N damaged records place person %d beside the hero" % Hostile.DONE_PERSON)
    parser.add_argument("--hostile-without", default="", metavar="KEYS",
                        help="templates the damaged records leave out, by key: 165/4,L93")
    parser.add_argument("--hostile-only", default="", metavar="KEYS",
                        help="the only templates the damaged records are made of, by key: 32/0,70/1")
    parser.add_argument("--hostile-after", metavar="LINE",
                        help="the damaged records wait for a client line beginning so: \"friend refresh\"")
    args = parser.parse_args()
    without = [k for k in args.hostile_without.split(",") if k]
    only = [k for k in args.hostile_only.split(",") if k]
    after = args.hostile_after.encode("gbk") if args.hostile_after else None
    server = Server(args.host, args.port, args.script, args.log, args.hostile, args.hostile_count, without, only,
                    after)
    host, port = server.listener.getsockname()
    print("listening %s:%d" % (host, port), flush=True)
    threading.Thread(target=server.control, daemon=True).start()
    try:
        server.serve()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
