#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The tribes an NPC lets the player visit.
class LookOrgTravelWnd : public PackWindow {
public:
    LookOrgTravelWnd(void* instance, int x, int y, int w, int h);
    LookOrgTravelWnd() : LookOrgTravelWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t npcId = 0;
};

template <>
struct WindowSlotOf<LookOrgTravelWnd> {
    static constexpr WindowSlot value = WindowSlot::kLookOrgTravelWnd;
};
