#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The tribes an NPC lets the player apply to.
class LookOrgWnd : public PackWindow {
public:
    LookOrgWnd(void* instance, int x, int y, int w, int h);
    LookOrgWnd() : LookOrgWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t npcId = 0;
};

// The tribe windows' pack, background and close button (the travel list shares them).
WindowLook LookOrgWindowLook();

template <>
struct WindowSlotOf<LookOrgWnd> {
    static constexpr WindowSlot value = WindowSlot::kLookOrgWnd;
};
