#include "wnd/trade/decompoundwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "decompoundwnd";
    look.background = "menu/decompoundwnd/back.tcb";
    look.width = 195;
    look.height = 160;
    look.closeX = 170;
    look.closeY = 8;
    return look;
}

}  // namespace

DecompoundWnd::DecompoundWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int DecompoundWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    slotFilled = 0;
    bagPosition = -1;
    return 1;
}
