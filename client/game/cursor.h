#pragma once
#include <cstdint>

// The mouse cursor object of the game screen. Its mode number (CursorMode) is set by the
// screens and windows and read by the click handlers; 49 is the waiting mode the login
// screens show while a step is under way.
class Cursor {
public:
    static constexpr int32_t kWaitingMode = 49;

    // Leaves the current mode: every mode ends in 0.
    void CancelMode() {
        mode = 0;
        ++cancelCount;
    }

    int32_t mode = 0;
    int32_t x = 0, y = 0;    // where it stands on the 800 x 600 surface
    uint32_t modeTimer = 0;  // timer of the current mode state
    int cancelCount = 0;     // how often a mode was left (diagnostics)
};
