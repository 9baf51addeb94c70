#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/gamewindow.h"
#include "wnd/character/charactertab.h"
#include "wnd/character/petstab.h"
#include "wnd/character/tribetab.h"

class WindowContext;

// The character sheet: the character, pets and tribe tabs. Its pets tab answers the pet
// records, so it is made whenever they are first needed, not only when the player opens it.
class PersonWnd final : public GameWindowBase {
public:
    enum Tab : int32_t { kCharacterTab = 0, kPetsTab = 1, kTribeTab = 2 };
    static constexpr int kMaxActiveButtons = 30;

    explicit PersonWnd(const WindowContext& context);
    ~PersonWnd() override;

    bool IsVisible() override;
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    void SelectTab(int32_t tab);
    // Shown by a key or a HUD button: on that tab.
    void ShowOnTab(int32_t tab);
    // The buttons the tab draws and offers clicks to.
    void RefreshTabButtons(int32_t tab);
    // HeroData's talents and points become the pending allocation again.
    void ResetAllocation();
    void UpdateHeroAllocButtons() { character_.UpdateHeroAllocButtons(); }

    PetsTab& Pets() { return pets_; }
    CharacterTab& Character() { return character_; }
    TribeTab& Tribe() { return tribe_; }
    ImageButton& CloseButton() { return *close_; }

    int32_t tab = kCharacterTab;
    // The close button and the current tab's buttons.
    const std::vector<ImageButton*>& ActiveButtons() const { return buttons_.Buttons(); }

private:

    // Open while the members below load their pictures.
    std::unique_ptr<WindowPackScope> loading_;
    TcbImage backgrounds_[5];
    std::unique_ptr<ImageButton> close_;
    CharacterTab character_;
    PetsTab pets_;
    TribeTab tribe_;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
