#pragma once
#include "wnd/social/lookorgwnd.h"

// The tribes an NPC lets the player visit.
class LookOrgTravelWnd : public TribeListWnd {
public:
    explicit LookOrgTravelWnd(const WindowContext& context);
    void OnTravel() { OnAction(); }
};
