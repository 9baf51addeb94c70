#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

#include "model/guiderecords.h"

// A task offered by the server: its text with a scroll bar and the button that takes or
// completes it, which sends the command line the server gave with the text as it is.
class TakeTaskWnd : public PackWindow {
public:
    static constexpr int kBodyBytes = TaskOffer::kBodyBytes;
    static constexpr int kCommandBytes = TaskOffer::kCommandBytes;

    explicit TakeTaskWnd(const WindowContext& context);
    ~TakeTaskWnd() override;

    // An offer: hide, or the action button, the value and the text. An offer without a
    // text changes the action button only and is not shown.
    void SetData(const TaskOffer& offer);
    // The take and complete buttons: the stored command with CR LF, and the window hides.
    void OnCommand();
    // The scroll bar moved: its position becomes the text view's first line.
    void OnScrollBar(int position);

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    const char* Body() const { return body_; }
    const char* Command() const { return command_; }
    // The action button of the list (take or complete), null before an offer chose one.
    ImageButton* ActionButton() const { return action_; }

    int32_t value = 0;
    MessageLogBox text;
    ScrollBar scrollBar;
    std::unique_ptr<ImageButton> helpButton;
    std::unique_ptr<ImageButton> takeButton;
    std::unique_ptr<ImageButton> completeButton;

private:
    // The take or complete button the offer asks for, routed with the others.
    void SetActionButton(ImageButton* button);
    ImageButton* action_ = nullptr;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    char body_[kBodyBytes + 1] = {};
    char command_[kCommandBytes + 1] = {};
    const WindowContext& context_;
};
