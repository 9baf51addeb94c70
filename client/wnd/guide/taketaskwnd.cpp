#include "wnd/guide/taketaskwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "taketask";
    look.background = "menu/taketask/back.tcb";
    look.width = 200;
    look.height = 350;
    look.closeX = 172;
    look.closeY = 12;
    look.closeImage = "menu/taketask/close.tca";
    return look;
}

}  // namespace

TakeTaskWnd::TakeTaskWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int TakeTaskWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    value = 0;
    return 1;
}
