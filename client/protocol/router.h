#pragma once
#include <cstddef>
#include <cstdint>

#include "core/globals.h"
#include "net/netclient.h"
#include "net/trace.h"

// The entry point of every message that reaches the main thread (network or replay).
// Long messages (FF FF) are handled here by type, short ones go to DispatchServerMessage.
// The buffer is the caller's, capacity bytes, writable; nothing past it is touched.
// A map change ends the frame's receiving: the rest waits for the next frame.
RouteVerdict RouteServerMessage(uint8_t* message, size_t capacity = kRecordBufferBytes);
