#include "wnd/social/lookorgtravelwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "lookorg";
    look.background = "menu/lookorg/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 190;
    look.closeY = 18;
    return look;
}

}  // namespace

LookOrgTravelWnd::LookOrgTravelWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int LookOrgTravelWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    npcId = 0;
    return 1;
}
