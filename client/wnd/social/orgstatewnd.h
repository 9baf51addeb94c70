#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The state of the reader's tribe: its name, the reader's office and the tribe's figures.
class OrgStateWnd : public PackWindow {
public:
    OrgStateWnd(void* instance, int x, int y, int w, int h);
    OrgStateWnd() : OrgStateWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t npcId = 0;
};

template <>
struct WindowSlotOf<OrgStateWnd> {
    static constexpr WindowSlot value = WindowSlot::kOrgStateWnd;
};
