#!/usr/bin/env python3
"""Writes and reads the program's TCB, TCA and TCP images.

  tcimage.py tcb [--full] OUT.tcb PICTURE.png
  tcimage.py tca [--full] OUT.tca FRAME.png...
  tcimage.py tcp [--full | --marks D:S,...] --dirs N --frames F OUT.tcp FRAME.png...
        frames direction by direction; with --dirs 5 or 2 only those directions are
        given (the client mirrors the rest); --marks writes "TCP#" with direction D
        mirroring stored direction S (no frames are given for D)
  tcimage.py view MEMBER OUTDIR          every frame as OUTDIR/<d>_<f>.png
  tcimage.py view PACK.dat MEMBER OUTDIR the same for a pack member
  tcimage.py fixtures OUTDIR             the test fixtures (members and expected pixels)

Pictures are RGBA rows: a list of rows, each a list of (r, g, b, a). In the sprite data
alpha 0 is transparent, 255 opaque, anything between is stored with the two "00"
operations: a lone pixel as 001aaaaa i (alpha level a = round(alpha * 31 / 255)), a run of
2..31 equal pixels as 000nnnnn i alpha. Colours are RGB565 in a 256-entry palette shared
by the frames of a file; beyond 256 colours the rarest take the nearest kept colour.
The PNG reader and writer are our own (8-bit, non-interlaced), so no imaging library is
needed."""
import collections
import os
import struct
import sys
import zipfile
import zlib

# ---------------------------------------------------------------- PNG


def read_png(data):
    """PNG bytes -> (w, h, rows of RGBA tuples). 8-bit grey, grey+alpha, RGB, RGBA, palette."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    idat = b""
    plte = b""
    trns = b""
    w = h = depth = ctype = interlace = 0
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _c, _f, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            plte = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or interlace != 0:
        raise ValueError("only 8-bit non-interlaced PNG pictures")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * channels
    prev = bytearray(stride)
    rows = []
    at = 0
    for _y in range(h):
        ftype = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        prev = line
        row = []
        for x in range(w):
            px = line[x * channels:(x + 1) * channels]
            if ctype == 0:
                row.append((px[0], px[0], px[0], 255))
            elif ctype == 2:
                row.append((px[0], px[1], px[2], 255))
            elif ctype == 3:
                i = px[0]
                alpha = trns[i] if i < len(trns) else 255
                row.append((plte[3 * i], plte[3 * i + 1], plte[3 * i + 2], alpha))
            elif ctype == 4:
                row.append((px[0], px[0], px[0], px[1]))
            else:
                row.append(tuple(px))
        rows.append(row)
    return w, h, rows


def write_png(path, rows):
    """Writes RGBA rows as an 8-bit RGBA PNG."""
    h = len(rows)
    w = len(rows[0]) if h else 0
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", max(w, 1), max(h, 1), 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw or b"\0\0\0\0\0")) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- colours


def rgb565(r, g, b):
    return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)


def rgb888(c):
    r, g, b = (c >> 11) & 31, (c >> 5) & 63, c & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def level_of(alpha):
    return (alpha * 31 + 127) // 255


def level_alpha(level):
    return (level * 255 + 15) // 31


def make_palette(frames):
    """Palette (256 RGB565 words) and a colour -> index function for the visible pixels.
    Beyond 256 colours the most used 256 are kept and every other colour takes the
    nearest of them, so that large even areas keep their exact colour."""
    tally = collections.Counter()
    for rows in frames:
        for row in rows:
            try:
                tally.update(row)
            except TypeError:  # pixels given as lists
                tally.update(tuple(px) for px in row)
    counts = {}
    for px, n in tally.items():
        if px[3]:
            c = rgb565(px[0], px[1], px[2])
            counts[c] = counts.get(c, 0) + n
    palette = sorted(sorted(counts, key=lambda c: (-counts[c], c))[:256])
    index = {c: i for i, c in enumerate(palette)}
    if len(counts) > 256:
        kept = [(rgb888(c), i) for i, c in enumerate(palette)]
        for c in sorted(counts):
            if c not in index:
                r, g, b = rgb888(c)
                index[c] = min(kept, key=lambda k: (3 * (k[0][0] - r) ** 2 + 4 * (k[0][1] - g) ** 2
                                                    + 2 * (k[0][2] - b) ** 2, k[1]))[1]
    palette += [0] * (256 - len(palette))
    by_pixel = {px: index[rgb565(px[0], px[1], px[2])] for px in tally if px[3]}

    def lookup(px):
        try:
            return by_pixel[px]
        except (KeyError, TypeError):
            return index[rgb565(px[0], px[1], px[2])]

    return palette, lookup


# ---------------------------------------------------------------- sprite data


def encode_row(row, lookup):
    out = bytearray()
    x = 0
    n = len(row)
    # Trailing transparent pixels are left out: the row ends there.
    end = n
    while end > 0 and row[end - 1][3] == 0:
        end -= 1
    while x < end:
        a = row[x][3]
        if a == 0:
            k = x
            while k < end and row[k][3] == 0 and k - x < 63:
                k += 1
            out.append(0xC0 | (k - x))
            x = k
        elif a == 255:
            i = lookup(row[x])
            k = x
            while k < end and row[k][3] == 255 and lookup(row[k]) == i and k - x < 63:
                k += 1
            if k - x >= 3:
                out += bytes((0x80 | (k - x), i))
                x = k
                continue
            # Literal run up to the next run of three equal opaque pixels.
            k = x
            lit = []
            while k < end and row[k][3] == 255 and len(lit) < 63:
                j = lookup(row[k])
                if k + 2 < end and all(row[k + t][3] == 255 and lookup(row[k + t]) == j for t in (1, 2)):
                    break
                lit.append(j)
                k += 1
            out.append(0x40 | len(lit))
            out += bytes(lit)
            x = k
        else:
            i = lookup(row[x])
            k = x
            while k < end and row[k][3] == a and lookup(row[k]) == i and k - x < 31:
                k += 1
            if k - x >= 2:
                out += bytes((k - x, i, a))
            else:
                out += bytes((0x20 | level_of(a), i))
                k = x + 1
            x = k
    out.append(0)
    return bytes(out)


def encode_sprite(rows, lookup, ref=(0, 0)):
    h = len(rows)
    w = len(rows[0]) if h else 0
    encoded = [encode_row(r, lookup) for r in rows]
    head = struct.pack("<iiII", ref[0], ref[1], w, h)
    offsets = []
    at = 16 + 4 * h
    for e in encoded:
        offsets.append(at)
        at += len(e)
    return head + b"".join(struct.pack("<I", o) for o in offsets) + b"".join(encoded)


def stored_pixels(rows, lookup, palette):
    """What a decoder gives back for a picture: (rgb565, alpha) per pixel."""
    out = []
    for row in rows:
        line = []
        for px in row:
            a = px[3]
            if a == 0:
                line.append((0, 0))
                continue
            c = palette[lookup(px)]
            line.append((c, a))
        out.append(line)
    # Lone translucent pixels keep only their alpha level.
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            a = row[x][3]
            if 0 < a < 255:
                k = x
                i = lookup(row[x])
                while k < len(row) and row[k][3] == a and lookup(row[k]) == i and k - x < 31:
                    k += 1
                if k - x < 2:
                    out[y][x] = (out[y][x][0], level_alpha(level_of(a)))
                    k = x + 1
                x = k
            else:
                x += 1
    return out


def pal_bytes(palette):
    return struct.pack("<256H", *palette)


def tcb(rows, full=False, ref=(0, 0)):
    palette, lookup = make_palette([rows])
    sprite = encode_sprite(rows, lookup, ref)
    h = len(rows)
    w = len(rows[0]) if h else 0
    if full:
        return b"TCB+" + struct.pack("<HHhh", w, h, ref[0], ref[1]) + pal_bytes(palette) + sprite
    return b"TCB " + pal_bytes(palette) + sprite


def tca(frames, full=False, ref=(0, 0), extra=0):
    palette, lookup = make_palette(frames)
    sprites = [encode_sprite(f, lookup, ref) for f in frames]
    n = len(frames)
    h = len(frames[0]) if n else 0
    w = len(frames[0][0]) if h else 0
    head = (b"TCA+" + struct.pack("<hHHhhH", n, w, h, ref[0], ref[1], extra)) if full else (
        b"TCA " + struct.pack("<hH", n, 0))
    offsets = []
    at = 512 + 4 * n
    for s in sprites:
        offsets.append(at)
        at += len(s)
    return head + pal_bytes(palette) + b"".join(struct.pack("<I", o) for o in offsets) + b"".join(sprites)


def tcp(directions, full=False, marks=None, ref=(0, 0), extra=0):
    """directions: list of stored directions, each a list of frames. With marks
    ({direction: source}) a "TCP#" file is written; the marked directions are absent
    from `directions`, which then lists the stored ones in direction order."""
    marks = marks or {}
    f = len(directions[0])
    all_frames = [fr for d in directions for fr in d]
    palette, lookup = make_palette(all_frames)
    d_total = len(directions) + len(marks)
    order = []  # per direction: list of sprite blobs, or a mark
    it = iter(directions)
    for k in range(d_total):
        order.append(("mark", marks[k]) if k in marks else ("data", [encode_sprite(fr, lookup, ref) for fr in next(it)]))
    h = len(all_frames[0])
    w = len(all_frames[0][0]) if h else 0
    magic = b"TCP#" if marks else (b"TCP+" if full else b"TCP ")
    head = magic + struct.pack("<hhHH", d_total, f, w, h)
    if magic != b"TCP ":
        head += struct.pack("<hhHH", ref[0], ref[1], extra, 0)
    entries = d_total * f
    at = 512 + 4 * entries
    table = []
    blobs = []
    for kind, value in order:
        if kind == "mark":
            table += [0x80000000 | value] * f
        else:
            for s in value:
                table.append(at)
                blobs.append(s)
                at += len(s)
    return head + pal_bytes(palette) + b"".join(struct.pack("<I", o) for o in table) + b"".join(blobs)


# ---------------------------------------------------------------- reading


def decode_sprite(data, palette):
    """Sprite data -> RGBA rows (transparent pixels (0, 0, 0, 0))."""
    x, y, w, h = struct.unpack("<iiII", data[:16])
    rows = []
    for r in range(h):
        (off,) = struct.unpack("<I", data[16 + 4 * r:20 + 4 * r])
        row = []
        while data[off] != 0:
            b = data[off]
            kind = b >> 6
            if kind == 0 and b & 0x20:
                row.append(rgb888(palette[data[off + 1]]) + (level_alpha(b & 31),))
                off += 2
            elif kind == 0:
                row += [rgb888(palette[data[off + 1]]) + (data[off + 2],)] * (b & 31)
                off += 3
            elif kind == 1:
                n = b & 63
                row += [rgb888(palette[i]) + (255,) for i in data[off + 1:off + 1 + n]]
                off += 1 + n
            elif kind == 2:
                row += [rgb888(palette[data[off + 1]]) + (255,)] * (b & 63)
                off += 2
            else:
                row += [(0, 0, 0, 0)] * (b & 63)
                off += 1
        row += [(0, 0, 0, 0)] * (w - len(row))
        rows.append(row[:w])
    return (x, y), rows


def read_image(data):
    """Member bytes -> list of (direction, frame, rows); mirrored directions are flipped."""
    magic = data[:4]
    if magic in (b"TCB ", b"TCB+"):
        start = 4 if magic == b"TCB " else 12
        palette = struct.unpack("<256H", data[start:start + 512])
        return [(0, 0, decode_sprite(data[start + 512:], palette)[1])]
    if magic in (b"TCA ", b"TCA+"):
        (n,) = struct.unpack("<h", data[4:6])
        start = 8 if magic == b"TCA " else 16
        palette = struct.unpack("<256H", data[start:start + 512])
        offs = struct.unpack("<%dI" % n, data[start + 512:start + 512 + 4 * n])
        return [(0, i, decode_sprite(data[start + o:], palette)[1]) for i, o in enumerate(offs)]
    if magic in (b"TCP ", b"TCP+", b"TCP#"):
        d, f = struct.unpack("<hh", data[4:8])
        start = 12 if magic == b"TCP " else 20
        palette = struct.unpack("<256H", data[start:start + 512])
        s = d if magic != b"TCP#" and d in (5, 2) else 0
        stored = s or d
        table = struct.unpack("<%dI" % (stored * f), data[start + 512:start + 512 + 4 * stored * f])
        frames = {}
        marks = {}
        for k in range(stored):
            if magic == b"TCP#" and table[k * f] & 0x80000000:
                marks[k] = table[k * f] & 0x7FFFFFFF
                continue
            for j in range(f):
                frames[(k, j)] = decode_sprite(data[start + table[k * f + j]:], palette)[1]

        def flip(rows):
            return [list(reversed(r)) for r in rows]

        out = {}
        if s == 5:
            for j in range(f):
                for k in range(4):
                    out[(k, j)] = frames[(k, j)]
                out[(4, j)] = flip(frames[(2, j)])
                out[(5, j)] = flip(frames[(1, j)])
                out[(6, j)] = flip(frames[(0, j)])
                out[(7, j)] = frames[(4, j)]
        elif s == 2:
            for j in range(f):
                out[(0, j)] = out[(1, j)] = frames[(0, j)]
                out[(2, j)] = out[(3, j)] = frames[(1, j)]
                out[(4, j)] = flip(frames[(1, j)])
                out[(5, j)] = out[(6, j)] = flip(frames[(0, j)])
                out[(7, j)] = flip(frames[(0, j)])
        else:
            out = dict(frames)
            for k, src in marks.items():
                for j in range(f):
                    out[(k, j)] = flip(frames[(src, j)])
        return [(k, j, out[(k, j)]) for (k, j) in sorted(out)]
    raise ValueError("not a TCB, TCA or TCP image")


# ---------------------------------------------------------------- placeholder art


def picture(w, h, seed, alpha_edge=False, hole=False):
    """A deterministic test picture: colour bands, a transparent corner, optional soft
    edge (translucent pixels) and hole."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            r = (x * 37 + seed * 53) % 256
            g = (y * 29 + seed * 17) % 256
            b = ((x + y) * 11 + seed * 91) % 256
            a = 255
            if x + y < min(w, h) // 3:
                a = 0  # transparent top-left corner
            if hole and w // 3 <= x < w // 2 and h // 3 <= y < h // 2:
                a = 0
            if alpha_edge and y == h - 1:
                a = 128 if x % 5 else 64
            if alpha_edge and x == w - 1 and y < h - 1:
                a = 200
            if alpha_edge and y == h - 2 and 1 <= x <= 5:
                r, g, b, a = 10, 20, 30, 90  # a translucent run
            if x >= w - 2 and y < 2:
                a = 0  # a short row end
            # A solid band so the encoder writes solid runs.
            if h > 4 and y == h // 2 and a == 255:
                r, g, b = 200, 40, 40
            row.append((r, g, b, a))
        rows.append(row)
    return rows


def expected_blob(rows, lookup, palette):
    """w, h (uint16) then per pixel rgb565 (uint16) and alpha (uint8)."""
    stored = stored_pixels(rows, lookup, palette)
    h = len(rows)
    w = len(rows[0]) if h else 0
    out = bytearray(struct.pack("<HH", w, h))
    for line in stored:
        for c, a in line:
            out += struct.pack("<HB", c, a)
    return bytes(out)


def flip(rows):
    return [list(reversed(r)) for r in rows]


def fixtures(outdir):
    os.makedirs(outdir, exist_ok=True)

    def put(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)

    # TCB plain and full.
    pic = picture(37, 21, 1, alpha_edge=True, hole=True)
    pal, look = make_palette([pic])
    put("plain.tcb", tcb(pic, ref=(5, -3)))
    put("full.tcb", tcb(pic, full=True, ref=(7, 9)))
    put("plain.tcb.expect", expected_blob(pic, look, pal))
    # TCA plain and full: three frames.
    frames = [picture(30, 18, s, alpha_edge=(s == 2)) for s in range(3)]
    pal, look = make_palette(frames)
    put("plain.tca", tca(frames, ref=(2, 3)))
    put("full.tca", tca(frames, full=True, ref=(4, 6), extra=77))
    for i, fr in enumerate(frames):
        put("tca.%d.expect" % i, expected_blob(fr, look, pal))
    # TCP with 5, 2 and 8 stored directions, and with mirror marks.
    def dirs(n, f, w=24, h=20):
        return [[picture(w, h, 10 * k + j + 5, alpha_edge=(j == 0), hole=(k % 2 == 0)) for j in range(f)]
                for k in range(n)]

    def expect_dirs(name, full_dirs, stored):
        flat = [fr for d in stored for fr in d]
        pal, look = make_palette(flat)
        for k, d in enumerate(full_dirs):
            for j, fr in enumerate(d):
                put("%s.%d.%d.expect" % (name, k, j), expected_blob(fr, look, pal))

    five = dirs(5, 3)
    put("five.tcp", tcp(five, ref=(12, 18)))
    expect_dirs("five", [five[0], five[1], five[2], five[3], [flip(x) for x in five[2]],
                         [flip(x) for x in five[1]], [flip(x) for x in five[0]], five[4]], five)
    two = dirs(2, 2)
    put("two.tcp", tcp(two, full=True, ref=(3, 4), extra=5))
    m0 = [flip(x) for x in two[0]]
    expect_dirs("two", [two[0], two[0], two[1], two[1], [flip(x) for x in two[1]], m0, m0, m0], two)
    eight = dirs(8, 2, 16, 12)
    put("eight.tcp", tcp(eight, full=True))
    expect_dirs("eight", eight, eight)
    marked = dirs(7, 2)  # direction 6 mirrors direction 0
    stored = marked[:6] + [marked[6]]
    put("marks.tcp", tcp(stored, marks={6: 0}, ref=(1, 2), extra=9))
    full = stored[:6] + [[flip(x) for x in stored[0]]] + [stored[6]]
    expect_dirs("marks", full, stored)


# ---------------------------------------------------------------- command line


def load_png(path):
    with open(path, "rb") as f:
        return read_png(f.read())[2]


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    cmd, args = argv[1], argv[2:]
    full = "--full" in args
    args = [a for a in args if a != "--full"]

    def option(name, default=None):
        if name in args:
            i = args.index(name)
            value = args[i + 1]
            del args[i:i + 2]
            return value
        return default

    if cmd == "fixtures":
        fixtures(args[0])
        return 0
    if cmd == "view":
        if len(args) == 3:
            with zipfile.ZipFile(args[0]) as z:
                names = {n.lower().replace("\\", "/"): n for n in z.namelist()}
                data = z.read(names[args[1].lower().replace("\\", "/")])
            outdir = args[2]
        else:
            with open(args[0], "rb") as f:
                data = f.read()
            outdir = args[1]
        os.makedirs(outdir, exist_ok=True)
        for d, j, rows in read_image(data):
            write_png(os.path.join(outdir, "%d_%d.png" % (d, j)), rows)
        return 0
    if cmd == "tcb":
        data = tcb(load_png(args[1]), full)
    elif cmd == "tca":
        data = tca([load_png(p) for p in args[1:]], full)
    elif cmd == "tcp":
        marks_text = option("--marks")
        ndirs = int(option("--dirs", "8"))
        nframes = int(option("--frames", "1"))
        pics = [load_png(p) for p in args[1:]]
        marks = {}
        if marks_text:
            for item in marks_text.split(","):
                d, s = item.split(":")
                marks[int(d)] = int(s)
        stored = ndirs - len(marks)
        if len(pics) != stored * nframes:
            sys.stderr.write("expected %d pictures\n" % (stored * nframes))
            return 2
        directions = [pics[k * nframes:(k + 1) * nframes] for k in range(stored)]
        data = tcp(directions, full, marks)
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(args[0], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
