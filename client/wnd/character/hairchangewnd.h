#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/gamewindow.h"
#include "world/previewfigure.h"

// The hair and portrait choice the server offers (message 162 sub-type 11): a figure of
// the own character shows the hair, and saving sends "sculpt 1 <portrait> <hair>".
class HairChangeWnd final : public GameWindowBase {
public:
    enum Button { kCancel, kSave, kPortraitLeft, kPortraitRight, kHairLeft, kHairRight, kTurnLeft, kTurnRight, kClose,
                  kButtons };
    static constexpr int kPortraits = 5;

    explicit HairChangeWnd(const WindowContext& context);
    ~HairChangeWnd() override;

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    void StepPortrait(int step);
    void StepHair(int step);
    // Sends the choice when it changed and the hero is in its own figure.
    void Save();
    // The number a choice goes to the server as (and the figure's hair): 1-based, or
    // 1001-based with the second picture set.
    int32_t Numbered(int32_t choice) const { return choice + (pictureSet == 2 ? 1001 : 1); }

    PreviewFigure preview;
    int32_t portraitChoice = 1, hairChoice = 1;
    int32_t hairCount = 8, portraitCount = kPortraits;
    int32_t startingHair = 1, startingPortrait = 1;
    int32_t pictureSet = 0;
    std::unique_ptr<ImageButton> buttons[kButtons];

private:
    ButtonSet buttonSet_{*this, ButtonSet::HoverRule::kAnyState};
    TcbImage background_;
    TcbImage boys_[kPortraits], girls_[kPortraits];
    const WindowContext& context_;
};
