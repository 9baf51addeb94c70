#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/widget.h"

class WindowContext;
class GameWindowBase;
class Person;
class WCanvas;

// The hero's attribute points being spent: one set for the whole program, so that the
// attribute messages can take HeroData's values again before the sheet exists. Indexed
// like HeroData::talents (体质, 精神, 力量, 耐力, 智力).
struct HeroAllocation {
    static int32_t pending[5];
    static int32_t points;
    // HeroData's talents and free points.
    static void Take();
    // Whether anything differs from HeroData.
    static bool Changed();
};

// The character sheet's character tab: attributes and their allocation, the nine
// equipment slots of the bag, the hero preview, the title list and the signature. The
// sheet owns it and passes the tab's drawing and input; points are screen points and
// (ox, oy) the sheet's origin.
class CharacterTab {
public:
    static constexpr int kEquipSlots = 9;
    static constexpr int kTitleRowHeight = 16;
    static constexpr int kSlotBag[kEquipSlots] = {100, 96, 97, 99, 98, 101, 102, 104, 103};

    CharacterTab(GameWindowBase* owner, const WindowContext& context);
    ~CharacterTab();
    CharacterTab(const CharacterTab&) = delete;
    CharacterTab& operator=(const CharacterTab&) = delete;

    // The preview again from the own person, direction 0; title list closed.
    void Reset();
    void OnHide();
    // The own person's looks changed: the preview takes them, facing as it was.
    void FollowOwnPerson();

    // The allocation buttons' rule.
    void UpdateHeroAllocButtons();
    void Raise(int row);
    void TurnPreview(int step);
    int TitleRows() const { return titleRowCount_; }
    static void SlotPosition(int slot, int* x, int* y);

    int ActiveButtons(ImageButton** out, int room);
    void Draw(WCanvas* canvas, int ox, int oy);
    // -1: not taken, go on; 0: taken and passed on; 1: handled.
    int OnLButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    // -1: not taken; 0: passed on (the sheet stays).
    int OnRButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    // 1 when the move found a subject of this tab.
    int OnMouseMove(uint32_t keyState, PackedPoint point, int ox, int oy);

    uint8_t signShown = 0;
    uint8_t titleListOpen = 0;
    int32_t hoveredEquipSlot = 0;  // bag index; 0 none
    MultiLineEditBox signBox;
    std::unique_ptr<Person> preview;
    ImageButton titleButton, turnLeftButton, turnRightButton;
    std::unique_ptr<ImageButton> plusButtons[5], minusButtons[5];
    ImageButton okButton, cancelButton, upgradeButton, signButton, hideSignButton;

private:
    struct RowClick {
        CharacterTab* tab;
        int row;
    };
    void UseCarriedItem();
    void Lower(int row);
    void SendAllocation();
    void CancelAllocation();
    bool HasTitles() const;
    void ToggleTitleList();
    // Row 0 hides the title, row n shows title n.
    void ChooseTitle(int row);
    // The checks of the typed signature, then "sign 1"; false when refused.
    bool SendSign();
    void HideSign();

    RowClick rowClicks_[5] = {};
    GameWindowBase* owner_;
    const WindowContext& context_;
    char titleRows_[21][40] = {};
    int titleRowCount_ = 0;
    int titleWidth_ = 0;
    uint32_t lastDropTime_ = 0;
    bool dropped_ = false;
};
