#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The dismantling window: one item taken from the bag into its slot.
class DecompoundWnd : public PackWindow {
public:
    DecompoundWnd(void* instance, int x, int y, int w, int h);
    DecompoundWnd() : DecompoundWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t npcId = 0;
    int32_t itemId = 0;
    uint8_t slotFilled = 0;
    int32_t bagPosition = -1;
};

template <>
struct WindowSlotOf<DecompoundWnd> {
    static constexpr WindowSlot value = WindowSlot::kDecompoundWnd;
};
