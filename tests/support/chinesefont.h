#pragma once
#include <cstdlib>

// Tests that read the strokes of Chinese glyphs need a face with Chinese coverage. Where the
// test script ran the setup, which installs one (fonts-wqy-zenhei), it sets
// ZV_REQUIRE_CHINESE_FONT and such a test fails without the face instead of being skipped.
inline bool ChineseFontRequired() {
    const char* v = std::getenv("ZV_REQUIRE_CHINESE_FONT");
    return v != nullptr && v[0] != '\0' && v[0] != '0';
}

inline constexpr const char kChineseFontMissing[] =
    "no font with Chinese coverage is installed, though scripts/setup.sh installs fonts-wqy-zenhei: "
    "run it, or check that fontconfig lists the face (fc-list :lang=zh)";
