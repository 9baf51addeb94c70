#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The automatic replies to private messages: ten texts, the chosen one sent while the
// switch is on.
class AutoReplyWnd : public PackWindow {
public:
    AutoReplyWnd(void* instance, int x, int y, int w, int h);
    AutoReplyWnd() : AutoReplyWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    uint8_t active = 0;
    int32_t replyIndex = 0;      // 0..9
    char replies[10][256] = {};
};

template <>
struct WindowSlotOf<AutoReplyWnd> {
    static constexpr WindowSlot value = WindowSlot::kAutoReplyWnd;
};
