/*
 * Turns start, result and hide records into a small state machine that Draw plays out. While
 * running, the fill is worked out from the clock at each draw, so no timer is needed; a full bar
 * waits for a result or hide record. An ending is counted in draws instead of time, and its last
 * draw hides the bar and returns it to idle.
 */
#include "wnd/guide/progresswnd.h"

#include <cstring>

#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "platform/clock.h"
#include "wnd/windowkit.h"

namespace {

constexpr int kProgressBarX = 15, kProgressBarY = 1, kProgressBarLength = 108;

// Without its pictures an ending still takes the time of a short animation.
constexpr int kDefaultEndingFrames = 5;

WindowLook ProgressLook() {
    WindowLook look;
    look.pack = "progress";
    look.background = "menu/progress/back.tcb";
    look.width = 140;
    look.height = 24;
    look.home = {WindowHome::kCentred, 480, WCanvas::kViewHeight};
    return look;
}

// A missing or invalid frame is skipped, so the bar still works without its pictures.
void DrawFrame(WCanvas* canvas, const TcaAnimation& animation, int frame, int x, int y) {
    FrameSprite* f = animation.Frame(frame);
    if (canvas == nullptr || f == nullptr || !f->IsValid()) return;
    canvas->SetPos(x, y)->Draw(f, 0);
}

}  // namespace

ProgressWnd::ProgressWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, ProgressLook()), context_(context) {
    {
        WindowPackScope pack("progress");
        bar_.Load("menu/progress/bar.tcb");
        ball_.Load("menu/progress/ball.tca");
        succeed_.Load("menu/progress/succeed.tca");
        fail_.Load("menu/progress/fail.tca");
    }
    PlaceAtHome();
    ClearState();
}

void ProgressWnd::ClearState() {
    state = kIdle;
    startTime = 0;
    duration = 0;
    caption_[0] = '\0';
}

// A start drops whatever was running before. A result with an unknown code leaves the state alone,
// and unknown messages are ignored.
void ProgressWnd::OnRecord(const ProgressRecord& record) {
    switch (record.message) {
    case ProgressRecord::kStart:
        ClearState();
        state = kRunning;
        startTime = timeGetTime();
        // Zero seconds become 1000 ms, so a started bar does not begin full.
        duration = record.seconds == 0 ? 1000u : record.seconds * 1000u;
        // Copies kCaptionBytes + 1 bytes, so the record's caption must be at least that long and
        // hold its terminator.
        std::memcpy(caption_, record.caption, sizeof caption_);
        ToDisplayTextInPlace(caption_);
        Show(true);
        break;
    case ProgressRecord::kResult:
        if (record.result == ProgressRecord::kSuccess) state = kSucceeded;
        else if (record.result == ProgressRecord::kFailure) state = kFailed;
        break;
    case ProgressRecord::kHide: Show(false); break;
    default: break;
    }
}

void ProgressWnd::Show(bool on) {
    shown = on ? 1 : 0;
    if (!on) ClearState();
}

// The unsigned difference stays right when the millisecond clock wraps, and the 64-bit product
// cannot overflow. For a 3000 ms action, 1500 ms give 1500 * 108 / 3000 = 54 pixels. A zero
// duration counts as full, which also avoids the division.
int ProgressWnd::Filled(uint32_t now) const {
    if (duration == 0) return kProgressBarLength;
    const uint64_t filled = static_cast<uint64_t>(now - startTime) * kProgressBarLength / duration;
    return filled > static_cast<uint64_t>(kProgressBarLength) ? kProgressBarLength : static_cast<int>(filled);
}

int ProgressWnd::EndingFrames(int32_t forState) const {
    const TcaAnimation& a = forState == kSucceeded ? succeed_ : fail_;
    return a.frameCount > 0 && a.frames != nullptr ? a.frameCount : kDefaultEndingFrames;
}

void ProgressWnd::Draw(WCanvas* canvas) {
    if (state == kIdle) return;
    // Centres the caption at 6 pixels a byte: in a 140 pixel window 8 bytes start at 70 - 24 = 46.
    const int captionX = x + width / 2 - 3 * static_cast<int>(std::strlen(caption_));
    if (state == kRunning) {
        if (canvas == nullptr) return;
        const int filled = Filled(timeGetTime());
        DrawFrame(canvas, ball_, 0, x + kProgressBarX + filled - 5, y + kProgressBarY);
        wndkit::DrawText12(canvas, captionX, y + 1, caption_, 0xFFFFFF);
        // The bar picture is drawn once per filled pixel, each copy one pixel further right.
        if (bar_.IsLoaded())
            for (int i = 0; i < filled; ++i) DrawPicture(canvas, bar_, x + kProgressBarX + i, y + kProgressBarY);
        BeginBackground(canvas);
        DrawPicture(canvas, background_, x, y);
        EndBackground(canvas);
        dirty = 0;
        return;
    }
    // An ending: the ball at the bar's end and the animation over the window; after its
    // last frame the bar hides itself.
    int32_t& counter = state == kSucceeded ? succeedCounter : failCounter;
    const TcaAnimation& animation = state == kSucceeded ? succeed_ : fail_;
    const int frames = EndingFrames(state);
    DrawFrame(canvas, ball_, 0, x + 110, y + kProgressBarY);
    wndkit::DrawText12(canvas, captionX, y + 1, caption_, 0xFFFFFF);
    DrawFrame(canvas, animation, counter / kDrawsPerFrame, x, y);
    dirty = 0;
    // Five frames take 40 draws. The counter goes back to 0 so that the next ending of this kind
    // starts at its first frame.
    if (++counter >= frames * kDrawsPerFrame) {
        counter = 0;
        Show(false);
    }
}
