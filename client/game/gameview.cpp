#include "game/gameview.h"

#include "engine/wcanvas.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "ui/noticebox.h"
#include "world/person.h"

namespace {

// The picture the pointer carries in its drag modes: a skill of the screen's skills (the
// window's shown table for 17 and 20) or what a hotkey-bar slot holds.
const TcbImage* DragIcon(WinGame& game) {
    const Cursor& c = game.cursor;
    SkillBook& skills = game.skills;
    const int32_t v = c.dragValue;
    switch (c.Mode()) {
    case CursorMode::kDragSkill: case CursorMode::kDragSlotSkill:
        return SkillBook::IconOf(skills.TableEntry(skills.DragTable(), v / 100, v % 100));
    case CursorMode::kDragThirdSkill: case CursorMode::kDragSlotThirdSkill: return SkillBook::IconOf(skills.BasicEntry(v));
    case CursorMode::kDragHotkeyItem: return game.hotkeys.GetItemIcon(v);
    case CursorMode::kDragHotkeySkill: case CursorMode::kDragHotkeyThirdSkill: {
        if (v < 0 || v >= HotkeyBar::kSlots) return nullptr;
        const HotkeyBar::Slot& s = game.hotkeys.slots[v];
        if (c.Is(CursorMode::kDragHotkeySkill) && s.kind == HotkeyBar::kSkill)
            return SkillBook::IconOf(skills.TableEntry(s.table, s.category, s.entry));
        if (c.Is(CursorMode::kDragHotkeyThirdSkill) && s.kind == HotkeyBar::kThirdSkill) return SkillBook::IconOf(skills.BasicEntry(s.category));
        return nullptr;
    }
    default: return nullptr;
    }
}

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
    scene.dragIcon = DragIcon(*g_WinGame);
    g_WinGame->cursor.Draw(canvas, x, y, scene);
}

void GameView::DrawNotice(WCanvas* canvas) {
    if (g_WinGame != nullptr && g_WinGame->notice->IsShown())
        g_WinGame->notice->Draw(canvas, canvas->GetViewX(), canvas->GetViewY());
}

void GameView::Step() {
    if (g_WinGame != nullptr) g_WinGame->StepFrame();
}
