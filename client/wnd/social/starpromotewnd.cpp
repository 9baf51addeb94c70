#include "wnd/social/starpromotewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/promoteback.tcb";
    look.width = 270;
    look.height = 190;
    look.closeX = 240;
    look.closeY = 14;
    return look;
}

}  // namespace

StarPromoteWnd::StarPromoteWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int StarPromoteWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentStar = 1;
    nextStar = 2;
    return 1;
}
