#include "wnd/social/onlinemsgwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "OnLineMsg";
    look.background = "menu/OnLineMsg/back.tcb";
    look.width = 430;
    look.height = 345;
    look.closeX = 381;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

}  // namespace

OnLineMsgWnd::OnLineMsgWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int OnLineMsgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}
