#include "wnd/social/competewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "compete";
    look.background = "menu/compete/back.tcb";
    look.width = 225;
    look.height = 340;
    look.closeX = 194;
    look.closeY = 7;
    look.closeImage = "menu/compete/close.tca";
    return look;
}

}  // namespace

CompeteWnd::CompeteWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int CompeteWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    candidateCount = 0;
    selected = -1;
    return 1;
}
