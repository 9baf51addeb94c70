#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The equipment refining window and the proficiency the server reports for it.
class EquipRefineWnd : public PackWindow {
public:
    EquipRefineWnd(void* instance, int x, int y, int w, int h);
    EquipRefineWnd() : EquipRefineWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t proficiency = 0;
    int32_t successRate = 0;     // percent
    int32_t itemId = 0;
    int32_t bagPosition = -1;
};

template <>
struct WindowSlotOf<EquipRefineWnd> {
    static constexpr WindowSlot value = WindowSlot::kEquipRefineWnd;
};
