#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The life-skill order: a craft's kind, level and quality chosen from three lists.
class LifeCsWnd : public PackWindow {
public:
    LifeCsWnd(void* instance, int x, int y, int w, int h);
    LifeCsWnd() : LifeCsWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t craft = 0;           // 0 forging, 1 tailoring, 2 alchemy
    int32_t kindChoice = 0;
    int32_t levelChoice = 0;
    int32_t qualityChoice = 0;
};

template <>
struct WindowSlotOf<LifeCsWnd> {
    static constexpr WindowSlot value = WindowSlot::kLifeCsWnd;
};
