#pragma once
#include <cstdint>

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
