#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// A master collects the minutes and the experience the apprentices earned him.
class ApprenticeRewardWnd : public PackWindow {
public:
    ApprenticeRewardWnd(void* instance, int x, int y, int w, int h);
    ApprenticeRewardWnd() : ApprenticeRewardWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t minutes = 0;         // unclaimed blessing minutes
    int32_t upgradeContribution = 0;
};

template <>
struct WindowSlotOf<ApprenticeRewardWnd> {
    static constexpr WindowSlot value = WindowSlot::kApprenticeRewardWnd;
};
