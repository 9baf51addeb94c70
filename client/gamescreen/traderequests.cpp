#include "gamescreen/traderequests.h"

#include "game/wingame.h"
#include "wnd/trade/itemwnd.h"

Bag& GameTradeRequests::GameBag() { return *screen_.bag; }

const HudImages& GameTradeRequests::Hud() { return screen_.hud; }

void GameTradeRequests::PlaceBagBesideStorage() {
    ItemWnd* items = screen_.windows.Find<ItemWnd>();
    if (items == nullptr || !items->IsVisible()) return;
    items->x = 760 - items->width;
    items->y = (600 - items->height) / 2 - 10;
    items->dirty = 1;
}

void GameTradeRequests::HideBag() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->Show(false);
}
