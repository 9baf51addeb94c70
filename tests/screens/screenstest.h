#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/shellscreens.h"
#include "game/gamelinks.h"
#include "net/netlinks.h"
#include "screens/loginscreens.h"
#include "support/netfakes.h"
#include "support/payload.h"
#include "support/screenparts.h"

// The game screen's real side (on g_WinGame) for the dispatcher's game link; the real login phase as the start screens; recording fakes for the persons,
// the windows and the application object (FakeNet().game); the borrowed prompt and dialogue
// windows answer the real character selection. Call in SetUp: the fakes' listeners
// connect their own set before every test.
inline GameScreenLinks& ScreensGameLinks() {
    static GameScreenLinks links;
    return links;
}

inline void ConnectScreenLinks() {
    GameScreenLinks& game = ScreensGameLinks();
    RecordingGame& fake = FakeNet().game;
    ConnectNet(game);
    ConnectShell(fake);
}
