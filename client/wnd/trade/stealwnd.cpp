#include "wnd/trade/stealwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "steal";
    look.background = "menu/steal/back.tcb";
    look.width = 250;
    look.height = 350;
    look.closeX = 216;
    look.closeY = 8;
    look.closeImage = "menu/steal/close.tca";
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 550};
    return look;
}

}  // namespace

StealWnd::StealWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int StealWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    hoveredCell = 0;
    targetId = 0;
    for (StealCell& cell : cells) cell = StealCell();
    targetName[0] = secondWord[0] = caption[0] = fourthWord[0] = fifthWord[0] = '\0';
    return 1;
}
