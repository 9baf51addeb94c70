#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// A master exchanges merit points for rewards according to his star level.
class MeritWnd : public PackWindow {
public:
    MeritWnd(void* instance, int x, int y, int w, int h);
    MeritWnd() : MeritWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t meritPoints = 0;
    int32_t starLevel = 0;
};

template <>
struct WindowSlotOf<MeritWnd> {
    static constexpr WindowSlot value = WindowSlot::kMeritWnd;
};
