#include "wnd/trade/equiprefinewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "equipproficiency";
    look.background = "menu/equipproficiency/back.tcb";
    look.width = 120;
    look.height = 140;
    look.closeX = 93;
    look.closeY = 12;
    return look;
}

}  // namespace

EquipRefineWnd::EquipRefineWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int EquipRefineWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    successRate = 0;
    itemId = 0;
    bagPosition = -1;
    return 1;
}
