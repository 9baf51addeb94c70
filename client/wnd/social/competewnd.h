#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The election of a tribe office: the candidates by their votes and their statements.
class CompeteWnd : public PackWindow {
public:
    CompeteWnd(void* instance, int x, int y, int w, int h);
    CompeteWnd() : CompeteWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t candidateCount = 0;
    int32_t selected = -1;
};

template <>
struct WindowSlotOf<CompeteWnd> {
    static constexpr WindowSlot value = WindowSlot::kCompeteWnd;
};
