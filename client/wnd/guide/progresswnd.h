#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The casting bar the server raises while the hero performs a timed action. The game
// screen draws it itself, outside the open-window stack; it takes no input.
class ProgressWnd : public PackWindow {
public:
    enum State : int32_t { kIdle = 0, kRunning = 1, kSucceeded = 2, kFailed = 3 };
    static constexpr int kCaptionBytes = 20;

    ProgressWnd(void* instance, int x, int y, int w, int h);
    ProgressWnd() : ProgressWnd(nullptr, 0, 0, 0, 0) {}

    // Stores the shown byte only (no stack, no sound); hiding clears the bar.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t, PackedPoint) override { return 1; }
    int OnRButtonDown(uint32_t, PackedPoint) override { return 1; }
    // The game screen's reset leaves the bar as it is.
    int Reset(int) override { return 1; }

    // Idle, no start, no duration, no caption.
    void ClearState();
    const char* Caption() const { return caption_; }

    int32_t state = kIdle;
    uint32_t startTime = 0;
    uint32_t duration = 0;

private:
    char caption_[kCaptionBytes + 1] = {};
};

template <>
struct WindowSlotOf<ProgressWnd> {
    static constexpr WindowSlot value = WindowSlot::kProgressWnd;
};
