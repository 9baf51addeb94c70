#pragma once
#include <cstdint>

constexpr int kPaletteEntries = 256;

// Tints a palette of 256 RGB565 entries in place: each channel is multiplied by the
// matching byte of factor (0x00RRGGBB, 64 = unchanged) and clamped to 255 before it is
// packed again.
void TintPalette(uint16_t* palette, uint32_t factor);
