#include "wnd/social/orgstatewnd.h"

#include "core/textconv.h"
#include "net/recordreader.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "orgstate";
    look.background = "menu/orgstate/back.tcb";
    look.width = 275;
    look.height = 440;
    look.closeX = 248;
    look.closeY = 15;
    look.home = {500, 150, 600};
    return look;
}

}  // namespace

OrgStateWnd::OrgStateWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int OrgStateWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    npcId = 0;
    storedValues[0] = storedValues[1] = 0;
    contribution = contributionMaximum = 0;
    tribeName[0] = officeTitle[0] = '\0';
    for (int32_t& f : figures) f = 0;
    return 1;
}

void OrgStateWnd::OnStoredValues(const RecordReader& r) {
    storedValues[0] = r.I16(2);
    storedValues[1] = r.I16(4);
    dirty = 1;
}

void OrgStateWnd::OnStateHeader(const RecordReader& r) {
    npcId = r.I32(2);
    contribution = r.I32(6);
    contributionMaximum = r.I32(10);
    r.Text(14, tribeName, sizeof tribeName, 12);
    ToDisplayTextInPlace(tribeName);
    r.Text(26, officeTitle, sizeof officeTitle, 39);
    ToDisplayTextInPlace(officeTitle);
    Show(true);
    dirty = 1;
}

void OrgStateWnd::OnStateFigures(const RecordReader& r) {
    for (int i = 0; i < 3; ++i) figures[i] = r.U8(2 + i);
    for (int i = 0; i < 5; ++i) figures[3 + i] = r.I32(5 + 4 * i);
    dirty = 1;
}
