#include "wnd/guide/bookwnd.h"

#include "game/wingame.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "book";
    look.background = "menu/book/back.tcb";
    look.width = 420;
    look.height = 340;
    look.closeX = 385;
    look.closeY = 16;
    return look;
}

}  // namespace

BookWnd::BookWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int BookWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    page = 0;
    return 1;
}

void BookWnd::NoteSomethingNew() {
    if (g_WinGame != nullptr) g_WinGame->bookFlag = 1;
}
