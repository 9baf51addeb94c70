// The mouse wheel over the NPC dialogue.
#include "gamescreen/gamescreen.h"
#include "ui/gamewindow.h"
#include "wnd/guide/talkwnd.h"

bool GameScreen::ScrollFrontDialogue(int delta) {
    if (!IsVisible()) return false;
    TalkWnd* talk = windows.Find<TalkWnd>();
    const OpenWindowStack& stack = ActiveWindowStack();
    if (talk == nullptr || !talk->IsVisible() || stack.count < 1 || stack.entries[0] != talk) return false;
    // The wheel's delta is a signed 16-bit value. The front dialogue keeps the wheel even
    // when its body fits: the chat display behind it does not move.
    talk->ScrollText(static_cast<int16_t>(delta));
    return true;
}
