#include "wnd/trade/sparcompoundwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "sparcompound";
    look.background = "menu/sparcompound/back.tcb";
    look.width = 120;
    look.height = 140;
    look.closeX = 93;
    look.closeY = 12;
    look.closeImage = "menu/sparcompound/close.tca";
    return look;
}

}  // namespace

SparCompoundWnd::SparCompoundWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    Reset(0);
}

int SparCompoundWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    successRate = 0;
    for (SparSlot& slot : slots) slot = SparSlot();
    return 1;
}
