#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/trade/twoslotwnd.h"

// The spar compounding window: two spars from the bag, 100 % once both are in.
class SparCompoundWnd : public TwoSlotWnd {
public:
    explicit SparCompoundWnd(const WindowContext& context);

    void OnCompoundClick() { Act(); }

private:
    void OnBothFilled() override { successRate = 100; }
    void SendAction(int32_t first, int32_t second) override;
    void DrawTexts(WCanvas* canvas) override;
};
