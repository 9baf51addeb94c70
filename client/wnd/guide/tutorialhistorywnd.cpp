/*
 * Gives the tutorial history window its fixed look and clears the selection, both when it is built
 * and on every later reset, after the base class has reset itself.
 */
#include "wnd/guide/tutorialhistorywnd.h"

namespace {

WindowLook TutorialHistoryLook() {
    WindowLook look;
    look.pack = "tutorial";
    look.background = "menu/tutorial/back.tcb";
    look.width = 300;
    look.height = 300;
    look.closeX = 270;
    look.closeY = 14;
    return look;
}

}  // namespace

TutorialHistoryWnd::TutorialHistoryWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, TutorialHistoryLook()) {
    Reset(0);
}

int TutorialHistoryWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    selected = -1;
    return 1;
}
