#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

class RecordReader;

// The tribes an NPC lets the player visit.
class LookOrgTravelWnd : public PackWindow {
public:
    LookOrgTravelWnd(void* instance, int x, int y, int w, int h);
    LookOrgTravelWnd() : LookOrgTravelWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // A tribe list record seen from its type byte: the start of the list for an NPC, or one
    // more row (at most kRows).
    void OnListStart(const RecordReader& r);
    void OnListRow();

    static constexpr int kRows = 100;
    int32_t npcId = 0;
    int32_t rowCount = 0;
};

template <>
struct WindowSlotOf<LookOrgTravelWnd> {
    static constexpr WindowSlot value = WindowSlot::kLookOrgTravelWnd;
};
