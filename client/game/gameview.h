#pragma once
#include "core/shellscreens.h"

class WinGame;

// The in-game screen as the application object draws it and gives it input: every call
// goes to the game screen the given pointer holds, while it holds one (the view is made
// before the screen and outlives it). The releases are the program's game screen's, whose
// view adds them.
class GameView : public ShellScreen {
public:
    explicit GameView(WinGame* const& game) : game_(game) {}
    bool IsVisible() const override;
    void Draw(WCanvas* canvas) override;
    void MarkRedraw() override;
    int OnLButtonDown(uint32_t message, intptr_t lParam) override;
    int OnRButtonDown(uint32_t message, intptr_t lParam) override;
    int OnMouseMove(uint32_t keyState, intptr_t lParam) override;
    int OnKey(uint32_t key, intptr_t lParam) override;
    int OnChar(uint32_t ch, intptr_t lParam) override;
    int OnSysKeyDown(uint32_t key, intptr_t lParam) override;
    int OnKeyUp(uint32_t key, intptr_t lParam) override;
    void ScrollChatDisplay(int how) override;
    // The game's own pointer, at a point of the view.
    void DrawCursor(WCanvas* canvas, int x, int y) override;
    // The timed notice box: drawn whenever it is shown, on the start screens too.
    void DrawNotice(WCanvas* canvas) override;
    // The part of a frame that runs whenever the game screen exists.
    void Step();

    // What the application tells the pointer before it is drawn: a button is held, and
    // the view's current scroll.
    bool buttonHeld = false;
    int scrollX = 0, scrollY = 0;

private:
    WinGame* const& game_;
};
