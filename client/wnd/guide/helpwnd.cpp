#include "wnd/guide/helpwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "help";
    look.background = "menu/help/back.tcb";
    look.width = 360;
    look.height = 400;
    look.closeX = 332;
    look.closeY = 16;
    return look;
}

}  // namespace

HelpWnd::HelpWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int HelpWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}

void HelpWnd::OpenPage(const char* page) {
    openedPage = page != nullptr ? page : "";
    Show(true);
}
