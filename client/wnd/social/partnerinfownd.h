#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The details of one master of the master list.
class PartnerInfoWnd : public PackWindow {
public:
    PartnerInfoWnd(void* instance, int x, int y, int w, int h);
    PartnerInfoWnd() : PartnerInfoWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t id = 0;
    int32_t level = 0;
    int32_t stars = 0;
    char name[20] = {};
};

template <>
struct WindowSlotOf<PartnerInfoWnd> {
    static constexpr WindowSlot value = WindowSlot::kPartnerInfoWnd;
};
