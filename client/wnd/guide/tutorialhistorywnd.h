/*
 * A pack window that adds one piece of state, the selection, which Reset puts back to -1.
 */
#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The tutorial tips the player has seen.
class TutorialHistoryWnd : public PackWindow {
public:
    TutorialHistoryWnd(void* instance, int x, int y, int w, int h);
    TutorialHistoryWnd() : TutorialHistoryWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t selected = -1;
};
