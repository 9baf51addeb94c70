#include "wnd/social/checkorgstatewnd.h"

#include "net/recordreader.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "checkorgstate";
    look.background = "menu/checkorgstate/back.tcb";
    look.width = 430;
    look.height = 330;
    look.closeX = 382;
    look.closeY = 12;
    look.closeImage = "menu/checkorgstate/close.tca";
    return look;
}

}  // namespace

CheckOrgStateWnd::CheckOrgStateWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int CheckOrgStateWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    rowCount = 0;
    return 1;
}

void CheckOrgStateWnd::OnTableRow() {
    if (rowCount < kRows) ++rowCount;
    Show(true);
}
