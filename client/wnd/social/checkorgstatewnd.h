#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The table of tribes the player chooses one from to apply to.
class CheckOrgStateWnd : public PackWindow {
public:
    CheckOrgStateWnd(void* instance, int x, int y, int w, int h);
    CheckOrgStateWnd() : CheckOrgStateWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t selected = -1;
    int32_t topRow = 0;
};

template <>
struct WindowSlotOf<CheckOrgStateWnd> {
    static constexpr WindowSlot value = WindowSlot::kCheckOrgStateWnd;
};
