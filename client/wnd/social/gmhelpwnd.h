#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The form through which a player asks the game masters for help.
class GmHelpWnd : public PackWindow {
public:
    GmHelpWnd(void* instance, int x, int y, int w, int h);
    GmHelpWnd() : GmHelpWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t category = 0;
};

template <>
struct WindowSlotOf<GmHelpWnd> {
    static constexpr WindowSlot value = WindowSlot::kGmHelpWnd;
};
