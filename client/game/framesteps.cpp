// Steps of the game screen's frame around the windows: the dak map with what stands over
// it, the casting bar, the pinned item description, the hover of a resting mouse and the
// hero drawn in front of the world while state 9024 lasts.
#include <cstdint>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/dakmap.h"
#include "game/wingame.h"
#include "ui/gamewindow.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"

// Windows of the libraries above, reached by their table rows.
class ProgressWnd;
class TalkWnd;

namespace {

// The mouse must rest this long before the window under it is asked for its hover.
constexpr uint32_t kHoverRestMs = 200;
// The pinned description stands above its point, with its close box.
constexpr int kAboveAnchor = 2, kCloseBadge = 1;
constexpr int kCloseBox = 15;

// The cell overlay: the grid of the map-check view, one cell's top and left edge.
void DrawCellOverlay(WCanvas* canvas, int x, int y) {
    static const WLine top(48, 0, Rgb888To565(0x00FF00)), left(0, 32, Rgb888To565(0x00FF00));
    canvas->SetPos(x, y)->Draw(&top, kDrawNormal);
    canvas->SetPos(x, y)->Draw(&left, kDrawNormal);
}

}  // namespace

void WinGame::DrawDakMapLayer(WCanvas* canvas, DakMap& map) {
    const int ox = canvas->GetViewX(), oy = canvas->GetViewY();
    const bool repaint = fullRedraw != 0 || dirty == 1;
    // The place's hint stands in front of the map.
    if (tooltip) tooltip->Draw(canvas);
    if (GameWindowBase* talk = windows.FindAsBase<TalkWnd>(); talk != nullptr && talk->IsVisible()) {
        if (repaint) talk->dirty = 1;
        talk->DrawAt(canvas, ox, oy);
    }
    if (DrawProgressBar(canvas, ox, oy)) {
        map.progressShown = 1;
    } else if (map.progressShown) {
        // The action the map was opened for ended with its casting bar.
        map.Open(0);
    }
    if (map.IsVisible()) map.Draw(canvas);
}

bool WinGame::ProgressBarShown() {
    GameWindowBase* bar = windows.FindAsBase<ProgressWnd>();
    return bar != nullptr && bar->IsVisible();
}

bool WinGame::DrawProgressBar(WCanvas* canvas, int ox, int oy) {
    GameWindowBase* bar = windows.FindAsBase<ProgressWnd>();
    if (bar == nullptr || !bar->IsVisible()) return false;
    if (fullRedraw != 0 || dirty == 1) bar->dirty = 1;
    bar->DrawAt(canvas, ox, oy);
    return true;
}

void WinGame::DrawPinnedDescription(WCanvas* canvas) {
    if (!mouse.itemPinned || !tooltip) return;
    int box[4] = {0, 0, 0, 0};
    if (mouse.itemDescription[0] == 0) {
        // Nothing is drawn until the server's text arrives, and nothing can be closed.
        mouse.pinnedCloseX = mouse.pinnedCloseY = -1000;
        return;
    }
    tooltip->DrawDescription(box, canvas, mouse.pinnedX, mouse.pinnedY, mouse.itemDescription, kAboveAnchor,
                             kCloseBadge, true);
    // The close picture stands at the box's top right corner.
    mouse.pinnedCloseX = box[2] - kCloseBox + tooltip->rect.x;
    mouse.pinnedCloseY = box[1] + tooltip->rect.y;
}

bool WinGame::ClosePinnedDescription(int x, int y) {
    if (!mouse.itemPinned) return false;
    const int dx = x - mouse.pinnedCloseX, dy = y - mouse.pinnedCloseY;
    if (dx < 0 || dx > kCloseBox || dy < 0 || dy > kCloseBox) return false;
    mouse.itemPinned = 0;
    mouse.pinnedCloseX = mouse.pinnedCloseY = -1000;
    return true;
}

void WinGame::HoverRestingWindow(uint32_t now) {
    if (now - mouse.lastMoveTime <= kHoverRestMs) return;
    const int x = mouse.lastX, y = mouse.lastY;
    OpenWindowStack& stack = ActiveWindowStack();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || !w->IsVisible()) continue;
        if (x > w->x && x < w->x + w->width && y > w->y && y < w->y + w->height) {
            w->OnHover(x, y);
            if (tooltip) tooltip->SetHoverOwner(w->tooltipSource);
            return;
        }
    }
}

void WinGame::DrawHeroAndCells(WCanvas* canvas) {
    if (canvas == nullptr || OwnPerson == nullptr) return;
    if (fullRedraw) canvas->Change();
    OwnPerson->Draw(canvas, 0);
    // The overlay holds the grid of the map-check view and is empty otherwise.
    if (g_ClientConfig.CheckMap == 0 || keys.gridView == 0 || g_GameMap == nullptr) return;
    const HeroView& v = TheHeroView();
    const int hx = OwnPerson->x, hy = OwnPerson->y;
    for (int dx = 10; dx >= -10; --dx) {
        for (int dy = 15; dy >= -15; --dy) {
            const int cx = hx + dx, cy = hy + dy;
            if (cx < 0 || cy < 0 || cx >= g_GameMap->walkW || cy >= g_GameMap->walkH) continue;
            DrawCellOverlay(canvas, dx * 48 + v.baseX + 406, (hy - cy + 9) * 32 + v.baseY);
        }
    }
}
