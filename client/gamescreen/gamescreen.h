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

    // The frame: the counts of the bag's items not offered first (the bag and the give
    // and trade windows draw them), then the game library's frame.
    void Draw(WCanvas* canvas) override;
    // What the shown give and trade windows offer, walked from the backmost entry of the
    // stack, leaves the bag slots' counts not offered; amounts above what the bag can give
    // are cut down in their boxes.
    void RefreshOfferedCounts();
};
