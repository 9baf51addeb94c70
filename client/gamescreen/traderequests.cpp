/*
 * Carries out the trade windows' requests on the game screen. Some act at once on the bag, shop,
 * number prompt or map window; the pet quality, pet view and catch requests only leave a value in
 * windowAsks. The others go to the screen's stores, hotkeys, word filter or chat line.
 */
#include "gamescreen/traderequests.h"

#include "core/wordfilter.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "ui/chatedit.h"
#include "ui/inputcount.h"
#include "wnd/itemtext.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

// The pointer is not tested, so the screen's bag must exist before this is called.
Bag& GameTradeRequests::GameBag() { return *screen_.bag; }

const HudImages& GameTradeRequests::Hud() { return screen_.hud; }

void GameTradeRequests::PlaceBagAside() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->StandAside();
}

void GameTradeRequests::HideBag() {
    if (ItemWnd* items = screen_.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->Show(false);
}

// Hiding uses Find, since a window that is not there needs no hiding. Showing skips a bag already
// visible, so Show does not run on it twice.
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
    return screen_.stores.trade.PartnerPetCount();
}

// Works in the caller's buffer; without a filter the text stays as it was.
void GameTradeRequests::MaskBannedWords(char* text) {
    if (screen_.chat.filter) screen_.chat.filter->Mask(text);
}
// Unlike PlaceBagAside, which moves only a visible bag, this one opens it first.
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

void GameTradeRequests::EmptyHotkeySlot(int index) { screen_.hotkeys.EmptySlot(index); }

void GameTradeRequests::LinkItemInChat(uint32_t colour, const char* name, int32_t itemId) {
    if (!screen_.chat.edit) return;
    char link[ChatEditBox::kTextSize];
    // Nothing is inserted unless the link was formatted with a positive length, so the unset
    // buffer never reaches the chat line.
    if (FormatItemChatLink(link, sizeof link, colour, name, screen_.OwnPlayerNumber(), itemId) > 0) {
        screen_.chat.edit->InsertText(link);
        screen_.chat.edit->rect.dirty = 1;
    }
}

// True means the item was handed to a visible shop window, not that the sale went through; false
// means no shop was showing.
bool GameTradeRequests::SellToShownShop(int32_t itemId) {
    ShopWnd* shop = screen_.windows.Find<ShopWnd>();
    if (shop == nullptr || !shop->IsVisible()) return false;
    shop->SellItem(itemId, 1);
    return true;
}

void GameTradeRequests::AskCatchPet() { screen_.windowAsks.catchPet = true; }

void GameTradeRequests::OpenWorldMap() { screen_.windows.Get<WorldMapWnd>().Open(true); }
