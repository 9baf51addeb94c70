#pragma once
#include <cstddef>
#include <cstdint>

// The handler of short server messages and local status records, on the main thread.
//
// The message is the caller's buffer of capacity bytes and stays writable: handlers write
// a short readable description of what they set over it (a status record gets its status
// text), which the router's trace shows. Nothing is read or written past capacity, and a
// record shorter than the fields a handler reads is refused.
void DispatchServerMessage(uint8_t* message, size_t capacity);

// Set by the quit window before it dispatches its local "connection closed" record, so
// that leaving the game is not taken for a lost connection.
extern uint8_t QuittingFlag;

// The status texts of the local type-255 records (null for codes without one).
const char* NetStatusText(uint8_t code);
