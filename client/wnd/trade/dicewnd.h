#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class TcbImage;
class WindowContext;

// The item the team throws dice for (message 84/25): its ids, the countdown and its text.
struct DiceItem {
    int32_t itemId = 0;
    int32_t pictureId = 0;
    int32_t countdownSeconds = 0;
    char text[500] = {};
};

// The team members throw dice for a dropped item before its countdown ends: the item, a
// bar that grows one pixel for each of its 78 steps, the throw button "投掷" and the close
// button. When the bar is full the window hides without a throw.
class DiceWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kSteps = 78;
    static constexpr int kBetX = 126, kBetY = 48;
    static constexpr int kBarX = 12, kBarY = 55;
    static constexpr int kTextX = 56, kTextY = 14;
    static constexpr int kIconX = 29, kIconY = 29;
    static constexpr int kIconLeft = 9, kIconTop = 7, kIconRight = 42, kIconBottom = 42;

    explicit DiceWnd(const WindowContext& context);
    ~DiceWnd() override;

    int Reset(int unused) override;
    // Showing restarts the countdown at the current tick and forgets the description.
    void Show(bool on) override;
    // The countdown steps, then the bar, the text, the icon and the buttons in front of
    // the background.
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    // Over the icon the item's description is asked for ("desc ? ID#").
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // The steps elapsed at now: 78 x the time since showing / the countdown. A countdown
    // of 0 seconds or less never moves. At 78 steps a shown window hides itself.
    int StepCountdown(uint32_t now);
    int StepsElapsed() const { return stepsElapsed_; }
    // "team bet ITEM#" and the window hides.
    void OnBetClick();
    ImageButton* BetButton() const { return bet_.get(); }

    // The item thrown for.
    void SetItem(const DiceItem& item);
    // The item text as the window draws it: broken after 14 bytes, two lines at most.
    const char* ShownText() const { return wrapped_; }

    // The text layout of this window and the item mall: the destination (size bytes) is
    // cleared, then filled with the text broken after every width bytes of the source
    // (never inside a two-byte character); an LF of the text ends a line too. When the
    // line ends reach lineLimit (0: no limit) the text stops with "...". Returns the
    // number of line ends.
    static int WrapText(char* out, size_t size, const char* text, int width, int lineLimit);

    int32_t itemId = 0;
    int32_t pictureId = 0;
    int32_t countdownSeconds = 0;
    char text[500] = {};
    ItemDescText description;

private:
    const WindowContext& context_;
    char wrapped_[500] = {};
    std::unique_ptr<ImageButton> bet_;
    TcbImage elapsed_;             // one step of the bar
    uint32_t startTick_ = 0;
    int stepsElapsed_ = 0;
};
