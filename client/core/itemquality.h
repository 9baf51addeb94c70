#pragma once
#include <cstdint>

// The colour of an item's name by its quality: 1 cyan, 2 yellow, 3 pink, 4 green, then the
// five rare tiers 5..9. Where a name is drawn decides how many tiers it shows and the colour
// of any other quality.
inline constexpr uint32_t kQualityColours[10] = {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0xF076FC, 0x00FF00,
                                                0x9B170A, 0xE8240F, 0xFF59FF, 0xEFD522, 0xFC6805};
inline constexpr uint32_t kPlainItemColour = 0xFFFFFF;

// Qualities 1..tiers in their colour, any other in otherwise.
constexpr uint32_t QualityColour(int quality, int tiers, uint32_t otherwise) {
    return quality >= 1 && quality <= tiers && quality <= 9 ? kQualityColours[quality] : otherwise;
}
// The bag's and the look window's names: all nine tiers, anything else white.
constexpr uint32_t ItemQualityColour(int quality) { return QualityColour(quality, 9, kPlainItemColour); }
// The names listed by the stall, pawn, lottery and metal windows: the first four tiers,
// anything else white.
constexpr uint32_t ListedQualityColour(int quality) { return QualityColour(quality, 4, kPlainItemColour); }
// An item lying on the ground: quality 0 white, the first four tiers, anything else yellow.
constexpr uint32_t GroundItemQualityColour(int quality) {
    return quality == 0 ? kPlainItemColour : QualityColour(quality, 4, 0xFFFF00);
}
