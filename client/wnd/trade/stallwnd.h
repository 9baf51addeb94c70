#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"

// The player's own stall: the stall's name, the bag items and pets put on sale with their
// prices, and the income since it opened.
class StallWnd : public PackWindow {
public:
    static constexpr int kItemRows = 24;
    static constexpr int kPetRows = 10;
    static constexpr int kPetsOnSale = 3;

    struct ItemRow {
        int32_t itemId = 0;
        int32_t price = 0;
        uint8_t onSale = 0;
    };
    struct PetRow {
        int32_t petId = 0;
        char name[100] = {};
        int32_t price = 0;
        uint8_t onSale = 0;
    };

    StallWnd(void* instance, int x, int y, int w, int h);
    StallWnd() : StallWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // The stall's name as the server keeps it, into the name box.
    void SetName(const char* name) { nameBox.SetText(name); }
    const char* Name() const { return nameBox.GetText(); }
    bool NameBoxFocused() const { return nameBox.focus != 0; }
    // Typed characters reach the name and price boxes through the keyboard focus.
    int OnChar(uint32_t code, uint32_t lparam);
    // One of the hero's pets is gone: its row leaves and the rows after it move up.
    void RemovePetRow(int row);

    int32_t incomeTotal = 0;
    int32_t tab = 0;              // 0 items, 1 pets
    ItemRow items[kItemRows];     // one per bag slot of the first page
    PetRow pets[kPetRows];
    int32_t selectedItemRow = -1;
    int32_t selectedPet = -1;
    int32_t petsOnSale = 0;
    uint8_t ownStallOpen = 0;
    EditBox nameBox;
    EditBox priceBox;
};

template <>
struct WindowSlotOf<StallWnd> {
    static constexpr WindowSlot value = WindowSlot::kStallWnd;
};
