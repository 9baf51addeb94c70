#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"
#include "wnd/character/petstab.h"

// The character sheet: the character, pets and tribe tabs. It also keeps the pet records,
// so it is made whenever they are first needed, not only when the player opens it.
class PersonWnd final : public GameWindowBase {
public:
    enum Tab : int32_t { kCharacterTab = 0, kPetsTab = 1, kTribeTab = 2 };

    PersonWnd();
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
    PetsTab& Pets() { return pets_; }

    int32_t tab = kCharacterTab;

private:
    PetsTab pets_;
};

template <>
struct WindowSlotOf<PersonWnd> {
    static constexpr WindowSlot value = WindowSlot::kPersonWnd;
};
