#include "wnd/trade/itemmallwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "shop";
    look.background = "menu/shop/bulletinboard.tcb";
    look.width = 730;
    look.height = 520;
    look.closeX = 704;
    look.closeY = 16;
    return look;
}

}  // namespace

ItemMallWnd::ItemMallWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int ItemMallWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    tab = 1;
    panel = 0;
    page = 0;
    chosenItem = -1;
    return 1;
}
