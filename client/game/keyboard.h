#pragma once
#include <cstdint>

#include "world/person.h"

// The keyboard state of the game screen: the Tab cycling list, the timers of the F5..F8
// actions and of the Space pick-up, and the check-map views.
struct KeyboardState {
    static constexpr int kTabCapacity = 400;
    struct TabEntry {
        PersonRef person;
        int32_t distance = 0;  // squared, in cells
    };
    TabEntry tab[kTabCapacity];
    int32_t tabCount = 0;
    int32_t tabNext = 0;
    int32_t tabFacing = -1;  // the own person's facing when the list was built; -1 rebuild
    uint32_t lastAct = 0;
    bool actUsed = false;
    uint32_t lastPickUp = 0;
    bool pickUpUsed = false;
    int32_t blockView = 0;
    int32_t itemView = 0;
    int32_t gridView = 0;
};

// The order of two Tab candidates of equal distance seen from (ox, oy) facing f: true when
// a comes first.
bool TabTieBefore(int f, int ox, int oy, int ax, int ay, int bx, int by);
