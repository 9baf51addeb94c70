#include "wnd/trade/repairwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "repair";
    look.background = "menu/repair/back.tcb";
    look.width = 240;
    look.height = 470;
    look.closeX = 212;
    look.closeY = 16;
    return look;
}

}  // namespace

RepairWnd::RepairWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int RepairWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    identify = 0;
    currentPage = 0;
    selectedItem = -1;
    mode = 0;
    npcId = 0;
    askedItemId = 0;
    cost = 0;
    second = 0;
    confirming = 0;
    return 1;
}

void RepairWnd::SetPageFlags(int32_t flags) {
    pages_ = BagPageFlags::Split(flags);
    dirty = 1;
}
