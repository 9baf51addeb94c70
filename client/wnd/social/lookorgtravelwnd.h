#pragma once
#include "wnd/social/lookorgwnd.h"

// The tribes an NPC lets the player visit.
class LookOrgTravelWnd : public TribeListWnd {
public:
    LookOrgTravelWnd(void* instance, int x, int y, int w, int h);
    LookOrgTravelWnd() : LookOrgTravelWnd(nullptr, 0, 0, 0, 0) {}
    void OnTravel() { OnAction(); }
};
