#pragma once
#include <cstdint>
#include <vector>

// Sprite data from rows of operation bytes (each row's terminating zero is added): the
// engine's masked-sprite format, built for test fixtures.
inline std::vector<uint8_t> MakeSprite(int w, const std::vector<std::vector<uint8_t>>& rows, int x = 0, int y = 0) {
    std::vector<uint8_t> d(16 + 4 * rows.size());
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) d[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    put(0, static_cast<uint32_t>(x));
    put(4, static_cast<uint32_t>(y));
    put(8, static_cast<uint32_t>(w));
    put(12, static_cast<uint32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        put(16 + 4 * r, static_cast<uint32_t>(d.size()));
        d.insert(d.end(), rows[r].begin(), rows[r].end());
        d.push_back(0);
    }
    return d;
}
