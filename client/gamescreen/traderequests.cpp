#include "gamescreen/traderequests.h"

#include "game/wingame.h"
#include "wnd/trade/itemwnd.h"

Bag& GameTradeRequests::GameBag() { return *screen_.bag; }

const HudImages& GameTradeRequests::Hud() { return screen_.hud; }

void GameTradeRequests::PlaceBagAside() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->StandAside();
}

void GameTradeRequests::HideBag() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->Show(false);
}
