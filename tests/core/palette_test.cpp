/*
 * Tints a palette of RGB565 entries in place and compares the result with values worked out by
 * hand. Sample rebuilds the same entries for each run, since TintPalette overwrites them. Three
 * fixed slots (white, black and a mid grey) carry the checks of scaling.
 */
#include "core/palette.h"

#include <gtest/gtest.h>

#include <array>

namespace {
std::array<uint16_t, kPaletteEntries> Sample() {
    std::array<uint16_t, kPaletteEntries> palette{};
    for (int i = 0; i < kPaletteEntries; ++i) palette[i] = static_cast<uint16_t>(i * 257 + i * 31);
    palette[0] = 0xFFFF;
    palette[1] = 0x0000;
    palette[2] = 0x8410;  // r 16, g 32, b 16
    return palette;
}
}  // namespace

TEST(TintPalette, SixtyFourIsUnity) {
    auto palette = Sample();
    const auto original = palette;
    TintPalette(palette.data(), 0x404040);
    EXPECT_EQ(palette, original);
}

TEST(TintPalette, ScalesEachChannelAndClamps) {
    struct Case {
        uint32_t factor;
        uint16_t white;  // result for 0xFFFF
        uint16_t mid;    // result for 0x8410
    } cases[] = {
        {0x000000, 0x0000, 0x0000},
        {0x202020, 0x7BEF, 0x4208},  // half
        {0x808080, 0xFFFF, 0xFFFF},  // double: 128 + 128 clamps at 255
        {0x400000, 0xF800, 0x8000},  // red only
        {0x004000, 0x07E0, 0x0400},  // green only
        {0x000040, 0x001F, 0x0010},  // blue only
    };
    // A factor byte of 64 means 1.0: under 0x20 the mid red 16 widens to 128, halves to 64 and
    // narrows to 8.
    for (const Case& c : cases) {
        auto palette = Sample();
        TintPalette(palette.data(), c.factor);
        EXPECT_EQ(palette[0], c.white) << std::hex << c.factor;
        EXPECT_EQ(palette[1], 0) << std::hex << c.factor;
        EXPECT_EQ(palette[2], c.mid) << std::hex << c.factor;
    }
    TintPalette(nullptr, 0x404040);
}
