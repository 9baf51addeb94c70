#include "wnd/social/lookorgwnd.h"

WindowLook LookOrgWindowLook() {
    WindowLook look;
    look.pack = "lookorg";
    look.background = "menu/lookorg/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 190;
    look.closeY = 18;
    return look;
}

LookOrgWnd::LookOrgWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, LookOrgWindowLook()) { Reset(0); }

int LookOrgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    npcId = 0;
    return 1;
}
