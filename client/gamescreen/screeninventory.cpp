/*
 * Looks for the item while the bag still lists it, tells an existing crafting window at most once,
 * then calls BagItemUsedUp whether or not a slot matched.
 */
#include "gamescreen/screeninventory.h"

#include "game/bag.h"
#include "game/inventorylinks.h"
#include "game/wingame.h"
#include "wnd/trade/makewnd.h"

void ScreenBagItemUsedUp(int32_t itemId) {
    Bag* bag = g_WinGame != nullptr ? g_WinGame->bag.get() : nullptr;
    if (bag != nullptr && itemId > 0) {
        for (const BagSlot& s : bag->slots) {
            if (s.itemId != itemId) continue;
            if (MakeWnd* craft = g_WinGame->windows.Find<MakeWnd>()) craft->RemoveExtraMaterial(itemId);
            break;
        }
    }
    BagItemUsedUp(g_WinGame, itemId);
}
