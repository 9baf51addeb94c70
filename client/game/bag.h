#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/itemrecord.h"

class HotkeyBar;
class SkillBook;
class TcbImage;

// One slot of the inventory.
struct BagSlot {
    int32_t itemId = 0;           // filled while above 0
    char name[32] = {};           // at most 31 bytes (Big5 in the traditional display)
    int8_t type = 0;              // one cooldown per type; below 10: consumables totalled by name
    char description[500] = {};   // "" not asked, "X" and a time asked, else the text
    int32_t count = 0;
    int32_t pictureId = 0;
    int8_t quality = 0;           // 1..9: the name's colour
    int32_t requiredLevel = 0;
    int32_t cooldownSeconds = 0;  // 0: none
    uint32_t cooldownStart = 0;   // timeGetTime
    int32_t flags = 0;            // bit 0: on sale in the own stall
};

// The client's copy of what the own character carries: 96 bag slots (0..95, four pages
// of 24) and 9 equipment slots (96..104). The server's messages change it; it sends
// nothing itself. Stack totals go to the hotkey bar and the skill window's shortcut slots.
class Bag {
public:
    // Four pages of six columns by four rows, then the equipment.
    static constexpr int kColumns = 6, kRows = 4, kPages = 4;
    static constexpr int kPageSlots = kColumns * kRows;
    static constexpr int kBagSlots = kPages * kPageSlots;
    static constexpr int kEquipSlots = 9;
    static constexpr int kFirstEquipPosition = kBagSlots;
    static constexpr int kSlots = kBagSlots + kEquipSlots;
    // The step from one cell to the next where a window shows a whole page.
    static constexpr int kCellPitch = 38;

    static constexpr bool IsEquipPosition(int position) {
        return position >= kFirstEquipPosition && position < kSlots;
    }
    // The equipment number (1..9) the lines name for an equipment position, and back.
    static constexpr int EquipNumberOf(int position) { return position - (kFirstEquipPosition - 1); }
    static constexpr int EquipPositionOf(int number) { return number + (kFirstEquipPosition - 1); }
    // The server numbers a bag position 1..96 and an equipment position 101..109.
    static constexpr int kFirstEquipServerSlot = 101;
    static constexpr int ServerSlotOf(int position) {
        return IsEquipPosition(position) ? kFirstEquipServerSlot - 1 + EquipNumberOf(position) : position + 1;
    }

    Bag() { Clear(); }
    Bag(const Bag&) = delete;
    Bag& operator=(const Bag&) = delete;

    // The hotkey bar that shows the bag's stack totals (the game screen's).
    void AttachHotkeyBar(HotkeyBar* bar) { hotkeys_ = bar; }
    // The skills whose shortcut slots follow the stacks.
    void AttachSkills(SkillBook* skills) { skills_ = skills; }

    // Every slot empty, no carried or count-request slot, the page flags 0.
    void Clear();
    // The position of a server slot number (1..96 bag, 101..109 equipment), -1 for others.
    static int IndexOfServerSlot(int number);

    // Message 43: server slot 0 is the bag slot already holding the id (none: ignored).
    void SetItem(int32_t itemId, int serverSlot, const ItemRecord& record);
    // Message 45.
    void ItemUsedUp(int32_t itemId);
    // Message 48: every slot of the type; type 0: equipment slot 1..9 alone.
    void StartCooldown(int type, int equipSlot, int32_t seconds);
    // Message 92 (server slot numbers).
    void Swap(int serverSlotA, int serverSlotB);
    // Message 78.
    void SetCountById(int32_t itemId, int32_t count);
    // Attribute 6: every slot holding the id takes the name (GBK, at most size bytes,
    // shown as SetItem shows it).
    void RenameItem(int32_t itemId, const char* name, size_t size);
    // Message 49: the first slot with the id takes the text; false when none holds it.
    bool SetDescriptionById(int32_t itemId, const char* text);
    // Once a frame (the game screen's step): cooldowns that have run their length end.
    void ExpireCooldowns(uint32_t now);
    void ExpireCooldowns();
    // The cooldown the item window and the hotkey bar show: a running one, or one that
    // ended at this frame's step, which they show through its last frame; the shortcut bar
    // reads HasCooldown. False when neither.
    bool ShownCooldown(int slot, int32_t* seconds, uint32_t* start) const;
    // Value 0 marks a slot on sale in the stall, 1 clears the mark; others do nothing.
    void SetSlotLocked(int slot, int value);
    // A swap's recount of one slot over the first page.
    void RefreshShortcutCount(int slot);

    bool HasItem(int slot) const { return Valid(slot) && slots[slot].itemId > 0; }
    int32_t GetItemId(int slot) const { return Valid(slot) ? slots[slot].itemId : -1; }
    int32_t GetItemCount(int slot) const { return Valid(slot) ? slots[slot].count : 0; }
    const char* GetItemName(int slot) const { return Valid(slot) ? slots[slot].name : nullptr; }
    int GetItemType(int slot) const { return Valid(slot) ? slots[slot].type : -1; }
    int32_t GetItemPicture(int slot) const { return Valid(slot) ? slots[slot].pictureId : -1; }
    const char* GetItemDescription(int slot) const { return Valid(slot) ? slots[slot].description : nullptr; }
    int GetItemQuality(int slot) const { return Valid(slot) ? slots[slot].quality : -1; }
    int32_t GetRequiredLevel(int slot) const { return Valid(slot) ? slots[slot].requiredLevel : 0; }
    bool IsOnSale(int slot) const { return Valid(slot) && slots[slot].flags != 0; }
    bool HasCooldown(int slot) const { return Valid(slot) && slots[slot].cooldownSeconds != 0; }
    int32_t GetCooldownSeconds(int slot) const { return Valid(slot) ? slots[slot].cooldownSeconds : 0; }
    uint32_t GetCooldownStart(int slot) const { return Valid(slot) ? slots[slot].cooldownStart : 0; }
    uint32_t GetQualityColour(int slot) const;
    TcbImage* GetItemIcon(int slot) const;

    // 0 when the slot's count is below 1; else the counts of the first page's items of
    // its name (a stack of 0 counts 1).
    int32_t GetStackTotal(int slot) const;
    // The same over all 96 bag slots for a name.
    int32_t TotalCountByName(const char* name) const;
    // The first bag slot (0..95) holding the id, or a name; -1 for none.
    int FindItem(int32_t itemId) const;
    int FindByName(const char* name) const;
    // Filled slots.
    int Count() const;

    BagSlot slots[kSlots];
    int32_t carriedSlot = -1;       // the item held on the cursor
    int32_t countRequestSlot = -1;  // the item the count dialog asks about
    int32_t pageFlags = 0;          // four base-100 digits: page n usable

private:
    static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
    // Sum of the counts of the bag items (ids above 0) of a name in slots [0, end), but skip.
    int32_t SumByName(const char* name, int end, int skip) const;
    void UpdateHotkeys(const char* name, int32_t total);

    HotkeyBar* hotkeys_ = nullptr;
    SkillBook* skills_ = nullptr;
    // The cooldowns the last ExpireCooldowns ended.
    struct EndedCooldown {
        int slot;
        int32_t seconds;
        uint32_t start;
    };
    std::vector<EndedCooldown> ended_;
};
