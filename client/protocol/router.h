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
// The frame's look ahead beside it (RecordReplace): a map change with another right
// behind it is replaced by it, so a run of them loads only its last map. Nothing else is
// replaced.
bool PassReplacedServerMessage(uint8_t* message, size_t capacity, const uint8_t* next, size_t nextLength);
