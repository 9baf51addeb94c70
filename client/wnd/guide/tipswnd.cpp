/*
 * Fades a tip box in and out by counting drawn frames. SetText fills the text view, Show sets
 * where the count starts, and each Draw of a shown box advances the count and derives the alpha
 * from it. Draw must therefore run once a frame, or the box neither fades nor hides.
 */
#include "wnd/guide/tipswnd.h"

#include <cstring>

#include "ui/inputcount.h"
#include "wnd/servertext.h"

namespace {

WindowLook TipsLook() {
    WindowLook look;
    look.pack = "tips";
    look.background = "menu/tips/back.tcb";
    look.width = 388;
    look.height = 120;
    look.home = {405, 438, WCanvas::kViewHeight};
    return look;
}

}  // namespace

TipsWnd::TipsWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, TipsLook()), text(this, 12, 12, 364, kRows * MessageLogBox::kLinePitch, nullptr),
      context_(context) {
    text.SetCapacity(300, 300);
    text.keepFirst = 1;
    text.colour = 0xFFFFFF;
    PlaceAtHome();
}

void TipsWnd::SetText(const char* tip) {
    if (tip == nullptr || tip[0] == '\0') return;
    ServerTextLimits limits;
    limits.body = kBodyBytes;
    const ServerText parsed = ParseServerText(tip, BodyRule::kEscAtLineStart, limits);
    std::memcpy(body_, parsed.body.data(), parsed.body.size());
    body_[parsed.body.size()] = '\0';
    text.Clear();
    text.AddText(body_);
    text.ScrollToTop();
    dirty = 1;
}

void TipsWnd::Show(bool on) {
    if (!on) {
        shown = 0;
        return;
    }
    if (shown == 0) {
        fadeCounter = 0;
        alpha = 0;
    } else if (fadeCounter > kFadeFrames) {
        // The next Draw counts on to 33, the first frame of full alpha. A box still fading in
        // keeps its count and is not made to jump.
        fadeCounter = kFadeFrames;
    }
    shown = 1;
}

int TipsWnd::OnMouseMove(uint32_t, PackedPoint) {
    CancelUntargetedCursorMode();
    return 1;
}

void TipsWnd::Draw(WCanvas* canvas) {
    textDrawn_ = false;
    if (shown == 0) return;
    ++fadeCounter;
    if (fadeCounter <= kFadeFrames) {
        alpha = fadeCounter * 255 / kFadeFrames;
        textDrawn_ = true;
    } else if (fadeCounter <= kShownFrames - kFadeFrames) {
        alpha = 255;
        textDrawn_ = true;
    } else if (fadeCounter <= kShownFrames) {
        // At frame 277 the alpha is 11 * 255 / 32 = 87 and the text is still drawn; at frame 278
        // it is 79 and only the background remains.
        alpha = (kShownFrames - fadeCounter) * 255 / kFadeFrames;
        textDrawn_ = alpha > kTextAlpha;
    } else {
        Show(false);
        fadeCounter = 0;
        alpha = 0;
        return;
    }
    // The count and alpha have already moved on, so the fade also runs without a canvas.
    if (canvas == nullptr) return;
    if (textDrawn_) text.DrawAt(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y, alpha);
    EndBackground(canvas);
    dirty = 0;
}
