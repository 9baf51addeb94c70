#include "wnd/trade/dicewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "throwsice";
    look.background = "menu/throwsice/back.tcb";
    look.width = 180;
    look.height = 90;
    look.closeX = 155;
    look.closeY = 6;
    return look;
}

}  // namespace

DiceWnd::DiceWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int DiceWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    itemId = 0;
    pictureId = 0;
    countdownSeconds = 0;
    text[0] = '\0';
    description.Clear();
    return 1;
}
