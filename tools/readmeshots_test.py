"""The README's pictures: every picture it links lies in docs/pictures, is a small PNG of
the whole 800 x 600 screen and is one the end-to-end test ReadmePictures saves (a picture
renamed on one side only fails), and no picture lies there unlinked. The converter's BMP
reader and PNG writer give back the pixels they were given."""

import os
import re
import struct
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import readmeshots  # noqa: E402
import tcimage  # noqa: E402

ROOT = readmeshots.ROOT
PICTURES = os.path.join(ROOT, "docs", "pictures")
E2E_TEST = os.path.join(ROOT, "tests", "e2e", "readmeshots_e2e_test.cpp")


def linked_pictures(text):
    """The pictures a Markdown text links under docs/pictures/, in order."""
    return re.findall(r"!\[[^\]]*\]\(docs/pictures/([^)\s]+)\)", text)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


class ReadmePicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            cls.links = linked_pictures(f.read())
        with open(E2E_TEST, encoding="utf-8") as f:
            cls.saved = set(re.findall(r'"' + readmeshots.PREFIX + r'([A-Za-z0-9_]+)\.bmp"', f.read()))

    def test_the_readme_shows_pictures_that_the_end_to_end_test_makes(self):
        self.assertGreaterEqual(len(self.links), 2)
        self.assertTrue(self.saved, "the test names no readme_*.bmp")
        for name in self.links:
            with self.subTest(name=name):
                self.assertTrue(name.endswith(".png"), name)
                self.assertIn(name[:-len(".png")], self.saved, "no picture of the e2e test becomes " + name)
                path = os.path.join(PICTURES, name)
                self.assertTrue(os.path.isfile(path), path)
                with open(path, "rb") as f:
                    data = f.read()
                self.assertEqual(png_size(data), (800, 600), name)
                self.assertLessEqual(len(data), readmeshots.MAX_BYTES, name)

    def test_every_picture_kept_is_linked(self):
        kept = sorted(os.listdir(PICTURES)) if os.path.isdir(PICTURES) else []
        self.assertEqual([n for n in kept if n not in self.links], [])

    def test_a_picture_linked_in_other_words_is_found(self):
        text = "Start.\n\n![The town](docs/pictures/town.png)\nand ![](docs/pictures/a_b.png) but not docs/pictures/x.png"
        self.assertEqual(linked_pictures(text), ["town.png", "a_b.png"])


def bmp_bytes(w, h, rows):
    """A bottom-up 24-bit BMP of top-down RGB rows (each row padded to four bytes)."""
    stride = (w * 3 + 3) & ~3
    body = b""
    for row in reversed(rows):
        bgr = bytearray(len(row))
        bgr[0::3], bgr[1::3], bgr[2::3] = row[2::3], row[1::3], row[0::3]
        body += bytes(bgr) + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 0, 0, 0, 0)
    return header + info + body


class ConverterTest(unittest.TestCase):
    def convert(self, w, h, pixel):
        """The picture through a BMP and the PNG writer: its rows and the rows read back."""
        rows = [bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h)]
        bw, bh, read = readmeshots.read_bmp(bmp_bytes(w, h, rows))
        self.assertEqual((bw, bh), (w, h))
        self.assertEqual(read, rows)
        data = readmeshots.png_bytes(w, h, read)
        self.assertEqual(data[25], 3, "palette colour type")
        pw, ph, rgba = tcimage.read_png(data)
        self.assertEqual((pw, ph), (w, h))
        return rows, [bytes(c for px in row for c in px[:3]) for row in rgba]

    def test_a_picture_of_few_colours_keeps_every_pixel(self):
        rows, back = self.convert(7, 5, lambda x, y: ((x * 40) % 256, y * 50, 9 if (x + y) % 2 else 200))
        self.assertEqual(back, rows)

    def test_beyond_256_colours_the_rarest_take_the_nearest_kept_one(self):
        # 256 colours twice each, then 128 once each, one step away from a kept colour.
        def colour(i):
            k = i // 2 if i < 512 else i - 512
            return (k, 255 - k, 100 if i < 512 else 101)

        rows, back = self.convert(32, 20, lambda x, y: colour(y * 32 + x))
        expected = [bytes(c for x in range(32) for c in colour(y * 32 + x)[:2] + (100,)) for y in range(20)]
        self.assertNotEqual(rows, expected)
        self.assertEqual(back, expected)

    def test_a_bmp_that_is_not_24_bit_or_is_cut_short_is_refused(self):
        good = bmp_bytes(2, 2, [bytes(6), bytes(6)])
        for name, data in (("not a BMP", b"PN" + good[2:]), ("8-bit", good[:28] + struct.pack("<H", 8) + good[30:]),
                           ("cut", good[:-3])):
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    readmeshots.read_bmp(data)


if __name__ == "__main__":
    unittest.main()
