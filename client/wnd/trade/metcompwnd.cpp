#include "wnd/trade/metcompwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "metcomp";
    look.background = "menu/metcomp/back.tcb";
    look.width = 230;
    look.height = 170;
    look.closeX = 196;
    look.closeY = 16;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

// Where each slot stands: top, left, centre, right, bottom.
constexpr int kSlotPlaces[MetCompWnd::kSlots][2] = {{51, 49}, {16, 85}, {51, 85}, {87, 85}, {51, 121}};

}  // namespace

MetCompWnd::MetCompWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int MetCompWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    mode = 0;
    materialBagPosition = -1;
    materialPicture = 0;
    piecesPlaced = 0;
    firstName[0] = '\0';
    for (int i = 0; i < kSlots; ++i) slots[i] = Slot{0, kSlotPlaces[i][0], kSlotPlaces[i][1], -1};
    equipmentItemId = -1;
    gemItemId = -1;
    return 1;
}
