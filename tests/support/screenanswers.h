#pragma once
// The game screen's own answers to what its windows ask, installed on a WinGame made
// without the program's screen around it (the GameScreen installs the same ones).
#include "game/wingame.h"
#include "gamescreen/characterrequests.h"
#include "gamescreen/screenrequests.h"
#include "gamescreen/traderequests.h"

struct ScreenAnswers {
    explicit ScreenAnswers(WinGame& game) : screen(game), trade(game), character(game) {
        game.windowContext.screen_ = &screen;
        game.windowContext.trade_ = &trade;
        game.windowContext.character_ = &character;
    }
    ScreenAnswers(const ScreenAnswers&) = delete;
    ScreenAnswers& operator=(const ScreenAnswers&) = delete;

    GameScreenRequests screen;
    GameTradeRequests trade;
    GameCharacterRequests character;
};
