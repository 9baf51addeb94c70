/*
 * Answers questions about the pets in the trade and shop windows, and passes pet changes on to
 * them and the stall, finding each window through g_WinGame. The questions count only a visible
 * window and otherwise give false, 0 or -1, while the updates reach a hidden window as well.
 * Nothing is stored here.
 */
#include "wnd/trade/petmarketlink.h"

#include "core/globals.h"
#include "game/wingame.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/stallwnd.h"

namespace {

// Null both before the game object exists and while the window cannot be found, so callers test
// the result.
template <class W>
W* Existing() {
    return g_WinGame != nullptr ? g_WinGame->windows.Find<W>() : nullptr;
}

ExchangeWnd* ShownTrade() {
    ExchangeWnd* w = Existing<ExchangeWnd>();
    return w != nullptr && w->IsVisible() ? w : nullptr;
}

ShopWnd* ShownShop() {
    ShopWnd* w = Existing<ShopWnd>();
    return w != nullptr && w->IsVisible() ? w : nullptr;
}

}  // namespace

bool TradePetMarkets::TradeShown() { return ShownTrade() != nullptr; }

int TradePetMarkets::TradePetCount() {
    ExchangeWnd* w = ShownTrade();
    return w != nullptr ? w->partnerPetCount : 0;
}

int TradePetMarkets::FindTradePet(int32_t id) {
    ExchangeWnd* w = ShownTrade();
    return w != nullptr ? w->FindPet(id) : -1;
}

bool TradePetMarkets::BuyShown() { return ShownShop() != nullptr; }

int TradePetMarkets::BuyPetCount() {
    ShopWnd* w = ShownShop();
    return w != nullptr ? w->petCount : 0;
}

int TradePetMarkets::BuySelectedPet() {
    ShopWnd* w = ShownShop();
    return w != nullptr ? w->selectedPet : -1;
}

void TradePetMarkets::SetBuyRowPet(int index, int32_t id) {
    ShopWnd* w = Existing<ShopWnd>();
    if (w != nullptr && index >= 0 && index < ShopWnd::kPets) w->pets[index].petId = id;
}

void TradePetMarkets::ClearBuySelection() {
    if (ShopWnd* w = Existing<ShopWnd>()) w->selectedPet = -1;
}

void TradePetMarkets::OwnPetChanged(int action, int index, const char* name) {
    if (ExchangeWnd* w = Existing<ExchangeWnd>()) w->SelectPet(action, index, name);
    // The stall is told of removals only; the trade window above hears of each action.
    if (action == ExchangeWnd::kPetRemoved)
        if (StallWnd* s = Existing<StallWnd>()) s->RemovePetRow(index);
}

void TradePetMarkets::MarkTradePet(int32_t id, bool marked) {
    ExchangeWnd* w = Existing<ExchangeWnd>();
    if (w == nullptr) return;
    // Bounded by the array as well as by the partner's count. There is no early exit, so each row
    // with this id is marked.
    for (int k = 0; k < w->partnerPetCount && k < ExchangeWnd::kPets; ++k)
        if (w->partnerPets[k].petId == id) w->MarkPartnerPet(k, marked);
}

void TradePetMarkets::OpenFeeding(const char* petName) {
    if (g_WinGame != nullptr) g_WinGame->windows.Get<ItemWnd>().ShowOtherPlayer(petName);
}
