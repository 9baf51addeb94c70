#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The current master and apprentices, one of whom the player leaves or expels.
class UnchainRelationWnd : public PackWindow {
public:
    UnchainRelationWnd(void* instance, int x, int y, int w, int h);
    UnchainRelationWnd() : UnchainRelationWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t selected = -1;
    int32_t topRow = 0;
};

template <>
struct WindowSlotOf<UnchainRelationWnd> {
    static constexpr WindowSlot value = WindowSlot::kUnchainRelationWnd;
};
