#pragma once
#include <cstdint>

#include "model/petrecords.h"

class Bag;
class HotkeyBar;
class Person;
class PetQualityWnd;
struct HudImages;
class SkillBook;

// What the character windows (the sheet and its tabs, the pet windows, the skill, look and
// learning windows) ask of the game screen: its parts they show or change, and the other
// windows their pets and skills reach (the trade, stall, shop, bag and recipe windows).
class CharacterRequests {
public:
    virtual ~CharacterRequests() = default;

    // The screen's parts: the bag (null without one), the HUD's pictures (null without
    // them), the skills and the hotkey bar (null without one).
    virtual Bag* HeroBag() = 0;
    virtual const HudImages* HudPictures() = 0;
    virtual SkillBook& Skills() = 0;
    virtual HotkeyBar* Hotkeys() = 0;
    // The chat word filter's stars over the sensitive words of text (nothing without it).
    virtual void MaskSensitiveWords(char* text) = 0;
    // Digits go to the chat line first (the setting); the shortcut page shown.
    virtual bool ChatTakesKeysFirst() = 0;
    virtual int ShortcutPage() = 0;
    // The skill bar's slide: down (state 0) and sliding away.
    virtual bool SkillBarDown() = 0;
    virtual bool SkillBarHiding() = 0;
    virtual bool IsAttackable(const Person& person) = 0;
    // The cast line of a skill by its target mode.
    virtual void CastSkill(int32_t skillId, int32_t targetMode) = 0;
    // The recipe book opened on a profession.
    virtual void OpenRecipeBook(const char* profession) = 0;

    // The trade and shop windows shown, as pet records need them.
    virtual PetMarketView PetMarkets() = 0;
    // The shop's chosen pet row while it shows its pet list, else -1; the trade partner's
    // chosen pet row while the trade window exists, else -1.
    virtual int ShopPetChosen() = 0;
    virtual int TradePartnerPetChosen() = 0;
    // An own pet was chosen on the sheet: the shop forgets its chosen pet.
    virtual void ForgetShopPetChoice() = 0;
    // Another player's pet record arrived: the trade partner's pets of that id are marked
    // (yellow) or not; the shop's row takes the id.
    virtual void MarkTradePartnerPet(int32_t petId, bool marked) = 0;
    virtual void SetShopPetId(int row, int32_t petId) = 0;
    // An own pet was added or changed, renamed or removed: the trade window's own list
    // follows, and a removed pet leaves the stall.
    enum class OwnPetChange : int { kChanged, kRenamed, kRemoved };
    virtual void OwnPetChanged(OwnPetChange change, int index, const char* name) = 0;
    // The bag shows a pet's belongings (only items usable on a pet); showing them for a pet.
    virtual bool BagShowsPetBelongings() = 0;
    virtual void ShowPetBelongings(const char* petName) = 0;

    // The pet windows: the aptitude window (made when make, else null while it does not
    // exist), the panel of another player's pet shown with that pet and figure, the catch
    // verdict, and the pet command bar following the summoned pets or their skills.
    virtual PetQualityWnd* PetAptitudes(bool make) = 0;
    virtual void ShowOtherPetPanel(const PetRecord* pet, Person* figure) = 0;
    virtual void CatchVerdict(uint8_t caught) = 0;
    virtual void RefreshPetCommandBar() = 0;
    virtual void ReloadPetCommandSkills() = 0;
    virtual void SetPetAutoCast(uint8_t flag) = 0;

    // First tips: the token hint, given once, when the sheet or the skill window opens.
    virtual void GivePersonWindowTip() = 0;
    virtual void GiveSkillWindowTip() = 0;
};
