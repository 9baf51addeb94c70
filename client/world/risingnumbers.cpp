/*
 * Computes frame, opacity and height of rising effects from their age alone and draws them.
 * Nothing is kept between calls, so the caller must advance the age and decide when an effect
 * ends. DrawFloatingNumber shows one animation frame, while DrawFloatingDigits lays out a value
 * digit by digit and hands its extra animation to DrawFloatingNumber.
 */
#include "world/risingnumbers.h"

#include <algorithm>
#include <cstdio>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"

int FloatingNumberFrame(int age, int frames) {
    if (frames <= 0) return 0;
    // Each frame lasts 7 age units and the last one is held from then on.
    return std::clamp(age / 7, 0, frames - 1);
}

int FloatingNumberAlpha(int age, int frames) {
    // For 4 frames, half is 2: alpha climbs from 100 to 113 up to age 13, is 255 up to age 34,
    // starts at 185 at age 35 and reaches 0 at 128.
    const int half = std::max(frames, 0) / 2;
    int alpha;
    if (age < 7 * half)
        alpha = age + 100;
    else if (age < 7 * (half + frames) - 7)
        alpha = 255;
    else
        alpha = 255 - 2 * age;
    return std::clamp(alpha, 0, 255);
}

void DrawFloatingNumber(WCanvas* canvas, int x, int y, int age, const TcaAnimation& animation, int speed) {
    const int frames = animation.frameCount;
    if (canvas == nullptr || frames <= 0) return;
    FrameSprite* s = animation.Frame(FloatingNumberFrame(age, frames));
    if (s == nullptr || !s->IsValid()) return;
    s->SetUserData(static_cast<uint32_t>(FloatingNumberAlpha(age, frames)));
    canvas->SetPos(x - s->GetW() / 2, y - age / std::max(speed, 1))->Draw(s, kDrawAlpha);
}

int FloatingDigitsSet(int age) { return std::clamp(age / 7, 0, 3); }

int FloatingDigitsAlpha(int age) {
    int alpha;
    if (age < 14)
        alpha = age + 100;
    else if (age < 28)
        alpha = 255;
    else
        alpha = 255 - 2 * age;
    return std::clamp(alpha, 0, 255);
}

void DrawFloatingDigits(WCanvas* canvas, int x, int y, int age, int value, const TcaAnimation* const sets[4],
                        const TcaAnimation* extra) {
    if (canvas == nullptr || sets == nullptr) return;
    char text[16];
    std::snprintf(text, sizeof text, value >= 0 ? "+%d" : "%d", value);
    const TcaAnimation* set = sets[FloatingDigitsSet(age)];
    if (set != nullptr && set->frameCount > 0) {
        const uint32_t alpha = static_cast<uint32_t>(FloatingDigitsAlpha(age));
        int pen = x;
        for (const char* c = text; *c != 0; ++c) {
            // Frames 0 and 1 are the signs, so '7' takes frame 9.
            const int frame = *c == '+' ? 0 : *c == '-' ? 1 : 2 + (*c - '0');
            FrameSprite* s = set->Frame(frame);
            // A missing glyph is skipped without moving the pen, so the next one closes the gap.
            if (s == nullptr || !s->IsValid()) continue;
            s->SetUserData(alpha);
            canvas->SetPos(pen, y - age)->Draw(s, kDrawAlpha);
            pen += s->GetW();
        }
    }
    if (extra != nullptr) DrawFloatingNumber(canvas, x - 30, y, age, *extra, 1);
}
