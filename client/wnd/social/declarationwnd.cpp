#include "wnd/social/declarationwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/enounce_back.tcb";
    look.width = 270;
    look.height = 220;
    return look;
}

}  // namespace

DeclarationWnd::DeclarationWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int DeclarationWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}
