/*
 * Stands in for the game screen when character windows are tested, so they run without one.
 * Questions get fixed answers or the value of a public field, which a test sets beforehand;
 * commands append one line of text to a shared list, in the order the windows gave them. The pet
 * quality window is the exception: it is really built, on demand, from the context given at
 * construction.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/skillbook.h"
#include "game/windowcontext.h"
#include "wnd/character/characterrequests.h"
#include "wnd/character/petqualitywnd.h"

// What the game screen answers the character windows, recorded: the trade, shop and stall
// calls by name, the pet windows asked for, and answers a test sets.
struct FakeCharacterRequests final : CharacterRequests {
    // Keeps a reference, so the context must outlive this object and the window PetAptitudes
    // builds from it.
    explicit FakeCharacterRequests(const WindowContext& context) : context_(context) {}

    // Null until a test points bag at one of its own; the bag is not owned here.
    Bag* HeroBag() override { return bag; }
    const HudImages* HudPictures() override { return nullptr; }
    SkillBook& Skills() override { return skills; }
    HotkeyBar* Hotkeys() override { return nullptr; }
    void MaskSensitiveWords(char*) override {}
    bool ChatTakesKeysFirst() override { return false; }
    int ShortcutPage() override { return 0; }
    bool SkillBarDown() override { return true; }
    bool SkillBarHiding() override { return false; }
    bool IsAttackable(const Person&) override { return true; }
    // Skill 12 with target mode 3 is recorded as "cast 12 3".
    void CastSkill(int32_t skillId, int32_t targetMode) override {
        calls.push_back("cast " + std::to_string(skillId) + " " + std::to_string(targetMode));
    }
    void OpenRecipeBook(const char* profession) override { calls.push_back(std::string("recipes ") + profession); }

    PetMarketView PetMarkets() override { return markets; }
    int ShopPetChosen() override { return shopPet; }
    int TradePartnerPetChosen() override { return tradePet; }
    void ForgetShopPetChoice() override { calls.push_back("shop forgets its pet"); }
    void MarkTradePartnerPet(int32_t petId, bool marked) override {
        calls.push_back("trade marks " + std::to_string(petId) + (marked ? " on" : " off"));
    }
    void SetShopPetId(int row, int32_t petId) override {
        calls.push_back("shop row " + std::to_string(row) + " is " + std::to_string(petId));
    }
    // Any change other than a removal or a renaming is recorded as "changed". The name goes
    // straight into a string, so it must not be null.
    void OwnPetChanged(OwnPetChange change, int index, const char* name) override {
        const char* what = change == OwnPetChange::kRemoved ? "removed" : change == OwnPetChange::kRenamed ? "renamed" : "changed";
        calls.push_back(std::string("own pet ") + what + " " + std::to_string(index) + " " + name);
    }
    bool BagShowsPetBelongings() override { return bagShowsPet; }
    void ShowPetBelongings(const char* petName) override { calls.push_back(std::string("belongings of ") + petName); }

    // With make false this answers null until a window exists. The first call with make true
    // builds it, and later calls return that same window whatever they pass.
    PetQualityWnd* PetAptitudes(bool make) override {
        if (make && !aptitudes) aptitudes = std::make_unique<PetQualityWnd>(context_);
        return aptitudes.get();
    }
    // No pet is recorded as id 0; the person is left out of the record.
    void ShowOtherPetPanel(const PetRecord* pet, Person*) override {
        calls.push_back("panel shows " + std::to_string(pet != nullptr ? pet->id : 0));
    }
    // The byte is widened to a number, so 1 is recorded as "verdict 1" and not as a control
    // character.
    void CatchVerdict(uint8_t caught) override { calls.push_back("verdict " + std::to_string(caught)); }
    void RefreshPetCommandBar() override { calls.push_back("command bar follows"); }
    void ReloadPetCommandSkills() override { calls.push_back("command bar skills"); }
    void SetPetAutoCast(uint8_t flag) override { calls.push_back("auto cast " + std::to_string(flag)); }
    void GivePersonWindowTip() override { calls.push_back("person window tip"); }
    void GiveSkillWindowTip() override { calls.push_back("skill window tip"); }

    Bag* bag = nullptr;
    SkillBook skills;
    PetMarketView markets;
    int shopPet = -1, tradePet = -1;
    bool bagShowsPet = false;
    std::unique_ptr<PetQualityWnd> aptitudes;
    // Oldest first and never emptied here, so a test that checks one step clears it before that
    // step.
    std::vector<std::string> calls;

private:
    const WindowContext& context_;
};
