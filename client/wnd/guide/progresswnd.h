#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "wnd/packwindow.h"

#include "model/guiderecords.h"

// The casting bar the server raises while the hero performs a timed action: a caption over
// a bar that fills in the given time, then a short success or failure animation. The game
// screen draws it itself, outside the open-window stack (over the country map too); it
// takes no input.
class ProgressWnd : public PackWindow {
public:
    enum State : int32_t { kIdle = 0, kRunning = 1, kSucceeded = 2, kFailed = 3 };
    static constexpr int kCaptionBytes = ProgressRecord::kCaptionBytes;
    // Each frame of an ending animation stays this many draws.
    static constexpr int kDrawsPerFrame = 8;

    explicit ProgressWnd(const WindowContext& context);

    // Start runs the bar from empty, a result ends it with its animation, hide hides it.
    void OnRecord(const ProgressRecord& record);
    // Stores the shown byte only (no stack, no sound); hiding clears the bar.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t, PackedPoint) override { return 1; }
    int OnRButtonDown(uint32_t, PackedPoint) override { return 1; }
    // The game screen's reset leaves the bar as it is.
    int Reset(int) override { return 1; }

    const char* Caption() const { return caption_; }
    // The bar's filled pixels at a time: 0 to 108, full once the time is over.
    int Filled(uint32_t now) const;
    // The ending animations' frame counts (5 each without their pictures).
    int EndingFrames(int32_t forState) const;

    int32_t state = kIdle;
    uint32_t startTime = 0;
    uint32_t duration = 0;
    // The success and failure animations' draw counters (0 between animations).
    int32_t succeedCounter = 0;
    int32_t failCounter = 0;

private:
    // Idle, no start, no duration, no caption.
    void ClearState();

    TcbImage bar_;
    TcaAnimation ball_, succeed_, fail_;
    char caption_[kCaptionBytes + 1] = {};
    const WindowContext& context_;
};
