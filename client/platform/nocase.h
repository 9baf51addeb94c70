#pragma once
#include <string_view>

// Case-blind comparison for GBK names: ASCII letters fold, but the second byte of a
// double-byte character is compared exactly (0x41..0x7A are valid trail bytes, so
// folding them would make two different characters equal).
inline bool EqualsNoCaseGbk(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    bool trail = false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (trail) {
            if (x != y) return false;
            trail = false;
            continue;
        }
        if (x >= 0x81 && x <= 0xFE) {
            if (x != y) return false;
            trail = true;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
