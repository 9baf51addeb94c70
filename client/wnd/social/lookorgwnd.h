#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

class RecordReader;

// The tribes an NPC lets the player apply to.
class LookOrgWnd : public PackWindow {
public:
    LookOrgWnd(void* instance, int x, int y, int w, int h);
    LookOrgWnd() : LookOrgWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // A tribe list record seen from its type byte: the start of the list for an NPC, or one
    // more row (at most kRows).
    void OnListStart(const RecordReader& r);
    void OnListRow();

    static constexpr int kRows = 100;
    int32_t npcId = 0;
    int32_t rowCount = 0;
};

// The start of a tribe list (the record seen from its type byte) takes the NPC id and
// empties the list.
void StartTribeList(const RecordReader& r, int32_t& npcId, int32_t& rowCount);

// The tribe windows' pack, background and close button (the travel list shares them).
WindowLook LookOrgWindowLook();

template <>
struct WindowSlotOf<LookOrgWnd> {
    static constexpr WindowSlot value = WindowSlot::kLookOrgWnd;
};
