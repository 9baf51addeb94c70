/*
 * Declares the trade windows' way to the game screen, a stateless forwarder around one WinGame
 * reference.
 */
#pragma once
#include "wnd/trade/traderequests.h"

// A forward declaration is enough for the reference held below, so includers need not pull in the
// whole game screen.
class WinGame;

// The game screen's answers to what the trade windows ask of it.
class GameTradeRequests final : public TradeRequests {
public:
    explicit GameTradeRequests(WinGame& screen) : screen_(screen) {}
    Bag& GameBag() override;
    const HudImages& Hud() override;
    void PlaceBagAside() override;
    void HideBag() override;
    void ShowBagWithShop(bool on) override;
    void MaskBannedWords(char* text) override;
    void ShowShopPetQuality(int row) override;
    int PartnerPetCount() override;
    void OpenBagAside() override;
    void CloseNumberPrompt() override;
    void ShowTradePetQuality(int index) override;
    void HideTradePetViews() override;
    void HideShopPets() override;
    void EmptyHotkeySlot(int index) override;
    void LinkItemInChat(uint32_t colour, const char* name, int32_t itemId) override;
    // The caller must check the result, since false means nothing was sold.
    bool SellToShownShop(int32_t itemId) override;
    void AskCatchPet() override;
    void OpenWorldMap() override;

private:
    // Not owned; the game must outlive this object.
    WinGame& screen_;
};
