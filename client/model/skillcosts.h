#pragma once
#include <cstddef>
#include <cstdint>

// The skill cost table of the game screen: experience and money for raising a skill from
// each level 0..150 to the next, as the game's "menu/main/cashexp.biao" gives them.
struct SkillCostTable {
    static constexpr int kRows = 151;
    struct Row {
        int32_t experience = 0;
        int32_t money = 0;
    };

    // Lines "%d,%d" (experience, money) end at CR, LF or the byte 0xFF and are at most
    // 1000 bytes; a line that does not give both numbers uses no row; lines past the
    // 151st are dropped. Returns the rows filled.
    int Parse(const uint8_t* data, size_t size);

    Row rows[kRows];
    int filled = 0;
};
