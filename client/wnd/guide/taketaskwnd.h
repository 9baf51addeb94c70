#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// A task offered by the server with the button that takes or completes it.
class TakeTaskWnd : public PackWindow {
public:
    TakeTaskWnd(void* instance, int x, int y, int w, int h);
    TakeTaskWnd() : TakeTaskWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t value = 0;
};

template <>
struct WindowSlotOf<TakeTaskWnd> {
    static constexpr WindowSlot value = WindowSlot::kTakeTaskWnd;
};
