#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The level band a gourd is given out to.
class GourdLevelWnd : public PackWindow {
public:
    GourdLevelWnd(void* instance, int x, int y, int w, int h);
    GourdLevelWnd() : GourdLevelWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
};

template <>
struct WindowSlotOf<GourdLevelWnd> {
    static constexpr WindowSlot value = WindowSlot::kGourdLevelWnd;
};
