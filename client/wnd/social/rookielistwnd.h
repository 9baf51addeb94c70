#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The players looking for a master.
class RookieListWnd : public PackWindow {
public:
    RookieListWnd(void* instance, int x, int y, int w, int h);
    RookieListWnd() : RookieListWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t selected = -1;
    int32_t topRow = 0;
};

template <>
struct WindowSlotOf<RookieListWnd> {
    static constexpr WindowSlot value = WindowSlot::kRookieListWnd;
};
