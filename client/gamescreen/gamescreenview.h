#pragma once
#include "core/globals.h"
#include "game/gameview.h"

// The program's game screen as the application object draws it and gives it input: the
// game library's view, with the releases and the typed characters going to the program's
// screen (g_GameScreen) while it exists.
class GameScreenView final : public GameView {
public:
    GameScreenView() : GameView(g_WinGame) {}
    int OnLButtonUp(uint32_t message, intptr_t lParam) override;
    int OnRButtonUp(uint32_t message, intptr_t lParam) override;
    int OnChar(uint32_t ch, intptr_t lParam) override;
    void ScrollChatDisplay(int how) override;
    bool ScrollFrontDialogue(int delta) override;
};
