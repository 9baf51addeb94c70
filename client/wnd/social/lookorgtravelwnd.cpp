#include "wnd/social/lookorgtravelwnd.h"

#include "wnd/social/lookorgwnd.h"

LookOrgTravelWnd::LookOrgTravelWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, LookOrgWindowLook()) { Reset(0); }

int LookOrgTravelWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    npcId = 0;
    rowCount = 0;
    return 1;
}

void LookOrgTravelWnd::OnListStart(const RecordReader& r) { StartTribeList(r, npcId, rowCount); }

void LookOrgTravelWnd::OnListRow() {
    if (rowCount < kRows) ++rowCount;
}
