#include "wnd/trade/pawnwnd.h"

#include "core/globals.h"
#include "game/wingame.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "pawn";
    look.background = "menu/pawn/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 193;
    look.closeY = 16;
    return look;
}

}  // namespace

PawnWnd::PawnWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int PawnWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    boxId = 0;
    for (StorageSlot& slot : slots) slot = StorageSlot();
    carriedSlot = 0;
    currentPage = 0;
    pageCount = 1;
    selectedSlot = 0;
    takeSlot_ = 0;
    return 1;
}

void PawnWnd::ClearCarried() {
    carriedSlot = 0;
    for (StorageSlot& slot : slots) slot.carried = 0;
    dirty = 1;
}

void PawnWnd::OnCountCancel() {
    if (g_WinGame == nullptr) return;
    if (PawnWnd* pawn = g_WinGame->windows.Find<PawnWnd>()) pawn->takeSlot_ = 0;
}
