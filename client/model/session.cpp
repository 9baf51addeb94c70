#include "model/session.h"

#include "core/globals.h"
#include "platform/clock.h"

NetSession g_Session;
int32_t MessageTraceFlag = 0;

int32_t NetSession::UpdateActionClock() {
    if (actionClock < 0) actionClock = 0;
    uint32_t now = timeGetTime();
    uint32_t tenths = (now - actionClockTick) / 100;
    // The server sets the clock at will: it wraps rather than overflows.
    actionClock = static_cast<int32_t>(static_cast<uint32_t>(actionClock) + tenths);
    actionClockTick = now;
    return actionClock;
}

void NetSession::SetServerClock(int32_t seconds) {
    serverClock = seconds;
    serverClockTick = timeGetTime();
    serverClockTime = CalendarTime();
}
