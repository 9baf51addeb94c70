/*
 * Answers window requests by filling in and showing an InputCountWnd or a MessageWnd taken from
 * the screen's window collection. The number prompt remembers who asked, and that pointer decides
 * whether a later query or close request applies to it. Callbacks are moved into the dialogs, so
 * they run after the request has returned.
 */
#include "gamescreen/screenrequests.h"

#include <utility>

#include "game/wingame.h"
#include "ui/inputcount.h"
#include "ui/messagewnd.h"
#include "wnd/confirm.h"

void GameScreenRequests::AskNumber(const void* asker, int maximum, std::function<void(int)> ok,
                                   std::function<void()> closed, int initial) {
    InputCountWnd& dialog = screen_.windows.Get<InputCountWnd>();
    dialog.SetMax(maximum);
    dialog.okFn = std::move(ok);
    dialog.closedFn = std::move(closed);
    dialog.asker = asker;
    // A negative initial leaves the value unset here; 0 counts as a real starting value.
    if (initial >= 0) dialog.SetValue(initial);
    dialog.Show(true);
}

bool GameScreenRequests::NumberPromptShownFor(const void* asker) const {
    const InputCountWnd* dialog = screen_.windows.Find<InputCountWnd>();
    return dialog != nullptr && asker != nullptr && dialog->shown != 0 && dialog->asker == asker;
}

void GameScreenRequests::CloseNumberPromptOf(const void* asker) {
    // The asker check keeps one window from closing a prompt that another has since taken over.
    if (NumberPromptShownFor(asker)) screen_.windows.Get<InputCountWnd>().Show(false);
}

void GameScreenRequests::ConfirmThenSend(const char* question, const char* okLine) {
    ::ConfirmThenSend(screen_.windows.Get<MessageWnd>(), question, okLine);
}

void GameScreenRequests::ConfirmThenRun(const char* question, std::function<void()> okAction) {
    MessageWnd& box = screen_.windows.Get<MessageWnd>();
    box.Reset(0);
    box.SetText(question != nullptr ? question : "");
    box.SetOkAction(std::move(okAction));
    box.Show(true);
}
