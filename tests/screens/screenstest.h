#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/shellscreens.h"
#include "screens/loginscreens.h"
#include "support/netfakes.h"
#include "support/payload.h"
#include "support/screenparts.h"

// The real login phase as the start screens, the recording application object
// (FakeNet().shell), and the borrowed prompt and dialogue windows answering the real
// character selection; the start screens reach the game screen on g_WinGame directly.
// Call in SetUp: the fakes' listeners connect their own set before every test.
inline void ConnectScreenLinks() {
    ConnectShell(FakeNet().shell);
}
