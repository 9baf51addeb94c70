/*
 * Routes an item's text to the trade window that shows the item, matching by item id. Windows are
 * looked up with Find, so a text never makes one.
 */
#include "protocol/itemtextcalls.h"

#include "game/wingame.h"
#include "wnd/trade/dicewnd.h"
#include "wnd/trade/distributewnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"

void SetTradeItemText(int32_t itemId, const char* text) {
    if (g_WinGame == nullptr || itemId == 0 || text == nullptr) return;
    if (ExchangeWnd* trade = g_WinGame->windows.Find<ExchangeWnd>()) trade->SetItemText(itemId, text);
}

void SetOtherItemText(int32_t itemId, const char* text, bool shortForm) {
    if (g_WinGame == nullptr || itemId == 0 || text == nullptr) return;
    // The page tabs' hints come under the ids 25, 49 and 73, in short records only.
    ItemWnd* items = g_WinGame->windows.Find<ItemWnd>();
    // In a long record these three ids are ordinary item ids and go on to the checks below.
    if (shortForm && items != nullptr && g_WinGame->tooltip && (itemId == 25 || itemId == 49 || itemId == 73)) {
        // The ids lie 24 apart: 25, 49 and 73 give pages 0, 1 and 2.
        DescText<300>& tab = items->pageTexts[(itemId - 25) / 24];
        tab.Clear();
        tab.Set(text);
        return;
    }
    // The dice come first; a match returns, so the distribution does not get the same text.
    if (DiceWnd* dice = g_WinGame->windows.Find<DiceWnd>(); dice != nullptr && dice->IsVisible() && dice->itemId == itemId) {
        dice->description.Set(text);
        return;
    }
    DistributeWnd* share = g_WinGame->windows.Find<DistributeWnd>();
    if (share != nullptr && share->IsVisible() && share->itemId == itemId) share->description.Set(text);
}
