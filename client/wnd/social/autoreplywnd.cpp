#include "wnd/social/autoreplywnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "Auto";
    look.background = "menu/Auto/back.tcb";
    look.width = 160;
    look.height = 165;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 450};
    return look;
}

}  // namespace

AutoReplyWnd::AutoReplyWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int AutoReplyWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    active = 0;
    replyIndex = 0;
    return 1;
}
