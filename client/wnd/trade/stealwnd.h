#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The steal window: the target's 24 grid cells and 8 side slots with their descriptions,
// and the target's texts.
class StealWnd : public PackWindow {
public:
    static constexpr int kCells = 32;   // 0-23 the grid, 24-31 the side slots

    struct StealCell {
        int32_t filled = 0;
        ItemDescText description;
    };

    StealWnd(void* instance, int x, int y, int w, int h);
    StealWnd() : StealWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t hoveredCell = 0;     // 1..24, 0 none
    int32_t targetId = 0;
    StealCell cells[kCells];
    char targetName[200] = {};
    char secondWord[20] = {};
    char caption[40] = {};
    char fourthWord[40] = {};
    char fifthWord[200] = {};
};

template <>
struct WindowSlotOf<StealWnd> {
    static constexpr WindowSlot value = WindowSlot::kStealWnd;
};
