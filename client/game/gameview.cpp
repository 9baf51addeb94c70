#include "game/gameview.h"

#include "engine/wcanvas.h"
#include "game/cursor.h"
#include "game/gamewindowtable.h"
#include "game/wingame.h"
#include "ui/noticebox.h"
#include "world/person.h"

namespace {

// The icons the pointer carries in its drag modes: the hotkey bar's items from the bar, the
// skills from the skill window, which keeps their pictures (no window, no skill icon).
class ScreenDragIcons final : public DragIconSource {
public:
    explicit ScreenDragIcons(WinGame& game) : game_(game) {}
    const TcbImage* SkillIcon(int category, int entry) override {
        DragIconSource* s = Skills();
        return s != nullptr ? s->SkillIcon(category, entry) : nullptr;
    }
    const TcbImage* ThirdTableIcon(int index) override {
        DragIconSource* s = Skills();
        return s != nullptr ? s->ThirdTableIcon(index) : nullptr;
    }
    const TcbImage* HotkeyIcon(int mode, int slot) override {
        if (mode == 33) return game_.hotkeys.GetItemIcon(slot);
        DragIconSource* s = Skills();
        return s != nullptr ? s->HotkeyIcon(mode, slot) : nullptr;
    }

private:
    DragIconSource* Skills() const { return game_.windows.FindSkillIcons(); }
    WinGame& game_;
};

}  // namespace

bool GameView::IsVisible() const { return g_WinGame != nullptr && g_WinGame->IsVisible(); }

void GameView::Draw(WCanvas* canvas) {
    if (g_WinGame != nullptr) g_WinGame->Draw(canvas);
}

void GameView::MarkRedraw() {
    if (g_WinGame == nullptr) return;
    g_WinGame->viewMoved = 1;
    g_WinGame->fullRedraw = 1;
}

int GameView::OnLButtonDown(uint32_t, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnLButtonDown(0, static_cast<PackedPoint>(lParam)) : 0;
}

int GameView::OnRButtonDown(uint32_t, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnRButtonDown(0, static_cast<PackedPoint>(lParam)) : 0;
}

int GameView::OnMouseMove(uint32_t keyState, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnMouseMove(keyState, static_cast<PackedPoint>(lParam)) : 0;
}

int GameView::OnKey(uint32_t key, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnKey(key, static_cast<uint32_t>(lParam)) : 0;
}

int GameView::OnSysKeyDown(uint32_t key, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnSysKeyDown(key, static_cast<uint32_t>(lParam)) : 0;
}

int GameView::OnKeyUp(uint32_t key, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnKeyUp(key, static_cast<uint32_t>(lParam)) : 0;
}

int GameView::OnChar(uint32_t ch, intptr_t lParam) {
    return g_WinGame != nullptr ? g_WinGame->OnChar(ch, static_cast<uint32_t>(lParam)) : 0;
}

void GameView::ScrollChatDisplay(int how) {
    if (g_WinGame != nullptr) g_WinGame->ScrollChatDisplay(how);
}

void GameView::DrawCursor(WCanvas* canvas, int x, int y) {
    if (g_WinGame == nullptr || canvas == nullptr) return;
    CursorScene scene;
    scene.originX = canvas->GetViewX();
    scene.originY = canvas->GetViewY();
    scene.buttonHeld = buttonHeld;
    if (OwnPerson != nullptr) {
        scene.heroX = OwnPerson->x;
        scene.heroY = OwnPerson->y;
    }
    scene.scrollX = scrollX;
    scene.scrollY = scrollY;
    ScreenDragIcons icons(*g_WinGame);
    scene.icons = &icons;
    g_WinGame->cursor.Draw(canvas, x, y, scene);
}

void GameView::DrawNotice(WCanvas* canvas) {
    if (g_WinGame != nullptr && g_WinGame->notice->IsShown())
        g_WinGame->notice->Draw(canvas, canvas->GetViewX(), canvas->GetViewY());
}

void GameView::Step() {
    if (g_WinGame != nullptr) g_WinGame->StepFrame();
}
