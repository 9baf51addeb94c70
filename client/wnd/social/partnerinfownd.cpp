#include "wnd/social/partnerinfownd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/par_info_back.tcb";
    look.width = 240;
    look.height = 340;
    return look;
}

}  // namespace

PartnerInfoWnd::PartnerInfoWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int PartnerInfoWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}
