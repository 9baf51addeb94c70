/*
 * Passes releases, typed characters and wheel turns to g_GameScreen; while that pointer is null,
 * each call does nothing or answers 0 or false.
 */
#include "gamescreen/gamescreenview.h"

#include "core/globals.h"
#include "gamescreen/gamescreen.h"

// The key state goes on as 0, whatever keys are held; only the point packed in lParam reaches the
// handler.
int GameScreenView::OnLButtonUp(uint32_t, intptr_t lParam) {
    return g_GameScreen != nullptr ? g_GameScreen->HandleLButtonUp(0, static_cast<PackedPoint>(lParam)) : 0;
}

int GameScreenView::OnRButtonUp(uint32_t, intptr_t lParam) {
    return g_GameScreen != nullptr ? g_GameScreen->HandleRButtonUp(0, static_cast<PackedPoint>(lParam)) : 0;
}

int GameScreenView::OnChar(uint32_t ch, intptr_t lParam) {
    return g_GameScreen != nullptr ? g_GameScreen->OnChar(ch, static_cast<uint32_t>(lParam)) : 0;
}

void GameScreenView::ScrollChatDisplay(int how) {
    if (g_GameScreen != nullptr) g_GameScreen->WheelChatDisplay(how);
}

bool GameScreenView::ScrollFrontDialogue(int delta) {
    return g_GameScreen != nullptr && g_GameScreen->ScrollFrontDialogue(delta);
}
