#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class RecordReader;

// A task offered by the server: its text with a scroll bar and the button that takes or
// completes it, which sends the command line the server gave with the text as it is.
class TakeTaskWnd : public PackWindow {
public:
    static constexpr int kBodyBytes = 4096;
    static constexpr int kCommandBytes = 200;
    // The offer's mode byte: 0 hides the window; 1 and 3 choose the action button; any
    // other keeps the one chosen before.
    enum Mode : uint8_t { kHide = 0, kTake = 1, kComplete = 3 };

    TakeTaskWnd(void* instance, int x, int y, int w, int h);
    TakeTaskWnd() : TakeTaskWnd(nullptr, 0, 0, 0, 0) {}
    ~TakeTaskWnd() override;

    // An offer from its mode byte on: the mode, an unused byte, a 16-bit value, then the
    // text (the body, an ESC and the command line). An offer without a text changes the
    // action button only and is not shown.
    void SetData(const RecordReader& offer);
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
    // The listed buttons under a screen point: help, close, then the action button.
    ImageButton* ButtonAt(int px, int py) const;
    ImageButton* action_ = nullptr;
    char body_[kBodyBytes + 1] = {};
    char command_[kCommandBytes + 1] = {};
};

template <>
struct WindowSlotOf<TakeTaskWnd> {
    static constexpr WindowSlot value = WindowSlot::kTakeTaskWnd;
};
