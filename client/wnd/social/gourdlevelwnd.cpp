#include "wnd/social/gourdlevelwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "gourd";
    look.background = "menu/gourd/quest_back.tcb";
    look.width = 210;
    look.height = 110;
    return look;
}

}  // namespace

GourdLevelWnd::GourdLevelWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int GourdLevelWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}
