#include "gamescreen/traderequests.h"

#include "core/wordfilter.h"
#include "game/wingame.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"

Bag& GameTradeRequests::GameBag() { return *screen_.bag; }

const HudImages& GameTradeRequests::Hud() { return screen_.hud; }

void GameTradeRequests::PlaceBagAside() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->StandAside();
}

void GameTradeRequests::HideBag() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->Show(false);
}

void GameTradeRequests::ShowBagWithShop(bool on) {
    if (!on) {
        if (ItemWnd* items = screen_.windows.Find<ItemWnd>()) items->Show(false);
        return;
    }
    ItemWnd& items = screen_.windows.Get<ItemWnd>();
    if (!items.IsVisible()) items.Show(true);
}

void GameTradeRequests::ShowShopPetQuality(int row) { screen_.windowAsks.shopPetQuality = row; }

int GameTradeRequests::PartnerPetCount() {
    const ExchangeWnd* trade = screen_.windows.Find<ExchangeWnd>();
    return trade != nullptr ? trade->partnerPetCount : 0;
}

void GameTradeRequests::MaskBannedWords(char* text) {
    if (screen_.chatFilter) screen_.chatFilter->Mask(text);
}
