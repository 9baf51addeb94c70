/*
 * Forwards attribute and money changes to the bag, shop and stall, each call reaching both stored
 * state and windows where both exist.
 */
#include "protocol/stallshopcalls.h"

#include "game/wingame.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/stallwnd.h"

void SetBagPageFlags(int32_t flags) {
    if (g_WinGame == nullptr) return;
    // The bag keeps the value; the two windows that draw the pages split it.
    if (g_WinGame->bag) g_WinGame->bag->pageFlags = flags;
    // Get makes either window on first use, so the flags reach both even before the player opens
    // them.
    g_WinGame->windows.Get<ItemWnd>().SetPageFlags(flags);
    g_WinGame->windows.Get<RepairWnd>().SetPageFlags(flags);
}

void ShopMoneyChanged(int32_t money) {
    if (g_WinGame == nullptr) return;
    ShopWnd* shop = g_WinGame->windows.Find<ShopWnd>();
    // A hidden shop misses the change.
    if (shop != nullptr && shop->IsVisible()) shop->OnMoneyChanged(money);
}

void SetStallName(const char* name) {
    if (g_WinGame == nullptr || name == nullptr) return;
    g_WinGame->windows.Get<StallWnd>().SetName(name);
    g_WinGame->stores.stall.SetName(name);
}
