#pragma once
#include <functional>

// What any window of the game screen asks of the screen itself. The game screen answers;
// tests hand windows a recording fake.
class ScreenRequests {
public:
    virtual ~ScreenRequests() = default;
    // The shared number prompt from 0 to maximum, starting at initial (none below 0), for
    // asker (the window asking). OK hands the chosen number to ok; closing it by any way
    // runs closed once.
    virtual void AskNumber(const void* asker, int maximum, std::function<void(int)> ok,
                           std::function<void()> closed = {}, int initial = -1) = 0;
    // The prompt shows for that asker.
    virtual bool NumberPromptShownFor(const void* asker) const = 0;
    // Hides the prompt when it shows for that asker (its closed callback runs).
    virtual void CloseNumberPromptOf(const void* asker) = 0;
    // The shared OK/Cancel box with a question: OK sends okLine (a whole command line), or
    // runs okAction.
    virtual void ConfirmThenSend(const char* question, const char* okLine) = 0;
    virtual void ConfirmThenRun(const char* question, std::function<void()> okAction) = 0;
};
