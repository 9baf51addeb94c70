/*
 * Passes drawing, input and the per-frame step on to the game screen. The pointer is tested afresh
 * in each call, so a screen made or dropped later needs no change here; without one, input answers
 * 0 and drawing does nothing. Most calls are plain forwards, while DrawCursor first gathers the
 * view origin, the hero's place, the scroll and the dragged picture into a scene for the cursor.
 */
#include "game/gameview.h"

#include "engine/wcanvas.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "ui/noticebox.h"
#include "world/person.h"

namespace {

// The picture the pointer carries in its drag modes: a skill of the screen's skills (a
// first tables' skill from the table the window shows) or what a hotkey-bar slot holds.
const TcbImage* DragIcon(WinGame& game) {
    const Cursor& c = game.cursor;
    SkillBook& skills = game.skills;
    // The meaning of this value depends on the mode: a slot number for hotkey drags, a packed
    // category and entry for the first tables' skills, a plain category for the third table's.
    const int32_t v = c.dragValue;
    const CursorMode mode = c.Mode();
    if (IsDraggingHotkeySlot(mode)) {
        if (!DragsSkill(mode)) return game.hotkeys.GetItemIcon(v);
        if (v < 0 || v >= HotkeyBar::kSlots) return nullptr;
        const HotkeyBar::Slot& s = game.hotkeys.slots[v];
        // The slot's kind must agree with the drag mode. If the slot holds something else, the
        // pointer carries no picture.
        if (DragsFirstTablesSkill(mode) && s.kind == HotkeyBar::kSkill)
            return SkillBook::IconOf(skills.TableEntry(s.table, s.category, s.entry));
        if (DragsThirdTableSkill(mode) && s.kind == HotkeyBar::kThirdSkill)
            return SkillBook::IconOf(skills.BasicEntry(s.category));
        return nullptr;
    }
    // The value packs category * 100 + entry, so 305 is category 3, entry 5. The table is not in
    // it and comes from DragTable().
    if (DragsFirstTablesSkill(mode)) return SkillBook::IconOf(skills.TableEntry(skills.DragTable(), v / 100, v % 100));
    if (DragsThirdTableSkill(mode)) return SkillBook::IconOf(skills.BasicEntry(v));
    return nullptr;
}

}  // namespace

bool GameView::IsVisible() const { return game_ != nullptr && game_->IsVisible(); }

void GameView::Draw(WCanvas* canvas) {
    if (game_ != nullptr) game_->Draw(canvas);
}

void GameView::MarkRedraw() {
    if (game_ == nullptr) return;
    game_->viewMoved = 1;
    // The ground drawing reads this flag too: non-zero makes it call SetChange(1) before painting
    // the diamonds.
    game_->fullRedraw = 1;
}

int GameView::OnLButtonDown(uint32_t, intptr_t lParam) {
    return game_ != nullptr ? game_->OnLButtonDown(0, static_cast<PackedPoint>(lParam)) : 0;
}

int GameView::OnRButtonDown(uint32_t, intptr_t lParam) {
    return game_ != nullptr ? game_->OnRButtonDown(0, static_cast<PackedPoint>(lParam)) : 0;
}

int GameView::OnMouseMove(uint32_t keyState, intptr_t lParam) {
    // Unlike the button handlers, which pass 0 for their first argument, this one hands the key
    // state through.
    return game_ != nullptr ? game_->OnMouseMove(keyState, static_cast<PackedPoint>(lParam)) : 0;
}

int GameView::OnKey(uint32_t key, intptr_t lParam) {
    return game_ != nullptr ? game_->OnKey(key, static_cast<uint32_t>(lParam)) : 0;
}

int GameView::OnSysKeyDown(uint32_t key, intptr_t lParam) {
    return game_ != nullptr ? game_->OnSysKeyDown(key, static_cast<uint32_t>(lParam)) : 0;
}

int GameView::OnKeyUp(uint32_t key, intptr_t lParam) {
    return game_ != nullptr ? game_->OnKeyUp(key, static_cast<uint32_t>(lParam)) : 0;
}

int GameView::OnChar(uint32_t ch, intptr_t lParam) {
    return game_ != nullptr ? game_->OnChar(ch, static_cast<uint32_t>(lParam)) : 0;
}

void GameView::ScrollChatDisplay(int how) {
    if (game_ != nullptr) game_->ScrollChatDisplay(how);
}

void GameView::DrawCursor(WCanvas* canvas, int x, int y) {
    if (game_ == nullptr || canvas == nullptr) return;
    CursorScene scene;
    scene.originX = canvas->GetViewX();
    scene.originY = canvas->GetViewY();
    scene.buttonHeld = buttonHeld;
    // Without an own person the scene keeps its default hero position.
    if (OwnPerson != nullptr) {
        scene.heroX = OwnPerson->x;
        scene.heroY = OwnPerson->y;
    }
    scene.scrollX = scrollX;
    scene.scrollY = scrollY;
    scene.dragIcon = DragIcon(*game_);
    game_->cursor.Draw(canvas, x, y, scene);
}

void GameView::DrawNotice(WCanvas* canvas) {
    // Asks the notice itself and not IsVisible(), so a hidden game screen still shows it. The
    // screen must exist, because the box is reached through it.
    if (game_ != nullptr && game_->chat.notice->IsShown())
        game_->chat.notice->Draw(canvas, canvas->GetViewX(), canvas->GetViewY());
}

void GameView::Step() {
    if (game_ != nullptr) game_->StepFrame();
}
