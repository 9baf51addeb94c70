#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The masters an apprentice may choose from.
class MasterListWnd : public PackWindow {
public:
    MasterListWnd(void* instance, int x, int y, int w, int h);
    MasterListWnd() : MasterListWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t selected = -1;
    int32_t topRow = 0;
};

template <>
struct WindowSlotOf<MasterListWnd> {
    static constexpr WindowSlot value = WindowSlot::kMasterListWnd;
};
