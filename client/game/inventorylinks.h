#pragma once
#include <cstdint>

#include "model/itemrecord.h"

// The binding of a key number to a text (message 75, and the windows that drag onto a
// shortcut): 1..40 the game screen's shortcut slots (none: nothing), 41..60 the hotkey bar
// (a text that begins with a digit is a skill id, else an item name), 100 the server's
// number. On the given game screen (none: nothing), or on a given bar alone (keys 41 and up).
class HotkeyBar;
class WinGame;
void ApplyHotkeyBinding(WinGame* game, int key, const char* text);
void ApplyHotkeyBinding(HotkeyBar* bar, int key, const char* text);

// What the inventory messages change in the bag of the game screen they are given. Given
// none (before the screen exists) the calls do nothing. Texts arrive display-converted.
// Message 43: an item placed or changed (server slot 0: the slot holding the id).
void SetBagItem(WinGame* game, int32_t itemId, int serverSlot, const ItemRecord& record);
// Message 45.
void BagItemUsedUp(WinGame* game, int32_t itemId);
// Message 48: a type's cooldown (type 0: equipment slot 1..9 alone).
void StartItemCooldown(WinGame* game, int type, int equipSlot, int32_t seconds);
// Message 92: two server slot numbers.
void SwapBagSlots(WinGame* game, int serverSlotA, int serverSlotB);
// Message 78: the item with that id takes the count.
void SetBagItemCount(WinGame* game, int32_t itemId, int32_t count);
// Attribute 6: the items with that id take the name of a 31-byte record (GBK).
void RenameBagItem(WinGame* game, int32_t itemId, const uint8_t nameRecord[31]);
// Message 49: the bag item with that id takes the description (at most 499 bytes), and
// the pinned description of a chat item link waiting for it; false when no bag item
// has the id.
bool SetItemDescription(WinGame* game, int32_t itemId, const char* text);
