#include "wnd/social/unchainrelationwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "UnchainRelation";
    look.background = "menu/UnchainRelation/back.tcb";
    look.width = 280;
    look.height = 230;
    look.closeX = 253;
    look.closeY = 15;
    return look;
}

}  // namespace

UnchainRelationWnd::UnchainRelationWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    Reset(0);
}

int UnchainRelationWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    topRow = 0;
    return 1;
}
