#pragma once
#include <cstdint>

// A character of the selection as the server's slot records carry it (message 73 sub-types
// 11 and 9); the dispatcher reads the record, the selection screen shows it.
struct CharacterSlot {
    int slot = 0;  // 1 .. 6
    int32_t id = 0;
    int32_t level = 0;
    int32_t model = 0;
    // The record's zero-padded fields of 12 and 6 bytes, terminated.
    char name[13] = {};
    char occupation[7] = {};
    // Only the full layout (sub-type 11) carries the figure's look.
    bool hasLook = false;
    uint16_t colours[7] = {};  // RGB565, in record order
    int16_t looks[4] = {};
    uint8_t actionBase = 0;
    uint8_t actionValue = 0;
};
