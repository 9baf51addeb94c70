#!/usr/bin/env python3
"""Makes the README's pictures from the running client.

  readmeshots.py [--build DIR] [--out DIR]

Runs the end-to-end test ReadmePictures (tests/e2e/readmeshots_e2e_test.cpp) of the built
optimised tree (build/ by default: `cmake --build build --target test_e2e` first) with
ZV_SCREENSHOT_DIR pointing at a fresh folder, and writes each picture readme_NAME.bmp it
saved as OUT/NAME.png (docs/pictures by default). The PNG writer is our own: the picture is
stored with a palette of its 256 commonest colours (the 16-bit screen draws a few hundred;
the rarest take the nearest kept colour), its rows unfiltered."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PREFIX = "readme_"
# Pictures above this are too heavy for the repository.
MAX_BYTES = 200 * 1024


def read_bmp(data):
    """24-bit uncompressed BMP bytes -> (w, h, top-down rows of RGB bytes)."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    w, h, planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0 or w <= 0 or h == 0:
        raise ValueError("only 24-bit uncompressed BMP pictures")
    stride = (w * 3 + 3) & ~3
    bottom_up = h > 0
    h = abs(h)
    if offset + stride * h > len(data):
        raise ValueError("BMP cut short")
    rows = []
    for y in range(h):
        start = offset + stride * (h - 1 - y if bottom_up else y)
        bgr = data[start:start + w * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3] = bgr[2::3]
        rgb[1::3] = bgr[1::3]
        rgb[2::3] = bgr[0::3]
        rows.append(bytes(rgb))
    return w, h, rows


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def palette_of(rows):
    """The colours of top-down RGB rows -> (palette, index of each colour). Beyond 256
    colours the rarest take the nearest kept colour (the screen draws few more)."""
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            c = row[i:i + 3]
            counts[c] = counts.get(c, 0) + 1
    kept = sorted(counts, key=lambda c: (-counts[c], c))[:256]
    index = {c: i for i, c in enumerate(kept)}
    for c in counts:
        if c not in index:
            index[c] = min(range(len(kept)), key=lambda i: sum((a - b) ** 2 for a, b in zip(c, kept[i])))
    return kept, index


def png_bytes(w, h, rows):
    """Top-down RGB rows -> PNG bytes with a palette of at most 256 colours."""
    palette, index = palette_of(rows)
    # Palette indexes deflate best unfiltered (filter byte 0 on every row).
    raw = bytearray()
    for row in rows:
        raw += b"\0" + bytes(index[row[i:i + 3]] for i in range(0, len(row), 3))
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
            _chunk(b"PLTE", b"".join(palette)) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            _chunk(b"IEND", b""))


def convert(shots, out):
    """Every readme_NAME.bmp of shots as out/NAME.png; returns the written paths."""
    written = []
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(shots)):
        if not (name.startswith(PREFIX) and name.endswith(".bmp")):
            continue
        with open(os.path.join(shots, name), "rb") as f:
            w, h, rows = read_bmp(f.read())
        data = png_bytes(w, h, rows)
        path = os.path.join(out, name[len(PREFIX):-len(".bmp")] + ".png")
        with open(path, "wb") as f:
            f.write(data)
        written.append(path)
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "pictures"))
    args = ap.parse_args()
    program = os.path.join(args.build, "tests", "e2e", "test_e2e")
    if not os.path.exists(program):
        sys.exit("no %s: build the optimised tree's test_e2e first" % program)
    shots = tempfile.mkdtemp(prefix="readmeshots.")
    try:
        env = dict(os.environ, ZV_SCREENSHOT_DIR=shots, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   ZV_HEADLESS="1")
        run = subprocess.run([program, "--gtest_filter=ReadmePictures.*"], env=env)
        if run.returncode != 0:
            sys.exit("the pictures' test failed (exit %d)" % run.returncode)
        written = convert(shots, args.out)
    finally:
        shutil.rmtree(shots, ignore_errors=True)
    if not written:
        sys.exit("the test saved no picture")
    heavy = False
    for path in written:
        size = os.path.getsize(path)
        heavy |= size > MAX_BYTES
        print("%s %d bytes%s" % (os.path.relpath(path, ROOT), size, " (too large)" if size > MAX_BYTES else ""))
    if heavy:
        sys.exit(1)


if __name__ == "__main__":
    main()
