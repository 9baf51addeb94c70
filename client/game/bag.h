#pragma once
#include <cstdint>

// The inventory: 96 bag slots (0..95) and 9 equipment slots (96..104). A slot is filled
// while its item id is not 0.
struct BagSlot {
    int32_t itemId = 0;
    int32_t count = 0;
    char nameRecord[32] = {};  // 28 bytes of text, a 16-bit value and a byte
    uint8_t type = 0;
    int32_t pictureId = 0;
    uint8_t equipPosition = 0;  // 1..9: the equipment slot 95 + position it goes to; 0 none
    char description[500] = {};
};

class Bag {
public:
    static constexpr int kSlots = 105;
    static constexpr int kBagSlots = 96;

    // Every slot empty, the page flags 0.
    void Clear();
    bool HasItem(int slot) const { return slot >= 0 && slot < kSlots && slots[slot].itemId > 0; }
    // The type byte, -1 for an empty slot or one outside the bag.
    int GetItemType(int slot) const { return HasItem(slot) ? slots[slot].type : -1; }
    // The description of a slot, null outside the bag.
    const char* GetItemDescription(int slot) const {
        return slot >= 0 && slot < kSlots ? slots[slot].description : nullptr;
    }
    // Filled slots.
    int Count() const;

    BagSlot slots[kSlots];
    int32_t pageFlags = 0;
};
