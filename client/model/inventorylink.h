#pragma once
#include <cstddef>
#include <cstdint>

#include "core/textconv.h"

class RecordReader;

// The item part of message 43 (from byte 7): little-endian, unaligned.
struct ItemRecord {
    static constexpr size_t kSize = 41;  // 10 fixed bytes and at most 31 of name
    uint32_t pictureId = 0;
    int16_t count = 0;
    int8_t type = 0;
    int8_t quality = 0;
    uint8_t requiredLevel = 0;
    int8_t unused = 0;
    char name[32] = {};  // GBK, at most 31 bytes, never half a character

    // The record at offset of a server record; the name ends at its zero byte, at 31 bytes
    // or at the record's end.
    static ItemRecord Read(const RecordReader& r, size_t offset);
};

// What the text, description and inventory messages change above the network library:
// the bag, the hotkey bar, the shortcut slots and the skill descriptions (the game
// library). Texts arrive display-converted.
class InventoryLink {
public:
    virtual ~InventoryLink() = default;
    // Message 43: an item placed or changed (server slot 0: the slot holding the id).
    virtual void SetBagItem(int32_t itemId, int serverSlot, const ItemRecord& record) = 0;
    // Message 45.
    virtual void BagItemUsedUp(int32_t itemId) = 0;
    // Message 48: a type's cooldown (type 0: equipment slot 1..9 alone).
    virtual void StartItemCooldown(int type, int equipSlot, int32_t seconds) = 0;
    // Message 92: two server slot numbers.
    virtual void SwapBagSlots(int serverSlotA, int serverSlotB) = 0;
    // Message 78: the item with that id takes the count.
    virtual void SetBagItemCount(int32_t itemId, int32_t count) = 0;
    // Message 49: the bag item with that id takes the description (at most 499 bytes);
    // false when no bag item has the id.
    virtual bool SetItemDescription(int32_t itemId, const char* text) = 0;
    // Message 75: key 1..40 a shortcut slot, 41..60 a hotkey slot, 100 the server's number.
    virtual void ApplyHotkeyBinding(int key, const char* text) = 0;
    // Messages 53 and 55: a skill's and a skill level's description.
    virtual void SetSkillDescription(int32_t skillId, const char* text) = 0;
    virtual void SetSkillLevelDescription(int32_t levelId, const char* text) = 0;
};

// Connected at start-up next to ConnectNet; using it before stops the program.
void ConnectInventory(InventoryLink& inventory);
InventoryLink& NetInventory();
