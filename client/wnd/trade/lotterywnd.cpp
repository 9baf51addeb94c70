#include "wnd/trade/lotterywnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "ernie";
    look.background = "menu/ernie/back.tcb";
    look.width = 200;
    look.height = 260;
    return look;
}

}  // namespace

LotteryWnd::LotteryWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    PlaceAtHome();
    Reset(0);
}

int LotteryWnd::Reset(int) {
    Hide();
    dirty = 0;
    return 1;
}

bool LotteryWnd::IsReady() const { return prizes[0].icon && prizes[0].icon->IsLoaded(); }

bool LotteryWnd::IsIdle() const { return !IsReady() || resultKnown; }

bool LotteryWnd::HasPrize(int slot) const { return slot >= 1 && slot <= kPrizes && prizes[slot - 1].description.HasText(); }
