#pragma once
#include "game/screenrequests.h"

class WinGame;

// The game screen's answers to what any window asks of it.
class GameScreenRequests final : public ScreenRequests {
public:
    explicit GameScreenRequests(WinGame& screen) : screen_(screen) {}
    void AskNumber(int maximum, std::function<void(int)> ok, std::function<void()> closed, int initial) override;

private:
    WinGame& screen_;
};
