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

    // A tribe list record seen from its type byte: sub-kind 1 starts the list for an NPC,
    // 2 adds a row (at most kRows); other sub-kinds are ignored.
    void OnServerData(const RecordReader& r);

    static constexpr int kRows = 100;
    int32_t npcId = 0;
    int32_t rowCount = 0;
};

// Sub-kind 1 of a tribe list record (seen from its type byte) starts the list with the NPC
// id, sub-kind 2 counts one more row up to the limit; a cut record changes nothing.
void ReadTribeListRecord(const RecordReader& r, int32_t& npcId, int32_t& rowCount, int limit);

// The tribe windows' pack, background and close button (the travel list shares them).
WindowLook LookOrgWindowLook();

template <>
struct WindowSlotOf<LookOrgWnd> {
    static constexpr WindowSlot value = WindowSlot::kLookOrgWnd;
};
