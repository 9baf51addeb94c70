#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>

#include "engine/wcanvas.h"
#include "model/herodata.h"
#include "ui/editbox.h"
#include "ui/widget.h"
#include "model/petrecords.h"

class CharacterRequests;
class Person;
class WindowContext;

// The character sheet's pets tab: it shows the own pets of the pet store and follows what
// each pet record (message 161) did to the store. The sheet owns it and hands it the tab's
// drawing and input; points are screen points and (ox, oy) the sheet's origin.
class PetsTab {
public:
    // The tab's buttons, window-relative.
    enum Button {
        kSummon, kRecall, kTame, kRelease, kAptitudes, kRename,
        kPlus0, kPlus1, kPlus2, kPlus3, kPlus4,
        kMinus0, kMinus1, kMinus2, kMinus3, kMinus4,
        kAllocOk, kAllocCancel, kTurnLeft, kTurnRight,
        kButtonCount
    };
    struct ButtonPlace {
        int x, y, w, h;
        const char* caption;
    };
    static const ButtonPlace kButtons[kButtonCount];

    // The records are the context's pet store (the HUD's pet bars read them too).
    explicit PetsTab(const WindowContext& context);
    ~PetsTab();
    PetsTab(const PetsTab&) = delete;
    PetsTab& operator=(const PetsTab&) = delete;

    // Message 44: a pet was summoned (it becomes the book's summoned one), and the command
    // bar (made on first use) follows the summoned pets.
    void PetSummoned(int32_t id);
    void RefreshCommandBar();
    // The record a pet skill's description goes to.
    int DescriptionTarget();
    // What a pet record did to the book, for the tab, the command bar and the windows.
    void OnPetChange(const PetBook::Result& result);

    void Draw(WCanvas* canvas, int ox, int oy);
    // 1 when the tab used the press, release or move.
    int OnLButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    int OnLButtonUp(uint32_t keyState, PackedPoint point, int ox, int oy);
    int OnMouseMove(uint32_t keyState, PackedPoint point, int ox, int oy);
    int OnRButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    // 0 when the tab used the key.
    int OnKey(uint32_t key, uint32_t keyData);
    // The connection is gone: every record empty.
    void Reset();
    // The sheet hides: the countdown stamps take the current second.
    void OnHide();

    // -1 clears the selection.
    void SelectPet(int index);
    // A button's action (the release over it); disabled buttons do nothing.
    void Press(Button b);
    bool Enabled(Button b) const;
    bool GetSummonCountdown(int* minutes, int* seconds);
    // A trade partner's or a shop's pet (record 10..29) is shown.
    void ShowOtherPet(int index);

    const WindowContext& context_;
    PetBook& book;
    // Kept in the book, where the bag's pet mode reads it.
    int32_t& selected = book.sheetSelected;
    int32_t firstRow = 0;
    std::time_t stamps[PetBook::kOwn] = {};
    int32_t pending[5] = {};  // 体质, 精神, 智力, 力量, 耐力
    int32_t pendingPoints = 0;
    EditBox nameBox;
    // The selected pet's figure (monster set, the pet's figure and tint); turned by the
    // tab's arrows.
    std::unique_ptr<Person> preview;
    // The figure of another player's pet, lent to the pet panel.
    std::unique_ptr<Person> otherPreview;

private:
    CharacterRequests& Requests() const;
    // The row of the pet list under a window-relative point, or -1.
    int RowAt(int wx, int wy) const;
    int ButtonAt(int wx, int wy) const;
    const PetRecord* Selected() const { return selected >= 0 ? &book.At(selected) : nullptr; }
    void DressPreview(const PetRecord& pet);
    // The aptitude window takes the selected pet (when one is selected).
    void FillAptitudeWindow(bool show);
    void ResetPetAllocation();
    int32_t Current(int k) const;

    int blink_ = 0;
    std::time_t blinkSecond_ = 0;
};
