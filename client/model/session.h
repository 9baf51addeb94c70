#pragma once
#include <cstdint>
#include <ctime>

#include "core/globals.h"

// The login record and the clocks of the connection to the game server. The dispatcher
// writes them from the login messages; the login screens and the timed commands read them.

// The account and password of the session and the key of the connection.
struct SessionLogin {
    uint8_t key[32];
    char account[21];
    char password[20];
};

struct NetSession {
    SessionLogin login = {};
    int32_t serverClock = 0;         // seconds, from the login key
    uint32_t serverClockTick = 0;    // timeGetTime when it was set
    std::time_t serverClockTime = 0; // time() when it was set
    int32_t actionClock = 0;         // tenths of a second
    uint32_t actionClockTick = 0;    // its last tick (timeGetTime)
    uint32_t loginTime = 0;          // timeGetTime of the login key
    uint32_t walkTimer = 0;          // no walk line before this timeGetTime
    // Set by the connection that creates a character; the first map then binds the
    // starter items and clears it.
    uint8_t newCharacter = 0;

    // A negative clock becomes 0; then it advances by the whole tenths of a second since
    // its last tick (the rest below 100 ms is dropped), and the tick becomes now.
    int32_t UpdateActionClock();
    // The server clock and the local time it was taken at.
    void SetServerClock(int32_t seconds);
};
