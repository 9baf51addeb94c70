#include "engine/wfont.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "platform/charset.h"

namespace {

std::atomic<int> g_encoding{static_cast<int>(WTextEncoding::Gbk)};
std::atomic<int> g_encodingGeneration{0};
std::atomic<uint64_t> g_fontSerial{0};

// One FreeType library for the process; faces are per font. Both live to the end of the
// process: fonts held by objects with static lifetime are destroyed during exit.
std::mutex& FtMutex() {
    static auto* m = new std::mutex;
    return *m;
}
FT_Library g_ft = nullptr;

FT_Library Library() {
    std::lock_guard<std::mutex> lock(FtMutex());
    if (g_ft == nullptr && FT_Init_FreeType(&g_ft) != 0) g_ft = nullptr;
    return g_ft;
}

// The bytes of a font file, mapped once for the process and shared by every face made
// from it: FreeType's own opening maps the whole file again for each face, and the pages
// each face touches count again in the resident memory (dozens of fonts over one large
// Chinese collection). Null when the file cannot be mapped. Called under FtMutex.
struct MappedFile {
    const FT_Byte* base = nullptr;
    FT_Long size = 0;
};
MappedFile MapFontFile(const std::string& path) {
    static auto* files = new std::map<std::string, MappedFile>;
    auto it = files->find(path);
    if (it != files->end()) return it->second;
    MappedFile m;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m.base = static_cast<const FT_Byte*>(p);
            m.size = static_cast<FT_Long>(st.st_size);
        }
    }
    if (fd >= 0) close(fd);
    // A file that could not be mapped is asked again next time (FreeType opens it then).
    if (m.base != nullptr) files->emplace(path, m);
    return m;
}

// The first code point of a UTF-8 text; 0 when it is empty or malformed.
uint32_t FirstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    if (p[0] < 0x80) return p[0];
    int len = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
    if (len == 0 || static_cast<size_t>(len) > n) return 0;
    uint32_t cp = p[0] & (0x3F >> (len - 1));
    for (int i = 1; i < len; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

struct Resolved {
    bool ok = false;
    std::string file, family;
    int index = 0;
};

// Face names already resolved (fontconfig is slow to ask).
std::mutex& ResolveMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<std::pair<std::string, bool>, Resolved>& ResolvedFaces() {
    static auto* m = new std::map<std::pair<std::string, bool>, Resolved>;
    return *m;
}

bool HasChar(FcPattern* font, uint32_t ch) {
    FcCharSet* cs = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch && cs != nullptr &&
           FcCharSetHasChar(cs, ch);
}

bool Take(FcPattern* font, Resolved* out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcChar8* family = nullptr;
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    out->ok = true;
    out->file = reinterpret_cast<const char*>(file);
    out->index = index;
    out->family = family ? reinterpret_cast<const char*>(family) : "";
    return true;
}

// Fontconfig keeps its configuration until FcFini; releasing it at exit keeps leak
// checkers quiet about the parsed configuration files.
bool InitFontconfig() {
    static const bool ok = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);
        return true;
    }();
    return ok;
}

Resolved ResolveLocked(const std::string& face, bool big5) {
    Resolved r;
    if (!InitFontconfig()) return r;
    // A character every Chinese face has in both scripts' forms (中).
    const uint32_t probe = 0x4E2D;
    const char* lang = big5 ? "zh-tw" : "zh-cn";
    std::string family = big5 ? Big5ToUtf8(face) : GbkToUtf8(face);

    FcPattern* pat = FcPatternCreate();
    if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    // The layouts assume fixed-pitch cells: prefer a face whose Latin letters are half width.
    FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match != nullptr && HasChar(match, probe)) Take(match, &r);
    if (match) FcPatternDestroy(match);
    if (!r.ok) {
        // The best match lacks Chinese: take the first face of the sorted list that has it.
        FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
        if (set != nullptr) {
            for (int i = 0; i < set->nfont && !r.ok; ++i) {
                FcPattern* f = FcFontRenderPrepare(nullptr, pat, set->fonts[i]);
                if (f == nullptr) continue;
                if (HasChar(f, probe)) Take(f, &r);
                FcPatternDestroy(f);
            }
            FcFontSetDestroy(set);
        }
    }
    FcPatternDestroy(pat);
    return r;
}

// A crisp bold glyph: every stroke one pixel wider to the right, except where that pixel
// would close a one-pixel gap to the next stroke. At 12 pixels the strokes of characters
// such as 背 stand one pixel apart, and a plain widening runs them together (背 reads 青).
void EmboldenCrisp(WGlyph& g) {
    if (g.width <= 0 || g.height <= 0) return;
    const int w = g.width + 1;
    std::vector<uint8_t> out(static_cast<size_t>(w) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = g.Row(y);
        uint8_t* dst = out.data() + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const bool here = x < g.width && src[x] != 0;
            const bool left = x > 0 && src[x - 1] != 0;
            const bool right = x + 1 < g.width && src[x + 1] != 0;
            dst[x] = here || (left && !right) ? 255 : 0;
        }
    }
    g.width = w;
    g.coverage = std::move(out);
}

// Rows of a FreeType bitmap as 0..255 coverage.
void CopyBitmap(const FT_Bitmap& bm, WGlyph& g) {
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* dst = g.Row(y);
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < g.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (int x = 0; x < g.width; ++x) dst[x] = static_cast<uint8_t>(src[x] * 255 / grays);
        }
    }
}

}  // namespace

// ---- handles ----

WFontHandle* CreateFontA(int height, int width, int escapement, int orientation, int weight, uint32_t italic,
                         uint32_t underline, uint32_t strikeOut, uint32_t charSet, uint32_t outPrecision,
                         uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily, const char* face) {
    if (height == 0 || height > 1000 || height < -1000 || width < 0 || width > 1000) return nullptr;
    auto* h = new WFontHandle;
    h->height = height;
    h->width = width;
    h->escapement = escapement;
    h->orientation = orientation;
    h->weight = weight;
    h->italic = italic;
    h->underline = underline;
    h->strikeOut = strikeOut;
    h->charSet = charSet;
    h->outPrecision = outPrecision;
    h->clipPrecision = clipPrecision;
    h->quality = quality;
    h->pitchAndFamily = pitchAndFamily;
    if (face != nullptr) h->face.assign(face, strnlen(face, 31));
    ResolveFontFace(h->face, GetFontTextEncoding() == WTextEncoding::Big5, &h->file, &h->faceIndex, &h->family);
    return h;
}

void DeleteFontHandle(WFontHandle* handle) { delete handle; }

bool ResolveFontFace(const std::string& face, bool big5, std::string* file, int* index, std::string* family) {
    std::lock_guard<std::mutex> lock(ResolveMutex());
    auto& resolved = ResolvedFaces();
    auto key = std::make_pair(face, big5);
    auto it = resolved.find(key);
    if (it == resolved.end()) it = resolved.emplace(key, ResolveLocked(face, big5)).first;
    const Resolved& r = it->second;
    if (file) *file = r.file;
    if (index) *index = r.index;
    if (family) *family = r.family;
    return r.ok;
}

// ---- encoding ----

void SetFontTextEncoding(WTextEncoding encoding) {
    int old = g_encoding.exchange(static_cast<int>(encoding));
    if (old != static_cast<int>(encoding)) g_encodingGeneration.fetch_add(1);
}

WTextEncoding GetFontTextEncoding() { return static_cast<WTextEncoding>(g_encoding.load()); }

uint32_t TextCodeToUnicode(uint32_t code, WTextEncoding encoding) {
    if (code < 0x80) return code;
    if (code <= 0xFF || code > 0xFFFF) return 0;  // a lone lead byte is no character
    char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::string utf8 = encoding == WTextEncoding::Big5 ? Big5ToUtf8(std::string_view(pair, 2))
                                                       : GbkToUtf8(std::string_view(pair, 2));
    uint32_t cp = FirstCodePoint(utf8);
    // The converters put '?' in place of what they cannot read.
    if (cp == '?' || cp < 0x80) return 0;
    return cp;
}

// ---- WFont ----

namespace {

// The glyph images every font's slots hold together, as counted when each took its slot
// (a caller may rewrite an image in place, at most as large as the cell and its frame).
std::atomic<size_t> g_glyphBytes{0};
std::atomic<size_t> g_glyphBudget{WFont::kGlyphBudget};

}  // namespace

size_t WFont::KeptGlyphBytes() { return g_glyphBytes.load(std::memory_order_relaxed); }

void WFont::SetGlyphBudget(size_t bytes) { g_glyphBudget.store(bytes, std::memory_order_relaxed); }

void WFont::DropOldestGlyphs() {
    // The ring's next victims are the glyphs this font made longest ago; the last
    // kKeptGlyphs made stay, as a caller may still hold them.
    constexpr size_t kKeptGlyphs = 64;
    const size_t n = slots_.size();
    for (size_t k = 0; k + kKeptGlyphs < n && KeptGlyphBytes() > g_glyphBudget.load(std::memory_order_relaxed); ++k) {
        const size_t at = (nextVictim_ + k) % n;
        if (!slots_[at]) continue;
        SetIndex(slots_[at]->code & 0xFFFF, -1);
        SetSlot(at, nullptr);
    }
}

void WFont::SetSlot(size_t at, std::shared_ptr<WGlyph> glyph) {
    const size_t bytes = glyph ? sizeof(WGlyph) + glyph->coverage.size() : 0;
    g_glyphBytes.fetch_sub(slotBytes_[at], std::memory_order_relaxed);
    g_glyphBytes.fetch_add(bytes, std::memory_order_relaxed);
    slotBytes_[at] = bytes;
    slots_[at] = std::move(glyph);
}

WFont::WFont() = default;

WFont::~WFont() { Destroy(); }

void WFont::SetSize(int height, int width, bool bold) {
    height_ = height < 0 ? -height : height;
    bold_ = bold;
    sbcsAdvance_ = width > 0 ? width : height_ / 2;
    dbcsAdvance_ = width > 0 ? 2 * width : height_;
}

int WFont::CreateBlank(int height, int width, bool bold, int cacheSize) {
    Destroy();
    if (height == 0 || height > 1000 || height < -1000 || width < 0 || width > 1000) return 1;
    SetSize(height, width, bold);
    cacheSize_ = std::max(cacheSize, 1);
    style_ = 0;
    baseline_ = height_ * 7 / 8;
    index_.clear();
    index_.resize(256);
    slots_.assign(static_cast<size_t>(cacheSize_), nullptr);
    slotBytes_.assign(static_cast<size_t>(cacheSize_), 0);
    nextVictim_ = 0;
    encodingGeneration_ = g_encodingGeneration.load();
    serial_ = g_fontSerial.fetch_add(1) + 1;
    created_ = true;
    return 0;
}

uint64_t WFont::ImagesVersion() const {
    return (serial_ << 32) | static_cast<uint32_t>(g_encodingGeneration.load(std::memory_order_relaxed));
}

int WFont::Create(const WFontHandle* handle, int style, int cacheSize) {
    if (handle == nullptr) return 1;
    if (CreateBlank(handle->height, handle->width, handle->weight >= kFwBold, cacheSize) != 0) return 1;
    style_ = style;
    if (handle->file.empty()) return 0;  // no Chinese face installed: blank glyphs
    FT_Library lib = Library();
    if (lib == nullptr) return 0;
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> lock(FtMutex());
        const MappedFile file = MapFontFile(handle->file);
        const FT_Error error = file.base != nullptr
                                   ? FT_New_Memory_Face(lib, file.base, file.size, handle->faceIndex, &face)
                                   : FT_New_Face(lib, handle->file.c_str(), handle->faceIndex, &face);
        if (error != 0) face = nullptr;
    }
    if (face == nullptr) return 0;
    // The em square fills the cell height; a width field stretches it sideways, as the
    // fixed-pitch fonts did (twice the width field is a double-byte character).
    int ppemY = height_;
    int ppemX = handle->width > 0 ? 2 * handle->width : height_;
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(ppemX), static_cast<FT_UInt>(ppemY)) != 0) {
        FT_Done_Face(face);
        return 0;
    }
    int asc = face->ascender, desc = face->descender;
    if (asc > 0 && asc - desc > 0)
        baseline_ = (height_ * asc + (asc - desc) / 2) / (asc - desc);
    face_ = face;
    // Ideographs sit centred in the cell: measure a full-square one (国).
    FT_UInt probe = FT_Get_Char_Index(face, 0x56FD);
    if (probe != 0 && FT_Load_Glyph(face, probe, LoadFlags()) == 0 &&
        (face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
         FT_Render_Glyph(face->glyph, Crisp() ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0)) {
        int rows = static_cast<int>(face->glyph->bitmap.rows);
        if (rows > 0 && rows <= height_) baseline_ = face->glyph->bitmap_top + (height_ - rows) / 2;
    }
    return 0;
}

void WFont::Destroy() {
    if (face_ != nullptr) {
        std::lock_guard<std::mutex> lock(FtMutex());
        FT_Done_Face(static_cast<FT_Face>(face_));
        face_ = nullptr;
    }
    for (size_t i = 0; i < slots_.size(); ++i) SetSlot(i, nullptr);
    slots_.clear();
    slotBytes_.clear();
    index_.clear();
    created_ = false;
}

void WFont::Flush() {
    for (auto& page : index_) page.reset();
    for (size_t i = 0; i < slots_.size(); ++i) SetSlot(i, nullptr);
    nextVictim_ = 0;
}

int WFont::TextWidth(const char* text, size_t n) const {
    if (text == nullptr) return 0;
    int w = 0;
    uint32_t code = 0;
    size_t i = 0;
    while (int len = NextTextCode(text, n, i, &code)) {
        w += CharAdvance(code);
        i += static_cast<size_t>(len);
    }
    return w;
}

std::shared_ptr<WGlyph>& WFont::Slot(uint32_t code) {
    code &= 0xFFFF;
    int gen = g_encodingGeneration.load(std::memory_order_relaxed);
    if (gen != encodingGeneration_) {
        Flush();
        encodingGeneration_ = gen;
    }
    int32_t at = IndexOf(code);
    if (at >= 0) return slots_[static_cast<size_t>(at)];
    size_t victim = nextVictim_;
    nextVictim_ = (nextVictim_ + 1) % slots_.size();
    std::shared_ptr<WGlyph>& slot = slots_[victim];
    if (slot) SetIndex(slot->code & 0xFFFF, -1);
    auto g = std::make_shared<WGlyph>();
    g->code = code;
    g->advance = CharAdvance(code);
    RenderGlyph(code, *g);
    ++glyphsMade_;
    SetSlot(victim, std::move(g));
    SetIndex(code, static_cast<int32_t>(victim));
    if (KeptGlyphBytes() > g_glyphBudget.load(std::memory_order_relaxed)) DropOldestGlyphs();
    return slot;
}

void WFont::SetIndex(uint32_t code, int32_t slot) {
    std::unique_ptr<int32_t[]>& page = index_[(code >> 8) & 0xFF];
    if (!page) {
        if (slot < 0) return;
        page.reset(new int32_t[256]);
        std::fill_n(page.get(), 256, -1);
    }
    page[code & 0xFF] = slot;
}

std::shared_ptr<WGlyph> WFont::SharedChar(uint32_t code) {
    if (!created_) return nullptr;
    return Slot(code);
}

WGlyph* WFont::GetChar(uint32_t code) {
    if (!created_) return nullptr;
    return Slot(code).get();
}

bool WFont::IsCached(uint32_t code) const {
    return created_ && IndexOf(code & 0xFFFF) >= 0 && encodingGeneration_ == g_encodingGeneration.load();
}

WGlyph* WFont::GetWiderChar(uint32_t code) {
    if (!created_) return nullptr;
    std::shared_ptr<WGlyph>& slot = Slot(code);
    const size_t at = static_cast<size_t>(&slot - slots_.data());
    // A fresh slot: glyphs handed out before keep their own image.
    auto g = std::make_shared<WGlyph>();
    g->code = slot->code;
    g->advance = slot->advance;
    WGlyph rendered;
    rendered.code = slot->code;
    rendered.advance = slot->advance;
    RenderGlyph(code & 0xFFFF, rendered);
    g->left = rendered.left;
    g->top = rendered.top;
    g->width = rendered.width + 2;
    g->height = rendered.height + 2;
    g->coverage.assign(static_cast<size_t>(g->width) * g->height, 0);
    SetSlot(at, std::move(g));
    return slot.get();
}

void WFont::RenderGlyph(uint32_t code, WGlyph& glyph) {
    glyph.width = glyph.height = 0;
    glyph.coverage.clear();
    if (face_ == nullptr) return;
    uint32_t uc = TextCodeToUnicode(code, GetFontTextEncoding());
    if (uc <= 0x20 || uc == 0x3000) return;  // controls and blanks draw nothing
    auto face = static_cast<FT_Face>(face_);
    FT_UInt index = FT_Get_Char_Index(face, uc);
    if (index == 0) return;
    if (FT_Load_Glyph(face, index, LoadFlags()) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    // The crisp sizes get their extra stroke on the pixels (EmboldenCrisp); the smoothed ones
    // on the outline: about one pixel sideways, more for the big sizes.
    const bool crispBold = bold_ && Crisp() && slot->format == FT_GLYPH_FORMAT_OUTLINE;
    if (bold_ && !crispBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Pos strength = std::max<FT_Pos>(64, height_ * 64 / 16);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, Crisp() ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return;
    CopyBitmap(slot->bitmap, glyph);
    if (crispBold) EmboldenCrisp(glyph);
    glyph.left = slot->bitmap_left;
    glyph.top = baseline_ - slot->bitmap_top;
}

int WFont::Draw(WCanvas* canvas, const char* text, uint16_t colour, int style) {
    if (canvas == nullptr || text == nullptr || !created_) return 0;
    int x0 = canvas->GetPosX(), y = canvas->GetPosY();
    int x = x0;
    WChar ch;
    uint32_t code = 0;
    size_t i = 0;
    while (int len = NextTextCode(text, static_cast<size_t>(-1), i, &code)) {
        ch.Create(this, code, colour);
        canvas->SetPos(x, y)->Draw(&ch, style);
        x += ch.GetWidth();
        i += static_cast<size_t>(len);
    }
    return x - x0;
}

int WFont::Draw(WBitmap* bitmap, int x, int y, const char* text, uint16_t colour, int style) {
    if (bitmap == nullptr || text == nullptr || !created_) return 0;
    int x0 = x;
    WChar ch;
    uint32_t code = 0;
    size_t i = 0;
    while (int len = NextTextCode(text, static_cast<size_t>(-1), i, &code)) {
        ch.Create(this, code, colour);
        bitmap->DrawObject(&ch, x, y, style);
        x += ch.GetWidth();
        i += static_cast<size_t>(len);
    }
    return x - x0;
}

// ---- WChar ----

WChar::~WChar() = default;

int WChar::Create(WFont* font, uint32_t code, uint16_t colour) {
    code_ = code;
    colour_ = colour;
    if (font == nullptr || !font->IsCreated()) {
        glyph_.reset();
        advance_ = 0;
        return 1;
    }
    glyph_ = font->SharedChar(code);
    advance_ = glyph_ ? glyph_->advance : 0;
    return glyph_ ? 0 : 1;
}

void WChar::Destroy() {
    glyph_.reset();
    advance_ = 0;
}

const std::vector<WGlyph::Run>& WGlyph::Runs() const {
    if (runsReady) return runs;
    runs.clear();
    if (coverage.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* r = Row(y);
            int x = 0;
            while (x < width) {
                if (r[x] == 0) {
                    ++x;
                    continue;
                }
                // One run per stretch of equal kind: fully covered, or partly.
                bool full = r[x] == 255;
                int start = x;
                while (x < width && r[x] != 0 && (r[x] == 255) == full) ++x;
                runs.push_back(Run{static_cast<int16_t>(y), static_cast<int16_t>(start),
                                   static_cast<int16_t>(x - start), full});
            }
        }
    }
    runsReady = true;
    return runs;
}

void WChar::DrawFunc(WDrawTarget& target, int x, int y, int style) const {
    if (!glyph_) return;
    const WGlyph& g = *glyph_;
    int alpha = style == kDrawAlpha ? static_cast<int>(std::min<uint32_t>(userData_, 255)) : 255;
    if (alpha <= 0 || g.width <= 0) return;
    const int ox = x + g.left, oy = y + g.top;
    // One masked span per glyph row: it fills where the coverage is full and blends the
    // edges in the same pass (cheaper than a call per run of equal coverage).
    if (g.coverage.size() != static_cast<size_t>(g.width) * static_cast<size_t>(g.height)) return;
    const int r0 = std::max(0, target.ClipY0() - oy), r1 = std::min(g.height, target.ClipY1() - oy);
    for (int row = r0; row < r1; ++row) {
        if (alpha < 255)
            target.CoverageSpan(ox, oy + row, g.Row(row), g.width, colour_, alpha);
        else
            target.FillMasked(ox, oy + row, g.Row(row), g.width, colour_);
    }
}

WObject* WChar::Duplicate() const {
    auto* c = new WChar;
    *c = *this;
    return c;
}

int WFont::LoadFlags() const {
    // The faces found here carry no hinting of their own worth using at these sizes.
    return FT_LOAD_FORCE_AUTOHINT | (Crisp() ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
}

bool ChineseFontAvailable() {
    if (!InitFontconfig()) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = pattern && os ? FcFontList(nullptr, pattern, os) : nullptr;
    bool found = set != nullptr && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    if (os) FcObjectSetDestroy(os);
    if (pattern) FcPatternDestroy(pattern);
    return found;
}
