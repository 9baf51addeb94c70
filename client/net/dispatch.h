#pragma once
#include <cstddef>
#include <cstdint>

#include "core/globals.h"

// The handler of short server messages and local status records, on the main thread.
//
// The message is the caller's buffer of capacity bytes and stays writable: handlers write
// a short readable description of what they set over it (a status record gets its status
// text), which the router's trace shows. Nothing is read or written past capacity, and a
// record shorter than the fields a handler reads is refused.
void DispatchServerMessage(uint8_t* message, size_t capacity);

// Message 149's tribe records that belong to the character sheet's tribe tab (by tag).
bool IsTribeSheetRecord(uint8_t tag);

// The status texts of the local type-255 records (null for codes without one).
const char* NetStatusText(uint8_t code);
