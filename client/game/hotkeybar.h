#pragma once
#include <cstdint>

// The 20 hotkey slots bound to the server's key numbers 41..60: each holds an item (by
// name) or a skill (by id), or nothing.
class HotkeyBar {
public:
    static constexpr int kSlots = 20;
    static constexpr int kFirstKey = 41;
    enum Kind : uint8_t { kEmpty = 0, kItem = 1, kSkill = 2 };
    struct Slot {
        uint8_t kind = kEmpty;
        char itemName[32] = {};
        int32_t skillId = 0;
        int32_t count = 0;
    };

    // Every slot empty.
    void Reset();
    int Bound() const;

    Slot slots[kSlots];
};
