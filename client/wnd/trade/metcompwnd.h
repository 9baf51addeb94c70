#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// Material and gem compounding: five slots round a centre, filled from the bag.
class MetCompWnd : public PackWindow {
public:
    static constexpr int kSlots = 5;

    struct Slot {
        int32_t content = 0;     // 0: empty
        int32_t x = 0, y = 0;
        int32_t itemId = -1;
    };

    MetCompWnd(void* instance, int x, int y, int w, int h);
    MetCompWnd() : MetCompWnd(nullptr, 0, 0, 0, 0) {}

    // Hidden, centred and empty: the window always opens empty.
    int Reset(int unused) override;

    int32_t mode = 0;            // 0 materials, 1 gems, 2 gem setting
    int32_t materialBagPosition = -1;
    int32_t materialPicture = 0;
    int32_t piecesPlaced = 0;
    char firstName[48] = {};
    Slot slots[kSlots];
    int32_t equipmentItemId = -1;
    int32_t gemItemId = -1;
};

template <>
struct WindowSlotOf<MetCompWnd> {
    static constexpr WindowSlot value = WindowSlot::kMetCompWnd;
};
