#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/wcanvas.h"
#include "engine/wsprite.h"

// Draws a sprite that loaded onto a small canvas in every style and asks IsCover over
// its whole box, so decoding runs over everything the loader accepted.
inline void Exercise(const WSprite* s) {
    if (s == nullptr || !s->IsValid()) return;
    static WCanvas canvas(64, 48);
    WSprite copy(*s);
    for (int style = 0; style < 4; ++style) {
        copy.SetUserData(style == 3 ? 100 : 255);
        canvas.SetPos(-3 + style, -2)->Draw(&copy, style);
    }
    canvas.EndFrame();
    int w = s->GetW() < 200 ? s->GetW() : 200, h = s->GetH() < 200 ? s->GetH() : 200;
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) (void)s->IsCover(x, y);
}
