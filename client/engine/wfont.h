#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/wobject.h"

class WCanvas;
class WBitmap;

// Font handles in the manner of CreateFontA: the request (cell height, average character
// width, weight, face name, ...) and the installed font file that serves it. The face names
// the program asks for ("宋体", "隶书", the Big5 names of the traditional mode) are rarely
// installed; a face resolves to an installed font with Chinese coverage, and when there is
// none the handle still works and its glyphs are blank.
struct WFontHandle {
    int height = 0;       // cell height in pixels (negative: character height, as CreateFontA)
    int width = 0;        // average character width; 0 = half the height
    int escapement = 0;
    int orientation = 0;
    int weight = 0;       // 700 and above is bold
    uint32_t italic = 0, underline = 0, strikeOut = 0;
    uint32_t charSet = 1;
    uint32_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string face;      // as given: GBK, or Big5 bytes in the traditional mode
    std::string file;      // resolved font file; empty when nothing with Chinese coverage exists
    int faceIndex = 0;     // face inside a collection file
    std::string family;    // family of the resolved font (UTF-8), for diagnostics
};

// Weight values of CreateFontA.
constexpr int kFwNormal = 400;
constexpr int kFwBold = 700;

// Makes a handle; null only when the height is 0 or the size is absurd (above 1000 px).
WFontHandle* CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet,
                         uint32_t outPrecision, uint32_t clipPrecision, uint32_t quality,
                         uint32_t pitchAndFamily, const char* face);
// Frees a handle (null is ignored). The fonts made from it keep working.
void DeleteFontHandle(WFontHandle* handle);

// Resolves a face name (GBK or Big5 bytes as the handle holds them) to a font file with
// Chinese coverage; false when none is installed. Results are remembered per name.
bool ResolveFontFace(const std::string& face, bool big5, std::string* file, int* index,
                     std::string* family);

// True when an installed font covers Chinese (the fonts of the program can then draw it).
bool ChineseFontAvailable();

// How the text codes given to fonts are read: GBK, or Big5 in the traditional display
// mode. The application sets it once at start; fonts flush their glyphs when it changes.
enum class WTextEncoding { Gbk, Big5 };
void SetFontTextEncoding(WTextEncoding encoding);
WTextEncoding GetFontTextEncoding();
// The Unicode character of a text code (a byte, or lead * 256 + trail); 0 when it has none.
uint32_t TextCodeToUnicode(uint32_t code, WTextEncoding encoding);

// One glyph image: coverage 0..255 per pixel, placed relative to the pen (the top-left
// corner of the character cell). Callers may rewrite the coverage (faded and outlined
// text do) through WFont::GetChar / GetWiderChar, and then call Touch.
struct WGlyph {
    // A horizontal run of non-zero coverage, found once per image for drawing.
    struct Run {
        int16_t row, x, length;
        bool opaque;  // every pixel fully covered
    };

    uint32_t code = 0;
    int left = 0, top = 0;        // image position relative to the pen
    int width = 0, height = 0;    // image size
    int advance = 0;              // the forced cell width of the character
    uint32_t tag = 0;             // what a caller made of the image (0: as rendered)
    std::vector<uint8_t> coverage;  // width * height, row by row
    uint8_t* Row(int y) { return coverage.data() + static_cast<size_t>(y) * width; }
    const uint8_t* Row(int y) const { return coverage.data() + static_cast<size_t>(y) * width; }
    // Forgets the runs after the coverage was rewritten.
    void Touch() { runsReady = false; }
    // The runs of the current image (made when missing).
    const std::vector<Run>& Runs() const;

private:
    mutable std::vector<Run> runs;
    mutable bool runsReady = false;
};

// Text codes of GBK/Big5 text: a byte of 0x80 or more leads a double-byte character when a
// byte other than the terminator follows it. Reads the character at text[i] (never past
// the terminator or n) and returns its byte length (0 at the end).
inline int NextTextCode(const char* text, size_t n, size_t i, uint32_t* code) {
    if (i >= n || text[i] == '\0') return 0;
    uint8_t lead = static_cast<uint8_t>(text[i]);
    if (lead >= 0x80 && i + 1 < n && text[i + 1] != '\0') {
        *code = (static_cast<uint32_t>(lead) << 8) | static_cast<uint8_t>(text[i + 1]);
        return 2;
    }
    *code = lead;
    return 1;
}

// A font: glyphs of one size and weight from a handle, made on demand and kept in a cache
// of a fixed number of characters. Advances are forced to the cells of the fixed-pitch
// fonts the layouts were made for: a double-byte character is as wide as twice the width
// field (the height when the width is 0), a single byte half of that.
//
// Main thread only (the glyph images are shared and rewritten in place).
class WFont {
public:
    WFont();
    virtual ~WFont();
    WFont(const WFont&) = delete;
    WFont& operator=(const WFont&) = delete;

    // 0 on success. style is kept for the callers (the program passes 0 or 8); cacheSize is
    // the number of characters kept (1024 or 100 in the program; at least 1).
    int Create(const WFontHandle* handle, int style, int cacheSize);
    // Same, from the size alone without a font file: every glyph is blank. Test fonts build
    // on this and draw their own images (RenderGlyph).
    int CreateBlank(int height, int width, bool bold, int cacheSize);
    void Destroy();
    bool IsCreated() const { return created_; }

    int GetHeight() const { return height_; }
    int GetStyle() const { return style_; }
    int GetCacheSize() const { return cacheSize_; }
    bool IsBold() const { return bold_; }
    // True when glyphs come from a real font file.
    bool HasFace() const { return face_ != nullptr; }
    // Full intensity of a coverage value.
    int GetLevel() const { return 255; }

    // Forced advance of a code (a value above 0xFF is double-byte).
    int CharAdvance(uint32_t code) const { return code > 0xFF ? dbcsAdvance_ : sbcsAdvance_; }
    int SingleAdvance() const { return sbcsAdvance_; }
    int DoubleAdvance() const { return dbcsAdvance_; }
    // Width of the first n bytes of a text (stops at the terminator).
    int TextWidth(const char* text, size_t n = static_cast<size_t>(-1)) const;

    // The cached glyph of a code, made when missing; null before Create. The pointer stays
    // valid until the glyph leaves the cache (cacheSize other characters later, 64 past the
    // glyph budget) or the font is destroyed.
    WGlyph* GetChar(uint32_t code);
    // The code's glyph slot enlarged by one pixel on every side: an image of the rendered
    // glyph's size + 2 each way, cleared, placed like the glyph (so it is drawn one pixel up
    // and left of the pen to frame it). The caller fills it; it stays in the cache.
    WGlyph* GetWiderChar(uint32_t code);
    // True when the code's glyph is in the cache.
    bool IsCached(uint32_t code) const;
    // Glyphs made since Create (cache misses), for tests and measurements.
    uint64_t GlyphsMade() const { return glyphsMade_; }
    // Differs after every Create and every change of the text encoding: pictures made from
    // glyphs of another version are stale.
    uint64_t ImagesVersion() const;

    // Draws a text in one colour (RGB565) on one line with the top-left corner at the
    // canvas position (WCanvas::SetPos), or at (x, y) of a bitmap. Returns the advance.
    int Draw(WCanvas* canvas, const char* text, uint16_t colour, int style);
    int Draw(WBitmap* bitmap, int x, int y, const char* text, uint16_t colour, int style);

    std::shared_ptr<WGlyph> SharedChar(uint32_t code);

    // The bytes the glyph images of all fonts' caches hold, and their budget (kGlyphBudget
    // unless set): a font that makes a glyph past it empties its own slots of the glyphs it
    // made longest ago (all but the last 64 made) until the fonts are back within it.
    static size_t KeptGlyphBytes();
    static constexpr size_t kGlyphBudget = size_t{4} << 20;
    static void SetGlyphBudget(size_t bytes);

protected:
    // Makes the image of a code into glyph (code, advance already set). The base renders
    // with FreeType; a font without a face leaves the image empty.
    virtual void RenderGlyph(uint32_t code, WGlyph& glyph);

private:
    // The small sizes are drawn crisp (one level per pixel, as the fixed-pitch bitmap faces
    // were); the large ones smoothed.
    bool Crisp() const { return height_ <= 18; }
    int LoadFlags() const;
    void Flush();
    void SetSize(int height, int width, bool bold);
    std::shared_ptr<WGlyph>& Slot(uint32_t code);
    // Puts a glyph into slot at (null empties it), counting its bytes.
    void SetSlot(size_t at, std::shared_ptr<WGlyph> glyph);
    void DropOldestGlyphs();

    bool created_ = false;
    int height_ = 0, style_ = 0, cacheSize_ = 0;
    int sbcsAdvance_ = 0, dbcsAdvance_ = 0;
    int baseline_ = 0;
    bool bold_ = false;
    void* face_ = nullptr;  // FT_Face
    int encodingGeneration_ = -1;
    // Code (0..0xFFFF) -> slot, -1 when absent: 256 pages of 256 codes, a page made when a
    // code of it is first cached (a font shows a few pages of the 65536 codes; dozens of
    // fonts keeping whole tables took megabytes and the start's time to fill them).
    int32_t IndexOf(uint32_t code) const {
        const std::unique_ptr<int32_t[]>& page = index_[(code >> 8) & 0xFF];
        return page ? page[code & 0xFF] : -1;
    }
    void SetIndex(uint32_t code, int32_t slot);
    std::vector<std::unique_ptr<int32_t[]>> index_;

    std::vector<std::shared_ptr<WGlyph>> slots_;  // the cache
    std::vector<size_t> slotBytes_;               // each slot's bytes as counted
    size_t nextVictim_ = 0;
    uint64_t glyphsMade_ = 0;
    uint64_t serial_ = 0;
};

// A glyph ready to draw: a character of a font in one colour. The image is shared with the
// font's cache; DrawFunc walks its rows as coverage spans (style 3 scales them by the user
// value as alpha).
class WChar : public WObject {
public:
    WChar() = default;
    ~WChar() override;
    // 0 on success; a null or empty font gives a non-zero result and an empty glyph.
    int Create(WFont* font, uint32_t code, uint16_t colour);
    void Destroy();
    int GetWidth() const { return advance_; }
    uint32_t GetCode() const { return code_; }
    uint16_t GetColour() const { return colour_; }
    const WGlyph* Glyph() const { return glyph_.get(); }

    bool IsValid() const override { return glyph_ != nullptr; }
    int GetW() const override { return glyph_ ? glyph_->width : 0; }
    int GetH() const override { return glyph_ ? glyph_->height : 0; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override;
    void SetUserData(uint32_t value) override { userData_ = value; }

private:
    std::shared_ptr<WGlyph> glyph_;
    uint32_t code_ = 0;
    uint16_t colour_ = 0;
    int advance_ = 0;
};
