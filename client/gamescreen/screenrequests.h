/*
 * Implements the ScreenRequests interface for one WinGame, so that windows can ask for number
 * prompts and confirmations without handling the dialogs themselves.
 */
#pragma once
#include "game/screenrequests.h"

class WinGame;

// The game screen's answers to what any window asks of it.
class GameScreenRequests final : public ScreenRequests {
public:
    explicit GameScreenRequests(WinGame& screen) : screen_(screen) {}
    void AskNumber(const void* asker, int maximum, std::function<void(int)> ok, std::function<void()> closed,
                   int initial) override;
    bool NumberPromptShownFor(const void* asker) const override;
    void CloseNumberPromptOf(const void* asker) override;
    void ConfirmThenSend(const char* question, const char* okLine) override;
    void ConfirmThenRun(const char* question, std::function<void()> okAction) override;

private:
    // Held by reference and not owned, so the WinGame must outlive this object.
    WinGame& screen_;
};
