#include "wnd/social/findwnd.h"

#include "core/textconv.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "find";
    look.background = "menu/find/back.tcb";
    look.width = 210;
    look.height = 165;
    look.closeX = 173;
    look.closeY = 13;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 450};
    return look;
}

}  // namespace

FindWnd::FindWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int FindWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    mode = 0;
    foundId = 0;
    foundName[0] = '\0';
    return 1;
}

void FindWnd::OpenWithMode(int32_t searchMode) {
    mode = searchMode;
    foundId = 0;
    foundName[0] = '\0';
    Show(true);
}

void FindWnd::SetResult(int32_t id, const char* nameBytes) {
    foundId = id;
    CopyGbkText(foundName, sizeof foundName, nameBytes != nullptr ? nameBytes : "");
}
