#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "engine/wfont.h"

// The key of a cached font: the CreateFontA request and the engine font style.
struct FontDesc {
    int32_t height = 18;
    int32_t width = 0;
    int32_t weight = 0;
    int32_t style = 0;  // engine font style (WFont::Create)
    uint32_t italic = 0;
    uint32_t underline = 0;
    uint32_t strikeOut = 0;
    uint32_t charSet = 1;  // DEFAULT_CHARSET
    int32_t escapement = 0;
    int32_t orientation = 0;
    char face[32] = "宋体";  // zero-terminated GBK (Big5 bytes for the traditional faces)

    // Sets the face, cut to 31 bytes (null: the default face).
    void SetFace(const char* name);
    // -1, 0 or 1, field by field: height, width, weight, style, face, character set,
    // escapement, orientation, italic, underline, strike-out.
    int Compare(const FontDesc& other) const;
    bool operator==(const FontDesc& other) const { return Compare(other) == 0; }
};

// Makes a font handle and an engine font from it. On success a previous handle in *handle
// is deleted and replaced, *font is a new font (the caller owns both) and the result is
// true. When the handle cannot be made nothing changes; when the font cannot be made from
// it the new handle is deleted and *handle cleared.
bool CreateCachedFont(WFont** font, WFontHandle** handle, int height, int width, int weight, int style,
                      int cacheSize, const char* face, uint32_t charSet, int escapement, int orientation,
                      uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t outPrecision,
                      uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily);

// The description of the toolkit's plain fonts: `height` pixels of "宋体" at the weight
// (MingLiU, in Big5, for the traditional display), everything else as FontDesc has it.
FontDesc PlainFontDesc(int height, int weight, bool traditional);

struct FontHandleDeleter {
    void operator()(WFontHandle* handle) const { DeleteFontHandle(handle); }
};
using FontHandlePtr = std::unique_ptr<WFontHandle, FontHandleDeleter>;

// A font one widget keeps for itself, made from a description the way the cache makes its
// fonts (PROOF_QUALITY) and released with the holder.
class OwnedFont {
public:
    OwnedFont() = default;
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;

    // Makes the font in place of the held one; false, holding nothing, when the handle or
    // the font cannot be made.
    bool Make(const FontDesc& desc, int cacheSize = 1024);
    // Make, but a font that cannot be made becomes a blank one of the description's height.
    void MakeOrBlank(const FontDesc& desc, int cacheSize = 1024);
    void Reset();
    WFont* Get() const { return font_.get(); }

private:
    FontHandlePtr handle_;
    std::unique_ptr<WFont> font_;
};

// Every distinct font of the toolkit, made once and kept until the cache goes; a font it
// hands out stays valid as long as the cache lives. Main thread only.
class FontCache {
public:
    static constexpr int kGrowth = 40;

    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for the key, made on first use; null when it cannot be made (a later call
    // tries again).
    WFont* Get(const FontDesc& desc);
    // Index of the entry with an equal key, or -1.
    int IndexOf(const FontDesc& desc) const;
    // Makes the font and appends it; false when it cannot be made (nothing kept).
    bool Add(const FontDesc& desc);

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }

private:
    struct Entry {
        FontDesc key;
        FontHandlePtr handle;
        std::unique_ptr<WFont> font;
    };
    bool Grow();

    std::vector<Entry> entries_;  // the first count_ are made
    int count_ = 0;
    int capacity_ = 0;
};

