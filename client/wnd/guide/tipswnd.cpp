#include "wnd/guide/tipswnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "tips";
    look.background = "menu/tips/back.tcb";
    look.width = 388;
    look.height = 120;
    look.home = {405, 438, 600};
    return look;
}

}  // namespace

TipsWnd::TipsWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { PlaceAtHome(); }

void TipsWnd::Show(bool on) {
    if (!on) {
        shown = 0;
        return;
    }
    if (shown == 0) {
        fadeCounter = 0;
        alpha = 0;
    } else if (fadeCounter > kFadeFrames) {
        fadeCounter = kFadeFrames;
    }
    shown = 1;
}

void TipsWnd::Draw(WCanvas* canvas) {
    if (shown == 0) return;
    ++fadeCounter;
    if (fadeCounter <= kFadeFrames) {
        alpha = fadeCounter * 255 / kFadeFrames;
    } else if (fadeCounter <= kShownFrames - kFadeFrames) {
        alpha = 255;
    } else if (fadeCounter <= kShownFrames) {
        alpha = (kShownFrames - fadeCounter) * 255 / kFadeFrames;
    } else {
        Show(false);
        fadeCounter = 0;
        alpha = 0;
        return;
    }
    if (canvas != nullptr) DrawPicture(canvas, background_, x, y, alpha);
}
