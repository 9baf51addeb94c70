#pragma once
#include <cstddef>
#include <cstdint>

#include "core/globals.h"
#include "net/netclient.h"

// The entry point of every message that reaches the main thread (network or replay).
// Long messages (FF FF) are handled here by type, short ones go to DispatchServerMessage.
// The buffer is the caller's, capacity bytes, writable; nothing past it is touched.
void RouteServerMessage(uint8_t* message, size_t capacity = kRecordBufferBytes);
