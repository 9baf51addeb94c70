/*
 * Copies a set of appearance numbers into an embedded person and plays that person's animation on
 * screen. LoadAppearance does the copying and builds the layers. DrawAt calls it only when
 * LayersStale reports true, then stamps the layers, sets direction and frame, and advances the
 * clock.
 */
#include "world/previewfigure.h"

#include <cstring>

#include "core/globals.h"
#include "world/appearance.h"

namespace {
// Clock units per animation frame.
constexpr int kFrameClock = 16;

// Caps the unsigned counter at INT32_MAX so the signed stamp never turns negative.
int32_t FrameStamp() {
    return g_GameFrameCounter > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(g_GameFrameCounter);
}
}  // namespace

void PreviewFigure::Reset() {
    serverId = -1;
    model = 0;
    variant = 0;
    kind = 0;
    subId = 0;
    actionBase = 60;
    actionValue = 0;
    std::memset(look, 0, sizeof look);
    std::memset(tint, 0, sizeof tint);
    pose = 130;
    direction = 7;
    hair = 0;
    weaponLook = 0;
    frame = 0;
    clock = 0;
    reloads = 0;
    figure.Reset();
}

void PreviewFigure::LoadAppearance() {
    ++reloads;
    Person& p = figure;
    p.id = serverId;
    p.iFlag = kind;
    p.cloth = model;
    p.weapon = actionBase;
    p.action = 1;
    p.actionParam1 = 0;
    p.weaponlevel = weaponLook;
    p.hair = hair;
    p.faceId = subId;
    for (int i = 0; i < kLayers; ++i) p.layerTint[i] = static_cast<int32_t>(tint[i] & 0xFFFFFF);
    p.if_blit = FrameStamp();
    p.LoadAppearance();
    if (p.LayersEmpty()) serverId = -1;
}

int PreviewFigure::CurrentFrame() const {
    if (figure.maxframe <= 0 || figure.maxframe >= 1000) return 0;
    // The clock gains 10 per completed draw, so at 70 with a maxframe of 4 this is 70 / 16 = 4,
    // wrapped to frame 0.
    return clock / kFrameClock % figure.maxframe;
}

void PreviewFigure::DrawAt(WCanvas* canvas, int x, int y) {
    ++frame;
    if (kind > 2 || model == 0) return;
    figure.if_blit = FrameStamp();
    if (figure.LayersStale()) LoadAppearance();
    if (figure.LayersEmpty()) return;
    figure.StampLayers(figure.if_blit);
    figure.cur_dir = direction & 7;
    figure.cur_frame = CurrentFrame();
    figure.ComputeDrawOrder();
    DrawFigureLayers(canvas, figure, x, y, figure.cur_dir, figure.cur_frame);
    clock = clock >= 1000000000 ? 0 : clock + 10;
}

// Adding 8 lifts a negative remainder: direction 0 with step -1 gives 7.
void PreviewFigure::Turn(int step) { direction = ((direction + step) % 8 + 8) % 8; }
