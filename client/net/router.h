#pragma once
#include <cstddef>
#include <cstdint>

#include "net/netclient.h"
#include "net/nethooks.h"

// 0 at start; the chat line's "debug" word toggles it between 0 and 1. Above 0 every
// short message is echoed to the chat log as hexadecimal bytes followed by what its
// handler wrote over the buffer.
extern int32_t MessageTraceFlag;

// The entry point of every message that reaches the main thread (network or replay).
// Long messages (FF FF) are handled here by type, short ones go to DispatchServerMessage.
// The buffer is the caller's, capacity bytes, writable; nothing past it is touched.
void RouteServerMessage(uint8_t* message, size_t capacity = kRecordBufferBytes);

// The network hooks of the game: received and replayed records are routed, chat-log
// notices go to the game screen's chat log, and the clocks are the game screen's. The
// shell installs one at start (SetNetGameHooks); later parts override what they own.
class GameNetHooks : public NetGameHooks {
public:
    int32_t UpdateActionClock() override;
    int32_t ServerClock() override;
    std::time_t ServerClockLocalBase() override;
    void SetWalkTimer(uint32_t when) override;
    void ForgetOwnPersonId() override;
    int32_t PersonServerId(const Person* person) override;
    void AddChatLog(const char* text) override;
    void RouteMessage(uint8_t* record) override;
};
