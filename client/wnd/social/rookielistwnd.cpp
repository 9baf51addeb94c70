#include "wnd/social/rookielistwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/rookieback.tcb";
    look.width = 430;
    look.height = 340;
    look.closeX = 379;
    look.closeY = 14;
    return look;
}

}  // namespace

RookieListWnd::RookieListWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int RookieListWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    return 1;
}
