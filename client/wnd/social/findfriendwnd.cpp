#include "wnd/social/findfriendwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "findfriend";
    look.background = "menu/findfriend/back.tcb";
    look.width = 175;
    look.height = 340;
    look.closeX = 141;
    look.closeY = 18;
    return look;
}

}  // namespace

FindFriendWnd::FindFriendWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int FindFriendWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    sexFilter = 0;
    classFilter = 0;
    return 1;
}
