/*
 * Tints RGB565 entries by widening each channel to 8 bits, scaling it in 64ths and packing it
 * again without its low bits.
 */
#include "core/palette.h"

namespace {
uint32_t Scale(uint32_t channel8, uint32_t factor) {
    // 248 with factor 96 gives 372, clamped to 255.
    uint32_t scaled = channel8 * factor / 64;
    return scaled > 255 ? 255 : scaled;
}
}  // namespace

void TintPalette(uint16_t* palette, uint32_t factor) {
    if (palette == nullptr) return;
    const uint32_t fr = (factor >> 16) & 0xFF;
    const uint32_t fg = (factor >> 8) & 0xFF;
    const uint32_t fb = factor & 0xFF;
    for (int i = 0; i < kPaletteEntries; ++i) {
        uint32_t pixel = palette[i];
        // Full red 31 becomes 248.
        uint32_t r = Scale(((pixel >> 11) & 0x1F) << 3, fr);
        uint32_t g = Scale(((pixel >> 5) & 0x3F) << 2, fg);
        uint32_t b = Scale((pixel & 0x1F) << 3, fb);
        palette[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}
