#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The player's experience gourd: its state and the experience it holds.
class GourdWnd : public PackWindow {
public:
    GourdWnd(void* instance, int x, int y, int w, int h);
    GourdWnd() : GourdWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    uint8_t givenOut = 0;
    uint8_t taken = 0;
};

template <>
struct WindowSlotOf<GourdWnd> {
    static constexpr WindowSlot value = WindowSlot::kGourdWnd;
};
