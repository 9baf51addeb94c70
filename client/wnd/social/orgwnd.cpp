#include "wnd/social/orgwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "org";
    look.background = "menu/org/back1.tcb";
    look.width = 260;
    look.height = 470;
    look.closeX = 210;
    look.closeY = 17;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 550};
    return look;
}

}  // namespace

OrgWnd::OrgWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int OrgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    shownTab = kRosterTab;
    npcId = 0;
    ownPosition = 1;
    for (TribeSkill& skill : skills) skill = TribeSkill();
    return 1;
}

