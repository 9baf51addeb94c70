#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The team members throw dice for a dropped item before its countdown ends.
class DiceWnd : public PackWindow {
public:
    DiceWnd(void* instance, int x, int y, int w, int h);
    DiceWnd() : DiceWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t itemId = 0;
    int32_t pictureId = 0;
    int32_t countdownSeconds = 0;
    char text[500] = {};
    ItemDescText description;
};

template <>
struct WindowSlotOf<DiceWnd> {
    static constexpr WindowSlot value = WindowSlot::kDiceWnd;
};
