#include "wnd/trade/consignwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "DianCard";
    look.background = "menu/DianCard/sales.tcb";
    look.width = 410;
    look.height = 455;
    return look;
}

}  // namespace

ConsignWnd::ConsignWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), priceBox(this, 157, 310, 226, 18, 1) {
    priceBox.SetNumeric(1);
    Reset(0);
}

int ConsignWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    panel = 0;
    page = 0;
    selectedRow = -1;
    amount = 0;
    duration = 0;
    price = 0;
    priceBox.Clear();
    return 1;
}
