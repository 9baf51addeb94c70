#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/shellscreens.h"
#include "screens/characterslot.h"
#include "screens/loginscreens.h"
#include "support/gamescreenlink.h"
#include "support/netfakes.h"
#include "support/payload.h"
#include "support/screenparts.h"

// The real login phase as the start screens, the recording application object
// (FakeNet().shell), and the borrowed prompt and dialogue windows answering the real
// character selection; the start screens reach the test's game screen on g_WinGame
// through the stand-in link. Call in SetUp: the fakes' listeners connect their own set
// before every test.
inline void ConnectScreenLinks() {
    ConnectShell(FakeNet().shell);
    ConnectTestGameScreenLink();
}

// A character of the full slot layout as the dispatcher hands it over: colours, looks and
// action bytes zero unless the test sets them.
inline CharacterSlot SlotOf(int slot, int32_t id, const std::string& name, const std::string& occupation,
                            int32_t level = 20, int32_t model = 10002) {
    CharacterSlot c;
    c.slot = slot;
    c.id = id;
    c.level = level;
    c.model = model;
    name.copy(c.name, sizeof c.name - 1);
    occupation.copy(c.occupation, sizeof c.occupation - 1);
    c.hasLook = true;
    return c;
}
