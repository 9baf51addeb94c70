#pragma once
#include "game/gamewindowtable.h"
#include "game/wingame.h"

// The program's game screen: the game library's screen with every window of the libraries
// above it bound to its slot of the table. The application makes it where the game screen
// is made; the code that names a window reaches it through the table (Get, Find).
class GameScreen final : public WinGame {
public:
    GameScreen();
    ~GameScreen() override;

    // Every window slot of the table bound to its class; the quit window is the login
    // phase's (it also stands over the start screens' return to the server list).
    static WindowBindings ProgramWindows();
};
