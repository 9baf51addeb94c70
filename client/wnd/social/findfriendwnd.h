#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// Filters the player's friends by sex, class and level.
class FindFriendWnd : public PackWindow {
public:
    FindFriendWnd(void* instance, int x, int y, int w, int h);
    FindFriendWnd() : FindFriendWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t sexFilter = 0;
    int32_t classFilter = 0;
};

template <>
struct WindowSlotOf<FindFriendWnd> {
    static constexpr WindowSlot value = WindowSlot::kFindFriendWnd;
};
