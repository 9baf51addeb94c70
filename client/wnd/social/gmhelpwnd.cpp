#include "wnd/social/gmhelpwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "GMhelp";
    look.background = "menu/gmhelp/back1.tcb";
    look.width = 430;
    look.height = 350;
    look.closeX = 381;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

}  // namespace

GmHelpWnd::GmHelpWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int GmHelpWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    category = 0;
    return 1;
}
