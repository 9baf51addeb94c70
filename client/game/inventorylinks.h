#pragma once
#include "model/inventorylink.h"

// The binding of a key number to a text (message 75, and the windows that drag onto a
// shortcut): 1..40 the skill window's shortcut slots, 41..60 the hotkey bar (a text that
// begins with a digit is a skill id, else an item name), 100 the server's number.
// The game screen's bar (none: keys above 40 do nothing), or a given one.
void ApplyHotkeyBinding(int key, const char* text);
class HotkeyBar;
void ApplyHotkeyBinding(HotkeyBar* bar, int key, const char* text);

// The game screen's side of the inventory messages: the bag and the hotkey bar of
// g_WinGame, the shortcut slots and skill texts through the skill window's link. Without
// a game screen the calls do nothing.
class GameInventoryLinks : public InventoryLink {
public:
    void SetBagItem(int32_t itemId, int serverSlot, const ItemRecord& record) override;
    void BagItemUsedUp(int32_t itemId) override;
    void StartItemCooldown(int type, int equipSlot, int32_t seconds) override;
    void SwapBagSlots(int serverSlotA, int serverSlotB) override;
    void SetBagItemCount(int32_t itemId, int32_t count) override;
    bool SetItemDescription(int32_t itemId, const char* text) override;
    void ApplyHotkeyBinding(int key, const char* text) override;
    void SetSkillDescription(int32_t skillId, const char* text) override;
    void SetSkillLevelDescription(int32_t levelId, const char* text) override;
};
