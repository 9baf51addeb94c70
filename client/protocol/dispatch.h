#pragma once
#include <cstddef>
#include <cstdint>

#include "core/globals.h"
#include "protocol/messagetable.h"

class RecordReader;

// The handling of received records on the main thread.
//
// The message is the caller's buffer of capacity bytes and stays writable: handlers write
// a short readable description of what they set over it (a status record gets its status
// text), which the router's trace shows. Nothing is read or written past capacity, and a
// record shorter than the fields a handler reads is refused.

// A short record or a local status record: its row of the message table runs.
void DispatchServerMessage(uint8_t* message, size_t capacity);

// Runs a row: its handler when handled; a row not built yet is counted under its name and
// logged once; a type without a row (null) is logged once with its number.
void RunMessageRow(const MessageRow* row, RecordForm form, uint8_t type, uint8_t* message, size_t capacity);

// True when the record holds need bytes; otherwise the log says which record was too
// short and the caller skips it.
bool RecordHolds(const RecordReader& r, size_t need, const char* record);
// The log says why the record was skipped.
void RefuseRecord(const RecordReader& r, const char* record, const char* why);

// Records of a type without a row, by form, since the start (or the last reset).
int UnknownMessageCount(RecordForm form, uint8_t type);
// Records of a type whose row handled them, by form, since the start.
uint64_t HandledMessageCount(RecordForm form, uint8_t type);
void ResetUnknownMessageCounts();

// The status texts of the local type-255 records (null for codes without one).
const char* NetStatusText(uint8_t code);

// Row handlers of the session and connection records.
void HandleSession(uint8_t* message, size_t capacity);
void HandleStatus(uint8_t* message, size_t capacity);
void HandleNoticeText(uint8_t* message, size_t capacity);
