#include "wnd/social/apprenticerewardwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "Encouragement";
    look.background = "menu/Encouragement/back1.tcb";
    look.width = 280;
    look.height = 190;
    look.closeX = 253;
    look.closeY = 15;
    look.home = {300, 200, 600};
    return look;
}

}  // namespace

ApprenticeRewardWnd::ApprenticeRewardWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    Reset(0);
}

int ApprenticeRewardWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    minutes = 0;
    upgradeContribution = 0;
    return 1;
}
