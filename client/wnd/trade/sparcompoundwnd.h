#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The spar compounding window: two slots filled from the bag.
class SparCompoundWnd : public PackWindow {
public:
    struct SparSlot {
        int32_t itemId = 0;      // 0: empty
        int32_t bagPosition = -1;
    };

    SparCompoundWnd(void* instance, int x, int y, int w, int h);
    SparCompoundWnd() : SparCompoundWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t successRate = 0;     // percent
    SparSlot slots[2];
};

template <>
struct WindowSlotOf<SparCompoundWnd> {
    static constexpr WindowSlot value = WindowSlot::kSparCompoundWnd;
};
