#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"
#include "wnd/social/amountbox.h"

class RecordReader;

// A master collects the minutes and the experience the apprentices earned him, and opens
// the merit exchange.
class ApprenticeRewardWnd : public PackWindow {
public:
    // The reward record's sub-type.
    static constexpr uint8_t kRewardRecord = 16;

    ApprenticeRewardWnd(void* instance, int x, int y, int w, int h);
    ApprenticeRewardWnd() : ApprenticeRewardWnd(nullptr, 0, 0, 0, 0) {}
    ~ApprenticeRewardWnd() override;

    // Shows silently.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // The reward record from its sub-type byte on: the minutes and the upgrade experience
    // here, the merit points and the star level into the merit window. A record shorter
    // than its four values is refused.
    void OnServerData(const RecordReader& r);
    // The first claim button: the minutes in the box, checked against the unclaimed ones.
    void OnClaim();
    // The second claim button: the merit window.
    void OpenMerit();
    bool ClaimEnabled() const { return claimButton && claimButton->state != kButtonDisabled; }

    int32_t minutes = 0;         // unclaimed blessing minutes
    int32_t upgradeContribution = 0;
    std::unique_ptr<ImageButton> claimButton;
    std::unique_ptr<ImageButton> meritButton;
    EditBox minutesBox;

private:
    TcbImage dot_, dotMarked_;
    AmountBox amount_{*this, minutesBox, {114, 85, 164, 103}};
};

template <>
struct WindowSlotOf<ApprenticeRewardWnd> {
    static constexpr WindowSlot value = WindowSlot::kApprenticeRewardWnd;
};
