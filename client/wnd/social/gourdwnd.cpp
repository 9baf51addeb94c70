#include "wnd/social/gourdwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "gourd";
    look.background = "menu/gourd/back.tcb";
    look.width = 260;
    look.height = 170;
    return look;
}

}  // namespace

GourdWnd::GourdWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int GourdWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}
