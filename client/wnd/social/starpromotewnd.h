#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// A master's star level and the next one he may rise to.
class StarPromoteWnd : public PackWindow {
public:
    StarPromoteWnd(void* instance, int x, int y, int w, int h);
    StarPromoteWnd() : StarPromoteWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t currentStar = 1;
    int32_t nextStar = 2;
};

template <>
struct WindowSlotOf<StarPromoteWnd> {
    static constexpr WindowSlot value = WindowSlot::kStarPromoteWnd;
};
