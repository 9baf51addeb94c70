/*
 * Turns font descriptions into a system font handle plus the engine font built on it. The shared
 * cache and the single-widget holder both go through MakeFont, which calls CreateCachedFont and
 * puts the two results under owning pointers. The cache searches its entries in order and makes a
 * font only when no key matches.
 */
#include "ui/fontcache.h"

#include <cstring>
#include <new>

FontCache SharedFontCache;

namespace {

template <typename T>
int Order(T a, T b) {
    // Compares rather than subtracts, so extreme or unsigned values cannot overflow or wrap into
    // the wrong sign.
    return a < b ? -1 : a > b ? 1 : 0;
}

// MingLiU in Big5.
const char kFontCacheBig5Face[] = "\xB2\xD3\xA9\xFA\xC5\xE9";

// The handle and the font of a description (OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
// PROOF_QUALITY, DEFAULT_PITCH); false, with both left empty, when either cannot be made.
bool MakeFont(const FontDesc& desc, int cacheSize, FontHandlePtr& handle, std::unique_ptr<WFont>& font) {
    // Both outputs are emptied first, so a failed attempt also loses the font held before.
    handle.reset();
    font.reset();
    // The face may fill its 32 bytes without a terminator.
    char face[sizeof desc.face + 1] = {};
    // The buffer is one byte longer than the face and zeroed, so even a full 32-byte face ends in
    // a terminator.
    std::memcpy(face, desc.face, sizeof desc.face);
    WFont* made = nullptr;
    WFontHandle* madeHandle = nullptr;
    if (!CreateCachedFont(&made, &madeHandle, desc.height, desc.width, desc.weight, desc.style, cacheSize, face,
                          desc.charSet, desc.escapement, desc.orientation, desc.italic, desc.underline,
                          desc.strikeOut, 0, 0, 2, 0)) {
        DeleteFontHandle(madeHandle);
        return false;
    }
    handle.reset(madeHandle);
    font.reset(made);
    return true;
}

}  // namespace

FontDesc PlainFontDesc(int height, int weight, bool traditional) {
    FontDesc desc;
    desc.height = height;
    desc.weight = weight;
    desc.SetFace(traditional ? kFontCacheBig5Face : nullptr);
    return desc;
}

bool OwnedFont::Make(const FontDesc& desc, int cacheSize) { return MakeFont(desc, cacheSize, handle_, font_); }

void OwnedFont::MakeOrBlank(const FontDesc& desc, int cacheSize) {
    if (Make(desc, cacheSize)) return;
    // The handle stays empty here; only the blank engine font is held, so Get still returns a
    // font.
    font_ = std::make_unique<WFont>();
    font_->CreateBlank(desc.height, 0, false, cacheSize);
}

void OwnedFont::Reset() {
    // The font goes before the handle it was made from; the member order gives the same sequence
    // on destruction.
    font_.reset();
    handle_.reset();
}

void FontDesc::SetFace(const char* name) {
    std::memset(face, 0, sizeof face);
    std::strncpy(face, name != nullptr ? name : "宋体", sizeof face - 1);
}

// The first differing field decides, so heights 12 and 18 give -1 whatever the weights are. A
// field added to the description must be compared here too, or two different fonts would share one
// cache entry.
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
    // The old handle is deleted only once its replacement exists. If the engine font then fails,
    // the old handle is already gone while *font is untouched. On success *font is overwritten
    // without being freed, so the caller releases any earlier font.
    DeleteFontHandle(*handle);
    *handle = made;
    auto f = std::make_unique<WFont>();
    if (f->Create(made, style, cacheSize) != 0) {
        DeleteFontHandle(made);
        *handle = nullptr;
        return false;
    }
    *font = f.release();
    return true;
}

bool FontCache::Grow() {
    try {
        entries_.resize(static_cast<size_t>(capacity_) + kGrowth);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Raised only after the resize succeeded, so it matches the vector's size: 0, 40, 80. Resizing
    // moves the entries but not the fonts they point to, so pointers already handed out stay
    // valid.
    capacity_ += kGrowth;
    return true;
}

int FontCache::IndexOf(const FontDesc& desc) const {
    // Stops at count_ because the spare entries hold default keys, which would match a default
    // description and yield no font.
    for (int i = 0; i < count_; ++i)
        if (entries_[i].key.Compare(desc) == 0) return i;
    return -1;
}

WFont* FontCache::Get(const FontDesc& desc) {
    int i = IndexOf(desc);
    if (i >= 0) return entries_[i].font.get();
    if (!Add(desc)) return nullptr;
    return entries_[count_ - 1].font.get();
}

// Does not look for an equal key; Get does that first. The key and the count are set only after
// the font is made, so a failure leaves the slot free for the next try.
bool FontCache::Add(const FontDesc& desc) {
    if (count_ >= capacity_ && !Grow()) return false;
    Entry& e = entries_[count_];
    if (!MakeFont(desc, 1024, e.handle, e.font)) return false;
    e.key = desc;
    ++count_;
    return true;
}
