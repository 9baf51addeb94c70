#include "world/previewfigure.h"

#include <cstring>

namespace {
// Clock units per animation frame.
constexpr int kFrameClock = 16;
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
    layers.Clear();
}

void PreviewFigure::LoadAppearance() {
    ++reloads;
    PlayerLook look;
    look.model = model;
    look.weaponCode = actionBase;
    look.state = 1;
    look.weaponLook = weaponLook;
    look.hair = hair;
    std::memcpy(look.tint, tint, sizeof look.tint);
    if (!LoadPlayerFigure(&layers, look, FigureTick())) serverId = -1;
}

int PreviewFigure::CurrentFrame() const {
    if (layers.maxFrame <= 0 || layers.maxFrame >= 1000) return 0;
    return clock / kFrameClock % layers.maxFrame;
}

void PreviewFigure::DrawAt(WCanvas* canvas, int x, int y) {
    ++frame;
    AdvanceFigureTick();
    if (kind > 2 || model == 0) return;
    if (layers.Stale()) LoadAppearance();
    if (layers.Empty()) return;
    layers.Touch(FigureTick());
    layers.Draw(canvas, x, y, direction & 7, CurrentFrame());
    clock = clock >= 1000000000 ? 0 : clock + 10;
}

void PreviewFigure::Turn(int step) { direction = ((direction + step) % 8 + 8) % 8; }
