#include "wnd/guide/questwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "quest";
    look.background = "menu/quest/genback.tcb";
    look.width = 390;
    look.height = 400;
    look.closeX = 331;
    look.closeY = 19;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 450};
    return look;
}

}  // namespace

QuestWnd::QuestWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int QuestWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentTab = 1;
    selected = -1;
    selectedCount = 0;
    selectedMark = 0;
    return 1;
}
