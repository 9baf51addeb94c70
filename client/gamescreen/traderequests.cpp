#include "gamescreen/traderequests.h"

#include "game/wingame.h"
#include "ui/inputcount.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

Bag& GameTradeRequests::GameBag() { return *screen_.bag; }

const HudImages& GameTradeRequests::Hud() { return screen_.hud; }

void GameTradeRequests::PlaceBagAside() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->StandAside();
}

void GameTradeRequests::HideBag() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->Show(false);
}

void GameTradeRequests::OpenBagAside() {
    ItemWnd& items = screen_.windows.Get<ItemWnd>();
    items.Show(true);
    items.StandAside();
}

void GameTradeRequests::CloseNumberPrompt() {
    if (InputCountWnd* dialog = screen_.windows.Find<InputCountWnd>(); dialog != nullptr && dialog->IsVisible())
        dialog->Show(false);
}

void GameTradeRequests::ShowTradePetQuality(int index) { screen_.windowAsks.tradePetQuality = index; }

void GameTradeRequests::HideTradePetViews() { screen_.windowAsks.hideTradePetViews = true; }

void GameTradeRequests::HideShopPets() {
    if (ShopWnd* shop = screen_.windows.Find<ShopWnd>()) shop->SetPetsShown(0);
}
