#pragma once
#include <cstdint>

// The trade, stall and shop windows as the pet records of the character sheet see them:
// the partner's and the shop's pets are kept there, and the windows' pet lists follow the
// own pets. Until the application connects the windows, none of them is shown.
class PetMarkets {
public:
    virtual ~PetMarkets() = default;
    // The trade window: shown, the partner's pet count and the index of one of its pets
    // (-1 when not offered).
    virtual bool TradeShown() = 0;
    virtual int TradePetCount() = 0;
    virtual int FindTradePet(int32_t id) = 0;
    // The shop's pets: shown, their count, the selected one (-1 none), a row's pet id.
    virtual bool BuyShown() = 0;
    virtual int BuyPetCount() = 0;
    virtual int BuySelectedPet() = 0;
    virtual void SetBuyRowPet(int index, int32_t id) = 0;
    virtual void ClearBuySelection() = 0;
    // An own pet changed (1 added or updated, 9 renamed, 10 removed): the trade window's
    // own list follows; a removed pet also leaves the stall's list.
    virtual void OwnPetChanged(int action, int index, const char* name) = 0;
    // The partner's pets with this id are drawn yellow while marked.
    virtual void MarkTradePet(int32_t id, bool marked) = 0;
    // The bag in its named-owner mode, for feeding the pet of that name.
    virtual void OpenFeeding(const char* petName) = 0;
};

// The windows without any pet list (the state before the application connects them).
class NoPetMarkets final : public PetMarkets {
public:
    bool TradeShown() override { return false; }
    int TradePetCount() override { return 0; }
    int FindTradePet(int32_t) override { return -1; }
    bool BuyShown() override { return false; }
    int BuyPetCount() override { return 0; }
    int BuySelectedPet() override { return -1; }
    void SetBuyRowPet(int, int32_t) override {}
    void ClearBuySelection() override {}
    void OwnPetChanged(int, int, const char*) override {}
    void MarkTradePet(int32_t, bool) override {}
    void OpenFeeding(const char*) override {}
};

void ConnectPetMarkets(PetMarkets& markets);
// Back to NoPetMarkets.
void DisconnectPetMarkets();
PetMarkets& GamePetMarkets();
