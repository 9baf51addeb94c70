#include "wnd/social/gourdlistwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "gourd";
    look.background = "menu/gourd/channel_back.tcb";
    look.width = 290;
    look.height = 210;
    return look;
}

}  // namespace

GourdListWnd::GourdListWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int GourdListWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    return 1;
}
