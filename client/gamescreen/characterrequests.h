/*
 * Declares the adapter by which the character windows reach the game screen without knowing its
 * type. They call the CharacterRequests interface, and the overrides turn to the WinGame behind
 * screen_. It keeps no copies of its own, so an answer reflects the screen at the moment of the
 * call.
 */
#pragma once
#include "wnd/character/characterrequests.h"

class WinGame;

// The game screen's answers to the character windows: its own parts, and the trade, stall,
// shop, bag, recipe and pet windows of its table.
class GameCharacterRequests final : public CharacterRequests {
public:
    explicit GameCharacterRequests(WinGame& screen) : screen_(screen) {}

    // The pointer is borrowed: the screen keeps ownership of the bag, and the result is null while
    // it has none.
    Bag* HeroBag() override;
    const HudImages* HudPictures() override;
    SkillBook& Skills() override;
    HotkeyBar* Hotkeys() override;
    void MaskSensitiveWords(char* text) override;
    bool ChatTakesKeysFirst() override;
    int ShortcutPage() override;
    bool SkillBarDown() override;
    bool SkillBarHiding() override;
    bool IsAttackable(const Person& person) override;
    void CastSkill(int32_t skillId, int32_t targetMode) override;
    void OpenRecipeBook(const char* profession) override;

    PetMarketView PetMarkets() override;
    int ShopPetChosen() override;
    int TradePartnerPetChosen() override;
    void ForgetShopPetChoice() override;
    void MarkTradePartnerPet(int32_t petId, bool marked) override;
    void SetShopPetId(int row, int32_t petId) override;
    void OwnPetChanged(OwnPetChange change, int index, const char* name) override;
    bool BagShowsPetBelongings() override;
    void ShowPetBelongings(const char* petName) override;

    // Null is possible when make is false and the window was never made.
    PetQualityWnd* PetAptitudes(bool make) override;
    void ShowOtherPetPanel(const PetRecord* pet, Person* figure) override;
    void CatchVerdict(uint8_t caught) override;
    void RefreshPetCommandBar() override;
    void ReloadPetCommandSkills() override;
    void SetPetAutoCast(uint8_t flag) override;

    void GivePersonWindowTip() override;
    void GiveSkillWindowTip() override;

private:
    // Held by reference and not owned, so the screen must outlive this object.
    WinGame& screen_;
};
