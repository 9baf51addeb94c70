#pragma once
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/hudimages.h"
#include "support/windowcontext.h"
#include "wnd/trade/traderequests.h"

// What the game screen answers the trade windows, recorded: a bag of its own, unloaded
// pictures (or another bag), and how often the bag window was placed or hidden.
struct FakeTradeRequests final : TradeRequests {
    Bag& GameBag() override { return useBag != nullptr ? *useBag : bag; }
    const HudImages& Hud() override { return hud; }
    void PlaceBagAside() override { ++bagPlaced; }
    void HideBag() override { ++bagHidden; }
    void ShowBagWithShop(bool on) override { ++(on ? bagShownWithShop : bagHiddenWithShop); }
    void MaskBannedWords(char*) override {}
    void ShowShopPetQuality(int row) override { shopPetQuality = row; }
    int PartnerPetCount() override { return partnerPets; }
    void OpenBagAside() override { ++bagOpened; }
    void CloseNumberPrompt() override { ++promptsClosed; }
    void ShowTradePetQuality(int index) override { tradePetQuality = index; }
    void HideTradePetViews() override { ++petViewsHidden; }
    void HideShopPets() override { ++shopPetsHidden; }
    void EmptyHotkeySlot(int index) override { emptiedHotkeys.push_back(index); }
    void LinkItemInChat(uint32_t, const char* name, int32_t itemId) override {
        chatLinks.push_back(std::string(name != nullptr ? name : "") + "#" + std::to_string(itemId));
    }
    bool SellToShownShop(int32_t itemId) override {
        if (shopShown) soldItems.push_back(itemId);
        return shopShown;
    }
    void AskCatchPet() override { ++catchPetAsked; }
    void OpenWorldMap() override { ++worldMapOpened; }

    Bag bag;
    Bag* useBag = nullptr;  // another bag answered instead (a game screen's)
    HudImages hud;
    int bagShownWithShop = 0, bagHiddenWithShop = 0;
    int shopPetQuality = -1;  // the shop row last shown in the pet views
    int partnerPets = 0;      // answered as the trade partner's pet count
    int bagPlaced = 0, bagHidden = 0, bagOpened = 0, promptsClosed = 0;
    int tradePetQuality = -1, petViewsHidden = 0, shopPetsHidden = 0;
    std::vector<int> emptiedHotkeys;
    std::vector<std::string> chatLinks;
    bool shopShown = false;
    std::vector<int32_t> soldItems;
    int catchPetAsked = 0, worldMapOpened = 0;
};

// A window context of fakes for the trade windows: the recording screen and trade requests.
struct TradeWindowContext {
    TestWindowContext base;
    FakeTradeRequests trade;
    const WindowContext& context = base.context;

    TradeWindowContext() { base.context.trade_ = &trade; }
    TradeWindowContext(const TradeWindowContext&) = delete;
    TradeWindowContext& operator=(const TradeWindowContext&) = delete;
};
