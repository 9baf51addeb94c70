#include "wnd/social/lookorgwnd.h"

#include "net/recordreader.h"

void ReadTribeListRecord(const RecordReader& r, int32_t& npcId, int32_t& rowCount, int limit) {
    switch (r.U8(2)) {
    case 1:
        if (!r.Has(0, 7)) return;
        npcId = r.I32(3);
        rowCount = 0;
        break;
    case 2:
        if (!r.Has(0, 40)) return;
        if (rowCount < limit) ++rowCount;
        break;
    default: break;
    }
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

void LookOrgWnd::OnServerData(const RecordReader& r) { ReadTribeListRecord(r, npcId, rowCount, kRows); }
