#pragma once
// Pictures a window keeps from frame to frame, against the same window drawn afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wcanvas.h"

// The program's fonts for one test, the ones before given back after it, a failed
// assertion's early return included.
struct FontsShown {
    explicit FontsShown(AppFonts* f) : was(g_AppFonts) { g_AppFonts = f; }
    ~FontsShown() { g_AppFonts = was; }
    FontsShown(const FontsShown&) = delete;
    FontsShown& operator=(const FontsShown&) = delete;
    AppFonts* was;
};

// The pixels of a w × h canvas, cleared to black, with draw(canvas) over it.
template <class Draw>
std::vector<uint16_t> PicturePixels(int w, int h, Draw draw) {
    WCanvas canvas(w, h);
    canvas.Clear(0);
    canvas.EndFrame();
    draw(canvas);
    canvas.EndFrame();
    return std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + static_cast<size_t>(w) * h);
}

// One frame of a kept picture: kept() shows what fresh() shows, a window drawn for the first
// time, and what the glyphs drawn one by one show (text stamps off). With mustBeNew it is a
// picture no frame in pictures showed, so a kept picture gone stale cannot pass.
template <class Kept, class Fresh>
void ExpectKeptLikeFresh(Kept kept, Fresh fresh, std::vector<std::vector<uint16_t>>& pictures, bool mustBeNew = true) {
    const std::vector<uint16_t> made = fresh();
    SetTextStamps(false);
    const std::vector<uint16_t> glyphs = fresh();
    SetTextStamps(true);
    const std::vector<uint16_t> shown = kept();
    EXPECT_TRUE(shown == made);
    EXPECT_TRUE(shown == glyphs);
    if (mustBeNew) {
        EXPECT_TRUE(std::find(pictures.begin(), pictures.end(), shown) == pictures.end());
    }
    pictures.push_back(shown);
}
