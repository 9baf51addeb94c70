#include "wnd/social/orgstatewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "orgstate";
    look.background = "menu/orgstate/back.tcb";
    look.width = 275;
    look.height = 440;
    look.closeX = 248;
    look.closeY = 15;
    look.home = {500, 150, 600};
    return look;
}

}  // namespace

OrgStateWnd::OrgStateWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int OrgStateWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    npcId = 0;
    return 1;
}
