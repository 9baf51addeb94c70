#include "wnd/guide/progresswnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "progress";
    look.background = "menu/progress/back.tcb";
    look.width = 140;
    look.height = 24;
    look.home = {WindowHome::kCentred, 480, 600};
    return look;
}

}  // namespace

ProgressWnd::ProgressWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    PlaceAtHome();
    ClearState();
}

void ProgressWnd::ClearState() {
    state = kIdle;
    startTime = 0;
    duration = 0;
    caption_[0] = '\0';
}

void ProgressWnd::Show(bool on) {
    shown = on ? 1 : 0;
    if (!on) ClearState();
}

void ProgressWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr || state != kRunning) return;
    DrawPicture(canvas, background_, x, y);
}
