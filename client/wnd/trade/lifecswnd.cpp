#include "wnd/trade/lifecswnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "lifecs";
    look.background = "menu/lifecs/back.tcb";
    look.width = 230;
    look.height = 200;
    look.closeX = 196;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

}  // namespace

LifeCsWnd::LifeCsWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int LifeCsWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    kindChoice = levelChoice = qualityChoice = 0;
    return 1;
}
