#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

class RecordReader;

// The table of tribes the player chooses one from to apply to.
class CheckOrgStateWnd : public PackWindow {
public:
    CheckOrgStateWnd(void* instance, int x, int y, int w, int h);
    CheckOrgStateWnd() : CheckOrgStateWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // A tribe table row: counted (at most kRows), then the window shows.
    void OnTableRow();

    static constexpr int kRows = 100;
    int32_t rowCount = 0;
    int32_t selected = -1;
    int32_t topRow = 0;
};

template <>
struct WindowSlotOf<CheckOrgStateWnd> {
    static constexpr WindowSlot value = WindowSlot::kCheckOrgStateWnd;
};
