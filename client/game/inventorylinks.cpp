/*
 * Passes inventory and shortcut changes on to the objects of the game screen that hold them: the
 * bag, the skill shortcuts and the hotkey bar. Bag calls look the bag up through one helper and do
 * nothing when the screen or its bag is absent. Key bindings are split by number, low keys going
 * to the skills with the current page and the rest to the hotkey bar.
 */
#include "game/inventorylinks.h"

#include <cstdlib>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/hudhelpers.h"
#include "game/wingame.h"

namespace {
Bag* BagOf(WinGame* game) { return game != nullptr ? game->bag.get() : nullptr; }
}  // namespace

void ApplyHotkeyBinding(WinGame* game, int key, const char* text) {
    if (game == nullptr || key <= 0 || text == nullptr) return;
    if (key <= 40) {
        // The page goes along because the shortcut slots are paged, while the hotkey bar below has
        // none.
        game->skills.BindShortcut(key, text, game->bag.get(), game->hudState.shortcutPage);
        return;
    }
    ApplyHotkeyBinding(&game->hotkeys, key, text);
}

void ApplyHotkeyBinding(HotkeyBar* target, int key, const char* text) {
    // Keys 1..40 are the game screen's shortcut slots, not the bar's.
    if (key <= 40 || text == nullptr) return;
    if (target == nullptr) return;
    HotkeyBar& bar = *target;
    // The first character alone decides between skill and item, so an item whose name begins with
    // a digit would be bound as a skill.
    const bool number = text[0] >= '0' && text[0] <= '9';
    // Key 100 is no slot, so it has to be handled before the slot range check, which would discard
    // it.
    if (key == 100) {
        bar.serverNumber = std::atoi(text);
        bar.serverNumberReceived = 1;
        return;
    }
    // The early return for keys up to 40 guards the lower end; this check guards the upper, so a
    // number beyond the last slot changes nothing.
    const int slot = key - HotkeyBar::kFirstKey;
    if (slot >= HotkeyBar::kSlots) return;
    if (number)
        bar.AssignSkillById(slot, std::atoi(text));
    else
        bar.AssignItem(slot, text);
}

void SetBagItem(WinGame* game, int32_t itemId, int serverSlot, const ItemRecord& record) {
    if (Bag* bag = BagOf(game)) bag->SetItem(itemId, serverSlot, record);
}

void RenameBagItem(WinGame* game, int32_t itemId, const uint8_t nameRecord[31]) {
    if (Bag* bag = BagOf(game)) bag->RenameItem(itemId, reinterpret_cast<const char*>(nameRecord), 31);
}

void BagItemUsedUp(WinGame* game, int32_t itemId) {
    Bag* bag = BagOf(game);
    if (bag == nullptr || itemId <= 0) return;
    bag->ItemUsedUp(itemId);
}

void StartItemCooldown(WinGame* game, int type, int equipSlot, int32_t seconds) {
    if (Bag* bag = BagOf(game)) bag->StartCooldown(type, equipSlot, seconds);
}

void SwapBagSlots(WinGame* game, int a, int b) {
    if (Bag* bag = BagOf(game)) bag->Swap(a, b);
}

void SetBagItemCount(WinGame* game, int32_t itemId, int32_t count) {
    if (Bag* bag = BagOf(game)) bag->SetCountById(itemId, count);
}

// The pinned description is filled before the bag is asked, so a link to an item the hero doesn't
// carry still gets its text although the result is false. Id 0 is refused there, so that it can't
// match an askedItem of 0.
bool SetItemDescription(WinGame* game, int32_t itemId, const char* text) {
    // The answer to a chat item link's request fills the pinned description as well.
    if (game != nullptr && itemId != 0 && itemId == game->mouse.askedItem && text != nullptr)
        CopyGbkText(game->mouse.itemDescription, sizeof game->mouse.itemDescription, text);
    Bag* bag = BagOf(game);
    return bag != nullptr && bag->SetDescriptionById(itemId, text);
}
