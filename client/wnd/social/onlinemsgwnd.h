#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// A bulletin the server sends: a titled text acknowledged with OK.
class OnLineMsgWnd : public PackWindow {
public:
    OnLineMsgWnd(void* instance, int x, int y, int w, int h);
    OnLineMsgWnd() : OnLineMsgWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
};

template <>
struct WindowSlotOf<OnLineMsgWnd> {
    static constexpr WindowSlot value = WindowSlot::kOnLineMsgWnd;
};
