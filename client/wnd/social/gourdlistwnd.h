#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The gourds given out that the player may pick up and fill.
class GourdListWnd : public PackWindow {
public:
    GourdListWnd(void* instance, int x, int y, int w, int h);
    GourdListWnd() : GourdListWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t selected = -1;
    int32_t topRow = 0;
};

template <>
struct WindowSlotOf<GourdListWnd> {
    static constexpr WindowSlot value = WindowSlot::kGourdListWnd;
};
