#pragma once
#include "gamescreen/characterrequests.h"
#include "gamescreen/guiderequests.h"
#include "gamescreen/screenrequests.h"
#include "gamescreen/socialrequests.h"
#include "gamescreen/traderequests.h"

class WinGame;

// The game screen's answers to what its windows ask, by topic, installed into the screen's
// window context when they are made (the program's screen, and benchmarks that make a bare
// WinGame).
struct WindowAnswers {
    explicit WindowAnswers(WinGame& game);
    WindowAnswers(const WindowAnswers&) = delete;
    WindowAnswers& operator=(const WindowAnswers&) = delete;

    GameScreenRequests screen;
    GameTradeRequests trade;
    GameSocialRequests social;
    GameCharacterRequests character;
    GameGuideRequests guide;
};
