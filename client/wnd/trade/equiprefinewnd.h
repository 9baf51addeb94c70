#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/trade/twoslotwnd.h"

// The equipment refining window: the equipment and a crystal from the bag, the success
// rate the server reports (asked on each click while both are in), "合成" refines.
class EquipRefineWnd : public TwoSlotWnd {
public:
    explicit EquipRefineWnd(const WindowContext& context);

    void OnRefineClick() { Act(); }
    // Message 37/0: the rate, also while the window is hidden.
    void SetRate(int32_t percent) {
        successRate = percent;
        dirty = 1;
    }

private:
    void OnBothFilled() override;
    void SendAction(int32_t first, int32_t second) override;
    void DrawTexts(WCanvas* canvas) override;
};
