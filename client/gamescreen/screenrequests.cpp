#include "gamescreen/screenrequests.h"

#include <utility>

#include "game/wingame.h"
#include "ui/inputcount.h"

void GameScreenRequests::AskNumber(int maximum, std::function<void(int)> ok, std::function<void()> closed,
                                   int initial) {
    InputCountWnd& dialog = screen_.windows.Get<InputCountWnd>();
    dialog.SetMax(maximum);
    dialog.okFn = std::move(ok);
    dialog.closedFn = std::move(closed);
    if (initial >= 0) dialog.SetValue(initial);
    dialog.Show(true);
}
