#include "wnd/trade/lifemakewnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "lifemake";
    look.background = "menu/lifemake/back.tcb";
    look.width = 210;
    look.height = 330;
    look.closeX = 176;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}

}  // namespace

LifeMakeWnd::LifeMakeWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int LifeMakeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    recipeId = 0;
    staminaCost = 0;
    piecesPlaced = 0;
    materialCount = 0;
    for (Material& m : materials) m = Material();
    return 1;
}
