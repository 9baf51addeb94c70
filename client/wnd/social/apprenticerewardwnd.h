#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "wnd/numberbox.h"
#include "wnd/packwindow.h"

class WindowContext;

// A master collects the minutes and the experience the apprentices earned him, and opens
// the merit exchange.
class ApprenticeRewardWnd : public PackWindow {
public:
    explicit ApprenticeRewardWnd(const WindowContext& context);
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

    // The reward record's minutes and upgrade experience: the window shows with them, its
    // claim button enabled while minutes are left.
    void ShowReward(int32_t unclaimedMinutes, int32_t upgrade);
    // The first claim button: the minutes in the box, checked against the unclaimed ones.
    void OnClaim();
    bool ClaimEnabled() const { return claimButton && claimButton->state != kButtonDisabled; }

    int32_t minutes = 0;         // unclaimed blessing minutes
    int32_t upgradeContribution = 0;
    std::unique_ptr<ImageButton> claimButton;
    std::unique_ptr<ImageButton> meritButton;
    EditBox minutesBox;

private:
    const WindowContext& context_;
    TcbImage dot_, dotMarked_;
    NumberBox amount_{*this, minutesBox, {114, 85, 164, 103}};
};
