"""Chinese text for the sample game's pictures: FreeType (through ctypes) renders with the
CJK font that fontconfig names for Chinese (WenQuanYi Zen Hei, installed by
scripts/setup.sh), and the glyphs are blended into RGBA rows (see tcimage.py).

  draw(rows, x, y, text, colour, size=14, bold=False, shadow=None)  x, y: top of the line
  centre(rows, (x, y, w, h), text, colour, ...)                       centred in a box
  measure(text, size=14, bold=False) -> (width, height)

Texts are str or GBK bytes. Nothing is cached outside the process; the same font gives
the same pixels on every build."""
import ctypes
import ctypes.util
import subprocess

from ctypes import POINTER, Structure, byref, c_char_p, c_int, c_long, c_short, c_ubyte, c_uint, c_ushort, c_void_p

# Characters every candidate font must have.
PROBE = "帐号密码登录"
PATTERNS = (b"WenQuanYi Zen Hei:lang=zh-cn", b"sans-serif:lang=zh-cn")

FT_LOAD_NO_BITMAP = 1 << 3
FT_LOAD_TARGET_LIGHT = 1 << 16
FT_RENDER_MODE_NORMAL = 0


class _Generic(Structure):
    _fields_ = [("data", c_void_p), ("finalizer", c_void_p)]


class _Vector(Structure):
    _fields_ = [("x", c_long), ("y", c_long)]


class _Bitmap(Structure):
    _fields_ = [("rows", c_uint), ("width", c_uint), ("pitch", c_int), ("buffer", POINTER(c_ubyte)),
                ("num_grays", c_ushort), ("pixel_mode", c_ubyte), ("palette_mode", c_ubyte), ("palette", c_void_p)]


class _GlyphSlot(Structure):
    _fields_ = [("library", c_void_p), ("face", c_void_p), ("next", c_void_p), ("glyph_index", c_uint),
                ("generic", _Generic), ("metrics", c_long * 8), ("linearHoriAdvance", c_long),
                ("linearVertAdvance", c_long), ("advance", _Vector), ("format", c_int), ("bitmap", _Bitmap),
                ("bitmap_left", c_int), ("bitmap_top", c_int)]


class _SizeMetrics(Structure):
    _fields_ = [("x_ppem", c_ushort), ("y_ppem", c_ushort), ("x_scale", c_long), ("y_scale", c_long),
                ("ascender", c_long), ("descender", c_long), ("height", c_long), ("max_advance", c_long)]


class _Size(Structure):
    _fields_ = [("face", c_void_p), ("generic", _Generic), ("metrics", _SizeMetrics)]


class _Face(Structure):
    _fields_ = [("num_faces", c_long), ("face_index", c_long), ("face_flags", c_long), ("style_flags", c_long),
                ("num_glyphs", c_long), ("family_name", c_char_p), ("style_name", c_char_p),
                ("num_fixed_sizes", c_int), ("available_sizes", c_void_p), ("num_charmaps", c_int),
                ("charmaps", c_void_p), ("generic", _Generic), ("bbox", c_long * 4), ("units_per_EM", c_ushort),
                ("ascender", c_short), ("descender", c_short), ("height", c_short),
                ("max_advance_width", c_short), ("max_advance_height", c_short),
                ("underline_position", c_short), ("underline_thickness", c_short),
                ("glyph", POINTER(_GlyphSlot)), ("size", POINTER(_Size)), ("charmap", c_void_p)]


def _fail(message):
    raise SystemExit("mkgame: " + message + "\n  The sample game's pictures need a font with Chinese characters: "
                     "install fonts-wqy-zenhei (scripts/setup.sh does).")


def _candidates():
    """(file, face index) pairs fontconfig gives for Chinese, best first."""
    found = []
    try:
        fc = ctypes.CDLL(ctypes.util.find_library("fontconfig") or "libfontconfig.so.1")
    except OSError:
        fc = None
    if fc is not None:
        fc.FcInitLoadConfigAndFonts.restype = c_void_p
        fc.FcNameParse.restype = c_void_p
        fc.FcNameParse.argtypes = [c_char_p]
        fc.FcConfigSubstitute.argtypes = [c_void_p, c_void_p, c_int]
        fc.FcDefaultSubstitute.argtypes = [c_void_p]
        fc.FcFontMatch.restype = c_void_p
        fc.FcFontMatch.argtypes = [c_void_p, c_void_p, POINTER(c_int)]
        fc.FcPatternGetString.argtypes = [c_void_p, c_char_p, c_int, POINTER(c_char_p)]
        fc.FcPatternGetInteger.argtypes = [c_void_p, c_char_p, c_int, POINTER(c_int)]
        fc.FcPatternDestroy.argtypes = [c_void_p]
        config = fc.FcInitLoadConfigAndFonts()
        for pattern in PATTERNS:
            pat = fc.FcNameParse(pattern)
            if not pat:
                continue
            fc.FcConfigSubstitute(config, pat, 0)
            fc.FcDefaultSubstitute(pat)
            result = c_int()
            match = fc.FcFontMatch(config, pat, byref(result))
            fc.FcPatternDestroy(pat)
            if not match:
                continue
            path, index = c_char_p(), c_int(0)
            if fc.FcPatternGetString(match, b"file", 0, byref(path)) == 0 and path.value:
                fc.FcPatternGetInteger(match, b"index", 0, byref(index))
                found.append((path.value, index.value))
            fc.FcPatternDestroy(match)
    else:
        try:
            out = subprocess.run(["fc-match", "-f", "%{file}", PATTERNS[0].decode()], capture_output=True,
                                 check=False).stdout
            if out:
                found.append((out, 0))
        except OSError:
            pass
    return found


class _FreeType:
    def __init__(self):
        try:
            self.lib = ctypes.CDLL(ctypes.util.find_library("freetype") or "libfreetype.so.6")
        except OSError:
            _fail("FreeType (libfreetype.so.6) is not installed.")
        lib = self.lib
        lib.FT_Init_FreeType.argtypes = [POINTER(c_void_p)]
        lib.FT_New_Face.argtypes = [c_void_p, c_char_p, c_long, POINTER(POINTER(_Face))]
        lib.FT_Done_Face.argtypes = [POINTER(_Face)]
        lib.FT_Set_Pixel_Sizes.argtypes = [POINTER(_Face), c_uint, c_uint]
        lib.FT_Get_Char_Index.argtypes = [POINTER(_Face), c_long]
        lib.FT_Get_Char_Index.restype = c_uint
        lib.FT_Load_Char.argtypes = [POINTER(_Face), c_long, c_int]
        lib.FT_GlyphSlot_Embolden.argtypes = [POINTER(_GlyphSlot)]
        lib.FT_Render_Glyph.argtypes = [POINTER(_GlyphSlot), c_int]
        self.library = c_void_p()
        if lib.FT_Init_FreeType(byref(self.library)) != 0:
            _fail("FreeType did not start.")
        self.face = None
        tried = []
        for path, index in _candidates():
            face = POINTER(_Face)()
            if lib.FT_New_Face(self.library, path, index, byref(face)) != 0:
                tried.append(path.decode(errors="replace"))
                continue
            if all(lib.FT_Get_Char_Index(face, ord(ch)) for ch in PROBE):
                self.face = face
                break
            tried.append("%s (no Chinese characters)" % path.decode(errors="replace"))
            lib.FT_Done_Face(face)
        if self.face is None:
            _fail("no font with Chinese characters was found" + (" (tried: %s)." % ", ".join(tried) if tried else "."))
        self.size = None
        self.glyphs = {}

    def line(self, size):
        """(ascender, line height) in pixels at this size."""
        self._size(size)
        m = self.face.contents.size.contents.metrics
        return (m.ascender + 63) >> 6, (m.ascender - m.descender + 63) >> 6

    def _size(self, size):
        if self.size != size:
            self.lib.FT_Set_Pixel_Sizes(self.face, 0, size)
            self.size = size

    def glyph(self, ch, size, bold):
        """(advance, left, top, width, height, coverage bytes) of one character."""
        key = (ch, size, bold)
        g = self.glyphs.get(key)
        if g is None:
            self._size(size)
            if self.lib.FT_Load_Char(self.face, ord(ch), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0:
                _fail("FreeType cannot load %r." % ch)
            slot = self.face.contents.glyph
            if bold:
                self.lib.FT_GlyphSlot_Embolden(slot)
            if self.lib.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0:
                _fail("FreeType cannot render %r." % ch)
            s = slot.contents
            bm = s.bitmap
            cover = bytearray()
            for r in range(bm.rows):
                start = r * bm.pitch
                cover += bytes(bm.buffer[start:start + bm.width])
            g = ((s.advance.x + 32) >> 6, s.bitmap_left, s.bitmap_top, bm.width, bm.rows, bytes(cover))
            self.glyphs[key] = g
        return g


_ft = None


def _engine():
    global _ft
    if _ft is None:
        _ft = _FreeType()
    return _ft


def _text(text):
    return text.decode("gbk") if isinstance(text, (bytes, bytearray)) else text


def measure(text, size=14, bold=False):
    ft = _engine()
    width = sum(ft.glyph(ch, size, bold)[0] for ch in _text(text))
    return width, ft.line(size)[1]


def _blend(rows, x, y, a, colour):
    """Puts colour with coverage a (0..255) over the pixel at x, y."""
    if a <= 0 or y < 0 or y >= len(rows) or x < 0 or x >= len(rows[y]):
        return
    r, g, b, da = rows[y][x]
    if da == 0:
        rows[y][x] = colour + (a,)
    elif a >= 255:
        rows[y][x] = colour + (255,)
    else:
        out = a + da * (255 - a) // 255
        mix = tuple((c * a + d * da * (255 - a) // 255) // out for c, d in zip(colour, (r, g, b)))
        rows[y][x] = mix + (out,)


def draw(rows, x, y, text, colour, size=14, bold=False, shadow=None):
    """Draws one line with its top at y; shadow: a colour put one pixel down and right first."""
    ft = _engine()
    ascender = ft.line(size)[0]
    for dx, tint in (((1, shadow), (0, colour)) if shadow is not None else ((0, colour),)):
        pen = x + dx
        for ch in _text(text):
            advance, left, top, w, h, cover = ft.glyph(ch, size, bold)
            gx, gy = pen + left, y + dx + ascender - top
            for j in range(h):
                line = cover[j * w:(j + 1) * w]
                for i, a in enumerate(line):
                    if a:
                        _blend(rows, gx + i, gy + j, a, tint)
            pen += advance
    return measure(text, size, bold)[0]


def centre(rows, box, text, colour, size=14, bold=False, shadow=None):
    bx, by, bw, bh = box
    w, h = measure(text, size, bold)
    draw(rows, bx + (bw - w) // 2, by + (bh - h) // 2, text, colour, size, bold, shadow)


def build(ctx):
    """Nothing to stage; finding the font here fails a machine without one at once."""
    _engine()
