#pragma once
#include "app/core/shellscreens.h"

// The in-game screen as the application object draws it and gives it input.
class GameView final : public ShellScreen {
public:
    bool IsVisible() const override;
    void MarkRedraw() override;
    // The timed notice box: drawn whenever it is shown, on the start screens too.
    void DrawNotice(WCanvas* canvas) override;
};
