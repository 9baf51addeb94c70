/*
 * Builds the answer objects on one game and stores their addresses in its window context, which
 * must not use them after their destruction.
 */
#include "gamescreen/windowanswers.h"

#include "game/wingame.h"

WindowAnswers::WindowAnswers(WinGame& game) : screen(game), trade(game), social(game), character(game), guide(game) {
    WindowContext& context = game.windowContext;
    context.screen_ = &screen;
    context.trade_ = &trade;
    context.social_ = &social;
    context.character_ = &character;
    context.guide_ = &guide;
}
