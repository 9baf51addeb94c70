#pragma once
#include "wnd/trade/traderequests.h"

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

private:
    WinGame& screen_;
};
