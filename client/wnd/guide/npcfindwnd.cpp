#include "wnd/guide/npcfindwnd.h"

#include "model/herodata.h"
#include "wnd/itemtext.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "NpcFind";
    look.background = "menu/NpcFind/back1.tcb";
    look.width = 200;
    look.height = 400;
    look.closeX = 145;
    look.closeY = 16;
    return look;
}

}  // namespace

NpcFindWnd::NpcFindWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int NpcFindWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    return 1;
}

void NpcFindWnd::Search(const char* areaName) { CopyGbkText(area_, sizeof area_, areaName); }

void NpcFindWnd::Show(bool on) {
    PackWindow::Show(on);
    if (on) Search(g_HeroData != nullptr ? g_HeroData->mapName : "");
}
