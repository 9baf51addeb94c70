#pragma once
#include "game/petmarkets.h"

// The trade window's, the stall's and the shop's pet lists for the character sheet's pet
// records.
class TradePetMarkets final : public PetMarkets {
public:
    bool TradeShown() override;
    int TradePetCount() override;
    int FindTradePet(int32_t id) override;
    bool BuyShown() override;
    int BuyPetCount() override;
    int BuySelectedPet() override;
    void SetBuyRowPet(int index, int32_t id) override;
    void ClearBuySelection() override;
    void OwnPetChanged(int action, int index, const char* name) override;
    void MarkTradePet(int32_t id, bool marked) override;
    void OpenFeeding(const char* petName) override;
};
