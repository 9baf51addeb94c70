#include "ui/fontcache.h"

#include <cstring>
#include <new>

FontCache SharedFontCache;

namespace {

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

void FontDesc::SetFace(const char* name) {
    std::memset(face, 0, sizeof face);
    std::strncpy(face, name != nullptr ? name : "宋体", sizeof face - 1);
}

int FontDesc::Compare(const FontDesc& o) const {
    if (int c = Order(height, o.height)) return c;
    if (int c = Order(width, o.width)) return c;
    if (int c = Order(weight, o.weight)) return c;
    if (int c = Order(style, o.style)) return c;
    // Byte-wise, bounded: a face filled to the last byte compares without a terminator.
    int f = std::strncmp(face, o.face, sizeof face);
    if (f != 0) return f < 0 ? -1 : 1;
    if (int c = Order(charSet, o.charSet)) return c;
    if (int c = Order(escapement, o.escapement)) return c;
    if (int c = Order(orientation, o.orientation)) return c;
    if (int c = Order(italic, o.italic)) return c;
    if (int c = Order(underline, o.underline)) return c;
    return Order(strikeOut, o.strikeOut);
}

bool CreateCachedFont(WFont** font, WFontHandle** handle, int height, int width, int weight, int style,
                      int cacheSize, const char* face, uint32_t charSet, int escapement, int orientation,
                      uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t outPrecision,
                      uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily) {
    if (font == nullptr || handle == nullptr) return false;
    WFontHandle* made = CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face);
    if (made == nullptr) return false;
    DeleteFontHandle(*handle);
    *handle = made;
    auto* f = new WFont;
    if (f->Create(made, style, cacheSize) != 0) {
        delete f;
        DeleteFontHandle(made);
        *handle = nullptr;
        return false;
    }
    *font = f;
    return true;
}

FontCache::~FontCache() {
    for (int i = 0; i < capacity_; ++i) {
        delete fonts_[i];
        DeleteFontHandle(handles_[i]);
        delete keys_[i];
    }
}

bool FontCache::Grow() {
    try {
        size_t n = static_cast<size_t>(capacity_) + kGrowth;
        keys_.resize(n, nullptr);
        fonts_.resize(n, nullptr);
        handles_.resize(n, nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity_ += kGrowth;
    return true;
}

int FontCache::IndexOf(const FontDesc& desc) const {
    for (int i = 0; i < count_; ++i)
        if (keys_[i]->Compare(desc) == 0) return i;
    return -1;
}

WFont* FontCache::Get(const FontDesc& desc) {
    int i = IndexOf(desc);
    if (i >= 0) return fonts_[i];
    if (!Add(desc)) return nullptr;
    return fonts_[count_ - 1];
}

bool FontCache::Add(const FontDesc& desc) {
    if (count_ >= capacity_ && !Grow()) return false;
    // Whatever a failed attempt left in the next entry goes first.
    delete fonts_[count_];
    fonts_[count_] = nullptr;
    char face[sizeof desc.face + 1] = {};
    std::memcpy(face, desc.face, sizeof desc.face);
    // OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH.
    CreateCachedFont(&fonts_[count_], &handles_[count_], desc.height, desc.width, desc.weight, desc.style, 1024,
                     face, desc.charSet, desc.escapement, desc.orientation, desc.italic, desc.underline,
                     desc.strikeOut, 0, 0, 2, 0);
    if (fonts_[count_] == nullptr || handles_[count_] == nullptr) return false;
    keys_[count_] = new FontDesc(desc);
    ++count_;
    return true;
}
