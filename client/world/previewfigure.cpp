#include "world/previewfigure.h"

#include <cstring>

void PreviewFigure::Reset() {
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
    frame = 0;
    reloads = 0;
}

void PreviewFigure::LoadAppearance() { ++reloads; }

void PreviewFigure::DrawAt(WCanvas*, int, int) { ++frame; }

void PreviewFigure::Turn(int step) { direction = ((direction + step) % 8 + 8) % 8; }
