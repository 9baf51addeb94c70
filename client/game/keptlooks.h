#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"

// What a kept HUD group's key takes of the pictures and texts it draws: a picture by its
// address and its making (a picture loaded anew at the same place is another), a text by
// its place, bytes and colour and its font by the version of its glyphs.
inline KeptKey& AddSprite(KeptKey& key, const WSprite* sprite) {
    return key.Add(sprite).Add(sprite != nullptr ? sprite->Made() : 0);
}

inline KeptKey& AddImage(KeptKey& key, const TcbImage* image) {
    const bool shown = image != nullptr && image->IsLoaded();
    return AddSprite(key, shown ? &image->sprite : nullptr);
}

inline KeptKey& AddFont(KeptKey& key, const WFont* font) {
    return key.Add(font).Add(font != nullptr ? font->ImagesVersion() : 0);
}

inline KeptKey& AddText(KeptKey& key, int x, int y, const char* text, uint32_t colour) {
    return key.Add(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y)).AddText(text).Add(colour);
}

// A kept group's key as its draws are named in it, and the rectangle they reach (from the
// one it starts with, empty by default).
struct KeptLook {
    KeptKey key;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    KeptLook() = default;
    KeptLook(int x, int y, int w, int h) : x0(x), y0(y), x1(x + w), y1(y + h) {}
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Reach(int x, int y, int w, int h) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + w), y1 = std::max(y1, y + h);
    }
    void Image(const TcbImage* image, int x, int y) {
        AddImage(key, image).Add(x).Add(y);
        if (image != nullptr && image->IsLoaded()) Reach(x, y, image->width, image->height);
    }
    void Sprite(const WSprite* sprite, int x, int y) {
        AddSprite(key, sprite).Add(x).Add(y);
        if (sprite != nullptr) Reach(x, y, sprite->GetW(), sprite->GetH());
    }
    // One line of text and its shadow, lineHeight high, as wide as its font measures it.
    void Text(const WFont* font, int x, int y, const char* text, uint32_t colour, int lineHeight) {
        AddText(AddFont(key, font), x, y, text, colour);
        // No font: a full glyph a byte.
        const int width = font != nullptr ? font->TextWidth(text) : lineHeight * static_cast<int>(std::strlen(text));
        Reach(x, y, width + 2, lineHeight + 2);
    }
};
