#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A tutorial tip record: 16-bit id, 20 title bytes (blank-padded), the text and its zero.
inline std::vector<uint8_t> Tip(int16_t id, const std::string& title, const std::string& text) {
    std::vector<uint8_t> r = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>((id >> 8) & 0xFF)};
    std::string t = title;
    t.resize(20, ' ');
    r.insert(r.end(), t.begin(), t.end());
    r.insert(r.end(), text.begin(), text.end());
    r.push_back(0);
    return r;
}
