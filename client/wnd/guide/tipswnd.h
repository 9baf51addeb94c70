#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The tip box at the lower right: it fades in, stays a while and fades out by itself. The
// game screen draws it outside the open-window stack; it takes no mouse input.
class TipsWnd : public PackWindow {
public:
    static constexpr int kBodyBytes = 4096;
    static constexpr int kFadeFrames = 32;
    static constexpr int kShownFrames = 288;   // fade in, stay, fade out

    TipsWnd(void* instance, int x, int y, int w, int h);
    TipsWnd() : TipsWnd(nullptr, 0, 0, 0, 0) {}

    // Showing a hidden box starts its fade; showing a shown one makes it fully visible
    // again for its whole time. No stack, no sound.
    void Show(bool on) override;
    // One frame of the fade; after the last the box hides itself.
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnRButtonDown(uint32_t, PackedPoint) override { return 1; }
    // The game screen's reset leaves the box as it is.
    int Reset(int) override { return 1; }

    int32_t fadeCounter = 0;
    int32_t alpha = 0;
};

template <>
struct WindowSlotOf<TipsWnd> {
    static constexpr WindowSlot value = WindowSlot::kTipsWnd;
};
