#include <cstring>

#include "gamescreen/gamescreen.h"
#include "screens/quitwnd.h"
#include "ui/chatedit.h"

void GameScreen::RunChatLine(const char* typed) {
    char line[ChatEditBox::kTextSize];
    if (!TakeChatLine(typed, line, sizeof line)) return;
    // "/exit" ends the game at once, as the quit window's button does; the window comes
    // into the table first, where the frame and the keys look for it.
    if (std::strcmp(line, "/exit") == 0) {
        QuitWindow();
        QuitGame();
        return;
    }
    RunTakenChatLine(line, sizeof line);
}
