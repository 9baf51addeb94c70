#pragma once
#include <functional>
#include <utility>

#include "core/wordfilter.h"
#include "game/screenrequests.h"
#include "game/wingame.h"
#include "ui/inputcount.h"
#include "wnd/trade/exchangewnd.h"
#include "game/worldmapwnd.h"
#include "ui/chatedit.h"
#include "wnd/itemtext.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/traderequests.h"

// The game screen's answers for a game screen under test without the screen library: the
// number prompt is the table's number dialog, the bag and pictures are the screen's, the
// bag window is the table's. Installs itself in the screen's window context.
struct TableRequests final : ScreenRequests, TradeRequests {
    explicit TableRequests(WinGame& g) : game(g) {
        game.windowContext.screen_ = this;
        game.windowContext.trade_ = this;
    }
    void AskNumber(const void* asker, int maximum, std::function<void(int)> ok, std::function<void()> closed,
                   int initial) override {
        InputCountWnd& dialog = game.windows.Get<InputCountWnd>();
        dialog.SetMax(maximum);
        dialog.okFn = std::move(ok);
        dialog.closedFn = std::move(closed);
        dialog.asker = asker;
        if (initial >= 0) dialog.SetValue(initial);
        dialog.Show(true);
    }
    bool NumberPromptShownFor(const void* asker) const override {
        const InputCountWnd* dialog = game.windows.Find<InputCountWnd>();
        return dialog != nullptr && asker != nullptr && dialog->shown != 0 && dialog->asker == asker;
    }
    void CloseNumberPromptOf(const void* asker) override {
        if (NumberPromptShownFor(asker)) game.windows.Get<InputCountWnd>().Show(false);
    }
    void ConfirmThenSend(const char*, const char*) override {}
    void ConfirmThenRun(const char*, std::function<void()>) override {}

    Bag& GameBag() override { return *game.bag; }
    const HudImages& Hud() override { return game.hud; }
    void PlaceBagAside() override {
        if (ItemWnd* items = game.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->StandAside();
    }
    void HideBag() override {
        if (ItemWnd* items = game.windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) items->Show(false);
    }
    void ShowBagWithShop(bool on) override {
        if (!on) {
            if (ItemWnd* items = game.windows.Find<ItemWnd>()) items->Show(false);
            return;
        }
        if (ItemWnd& items = game.windows.Get<ItemWnd>(); !items.IsVisible()) items.Show(true);
    }
    void MaskBannedWords(char* text) override {
        if (game.chat.filter) game.chat.filter->Mask(text);
    }
    void ShowShopPetQuality(int row) override { game.windowAsks.shopPetQuality = row; }
    int PartnerPetCount() override { return game.stores.trade.PartnerPetCount(); }
    void OpenBagAside() override {
        ItemWnd& items = game.windows.Get<ItemWnd>();
        items.Show(true);
        items.StandAside();
    }
    void CloseNumberPrompt() override {
        if (InputCountWnd* dialog = game.windows.Find<InputCountWnd>(); dialog != nullptr && dialog->IsVisible())
            dialog->Show(false);
    }
    void ShowTradePetQuality(int index) override { game.windowAsks.tradePetQuality = index; }
    void HideTradePetViews() override { game.windowAsks.hideTradePetViews = true; }
    void HideShopPets() override {
        if (ShopWnd* shop = game.windows.Find<ShopWnd>()) shop->SetPetsShown(0);
    }
    void EmptyHotkeySlot(int index) override { game.hotkeys.EmptySlot(index); }
    void LinkItemInChat(uint32_t colour, const char* name, int32_t itemId) override {
        if (!game.chat.edit) return;
        char link[ChatEditBox::kTextSize];
        if (FormatItemChatLink(link, sizeof link, colour, name, game.OwnPlayerNumber(), itemId) > 0) {
            game.chat.edit->InsertText(link);
            game.chat.edit->rect.dirty = 1;
        }
    }
    bool SellToShownShop(int32_t itemId) override {
        ShopWnd* shop = game.windows.Find<ShopWnd>();
        if (shop == nullptr || !shop->IsVisible()) return false;
        shop->SellItem(itemId, 1);
        return true;
    }
    void AskCatchPet() override { game.windowAsks.catchPet = true; }
    void OpenWorldMap() override { game.windows.Get<WorldMapWnd>().Open(true); }

    WinGame& game;
};
