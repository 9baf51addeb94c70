#include "wnd/trade/itemwnd.h"

#include <cstdio>

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "itemwnd";
    look.background = "menu/itemwnd/back.tcb";
    look.width = 252;
    look.height = 345;
    look.closeX = 190;
    look.closeY = 18;
    look.home = {450, WindowHome::kCentred, 600};
    return look;
}

}  // namespace

ItemWnd::ItemWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int ItemWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentPage = 0;
    selectedCell = -1;
    lastClicked = -1;
    petMode = 0;
    namedOwner = 0;
    title_[0] = '\0';
    return 1;
}

void ItemWnd::SetPageFlags(int32_t flags) {
    int32_t divisor = 1;
    for (int page = 0; page < kPages; ++page) {
        pageValues_[page] = (flags / divisor) % 100;
        divisor *= 100;
    }
    for (auto& text : pageTexts) text.Clear();
    dirty = 1;
}

int ItemWnd::BagSlotAt(int px, int py) const {
    const int lx = px - x, ly = py - y;
    if (lx < kGridX || lx > kGridX + kColumns * kCellSize - 1 || ly < kGridY || ly > kGridY + kRows * kCellSize - 1)
        return -1;
    const int cell = (lx - kGridX) / kCellSize + kColumns * ((ly - kGridY) / kCellSize);
    return currentPage * kCellsPerPage + cell;
}

void ItemWnd::ShowOtherPlayer(const char* name) {
    char owner[kOwnerNameBytes + 1];
    CopyGbkText(owner, sizeof owner, name);
    std::snprintf(title_, sizeof title_, "%s的道具栏", owner);
    namedOwner = 1;
    Show(true);
}
