#pragma once
#include <cstdint>

class Bag;

// One of the 40 shortcut slots (key numbers 1..40).
struct ShortcutSlot {
    int32_t kind = 0;  // 2: a life skill
    char itemName[30] = {};
    int32_t picture = 0;
    int32_t count = 0;
    int32_t itemType = 0;
    int32_t skillId = 0;
    int32_t position = 0;  // skill: row * 100 + place + 1 (basic: index + 1); item: bag slot
    uint32_t lastUse = 0;

    bool Empty() const { return picture == 0 && skillId == 0; }
    bool HoldsItem() const { return picture != 0; }
};

// The 40 shortcut slots, kept in step with the server: every change the client makes sends
// a "key" line (key number = slot + 1).
class ShortcutSlots {
public:
    static constexpr int kSlots = 40;

    ShortcutSlot* At(int slot) { return slot >= 0 && slot < kSlots ? &slots_[slot] : nullptr; }
    const ShortcutSlot* At(int slot) const { return slot >= 0 && slot < kSlots ? &slots_[slot] : nullptr; }
    // Every slot emptied, nothing sent.
    void ClearAll();
    // Empties a slot (0..39, others: nothing), with "key N 0" when send is set.
    void Clear(int slot, bool send);
    // A slot dragged onto another: a move or an exchange, each side told to the server.
    void Swap(int a, int b);
    // Two bag slots were exchanged: item slots follow their items.
    void RemapItems(int bagSlotA, int bagSlotB);
    // The server's binding of an item name: other slots of the page with that name empty
    // (each told to the server), then the slot takes the first bag stack of the name.
    void BindItem(int slot, const char* name, const Bag* bag, int page);
    // The first of slots 0..15 bound to a skill id, or -1.
    int FirstBoundTo(int32_t skillId) const;
    // Slots 0..15 that point into a profession row: emptied (row removed) or moved up.
    void ForgetRow(int row);
    void RowMovedUp(int fromRow);

private:
    void SendSlot(int slot) const;
    ShortcutSlot slots_[kSlots];
};
