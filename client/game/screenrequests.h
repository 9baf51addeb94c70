#pragma once
#include <functional>

// What any window of the game screen asks of the screen itself. The game screen answers;
// tests hand windows a recording fake.
class ScreenRequests {
public:
    virtual ~ScreenRequests() = default;
    // The shared number prompt from 0 to maximum, starting at initial (none below 0). OK
    // hands the chosen number to ok; closing it by any way runs closed once.
    virtual void AskNumber(int maximum, std::function<void(int)> ok, std::function<void()> closed = {},
                           int initial = -1) = 0;
};
