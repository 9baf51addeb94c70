#include "wnd/trade/distributewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "distribute";
    look.background = "menu/distribute/back.tcb";
    look.width = 120;
    look.height = 200;
    return look;
}

}  // namespace

DistributeWnd::DistributeWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int DistributeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    for (Member& m : members) m = Member();
    chosenRow = -1;
    itemId = 0;
    pictureId = 0;
    itemName[0] = '\0';
    description.Clear();
    return 1;
}
