#include "wnd/social/masterlistwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/back.tcb";
    look.width = 430;
    look.height = 340;
    look.closeX = 381;
    look.closeY = 14;
    return look;
}

}  // namespace

MasterListWnd::MasterListWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int MasterListWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    return 1;
}
