#include "game/gameview.h"

#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "ui/noticebox.h"

bool GameView::IsVisible() const { return g_WinGame != nullptr && g_WinGame->IsVisible(); }

void GameView::MarkRedraw() {
    if (g_WinGame != nullptr) g_WinGame->viewMoved = 1;
}

void GameView::DrawNotice(WCanvas* canvas) {
    if (g_WinGame != nullptr && g_WinGame->notice->IsShown())
        g_WinGame->notice->Draw(canvas, canvas->GetViewX(), canvas->GetViewY());
}
