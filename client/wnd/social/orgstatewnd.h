#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

class RecordReader;

// The state of the reader's tribe: its name, the reader's office and the tribe's figures.
class OrgStateWnd : public PackWindow {
public:
    OrgStateWnd(void* instance, int x, int y, int w, int h);
    OrgStateWnd() : OrgStateWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // The tribe message's records for this window, seen from their type byte: the two
    // stored values, the header (which shows the window) and the figures.
    void OnStoredValues(const RecordReader& r);
    void OnStateHeader(const RecordReader& r);
    void OnStateFigures(const RecordReader& r);

    int32_t npcId = 0;
    int16_t storedValues[2] = {};
    int32_t contribution = 0, contributionMaximum = 0;
    char tribeName[13] = {};
    char officeTitle[40] = {};
    int32_t figures[8] = {};  // scale, technology, military, strength, prosperity, security, supplies, funds
};

template <>
struct WindowSlotOf<OrgStateWnd> {
    static constexpr WindowSlot value = WindowSlot::kOrgStateWnd;
};
