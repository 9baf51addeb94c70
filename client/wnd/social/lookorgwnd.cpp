#include "wnd/social/lookorgwnd.h"

#include "net/recordreader.h"

void StartTribeList(const RecordReader& r, int32_t& npcId, int32_t& rowCount) {
    npcId = r.I32(3);
    rowCount = 0;
}

WindowLook LookOrgWindowLook() {
    WindowLook look;
    look.pack = "lookorg";
    look.background = "menu/lookorg/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 190;
    look.closeY = 18;
    return look;
}

LookOrgWnd::LookOrgWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, LookOrgWindowLook()) { Reset(0); }

int LookOrgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    npcId = 0;
    rowCount = 0;
    return 1;
}

void LookOrgWnd::OnListStart(const RecordReader& r) { StartTribeList(r, npcId, rowCount); }

void LookOrgWnd::OnListRow() {
    if (rowCount < kRows) ++rowCount;
}
