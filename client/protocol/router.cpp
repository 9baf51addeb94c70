/*
 * Routes one server message to its handler and tells the caller whether to go on reading in this
 * frame. Long records go straight to their row in the message table; short ones go through
 * DispatchServerMessage, with an optional trace to the chat log. Handlers may write over the
 * buffer, so whatever is needed from the message afterwards is taken beforehand.
 */
#include "protocol/router.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/screenmessages.h"
#include "net/recordreader.h"
#include "protocol/dispatch.h"
#include "protocol/messagetable.h"

RouteVerdict RouteServerMessage(uint8_t* message, size_t capacity) {
    if (message == nullptr || capacity == 0) return RouteVerdict::kTakeMore;
    // Two 0xFF bytes mark a long record, with its type at 4 and sub-type at 5. It never ends the
    // frame.
    if (capacity >= 2 && message[0] == 0xFF && message[1] == 0xFF) {
        const RecordReader r = RecordReader::ForRecord(message, capacity);
        if (!r.Has(4, 1)) return RouteVerdict::kTakeMore;
        RunMessageRow(FindMessageRow(RecordForm::kLong, r.U8(4), r.U8(5)), RecordForm::kLong, r.U8(4), message,
                      capacity);
        return RouteVerdict::kTakeMore;
    }
    // Read before the handler writes over the buffer.
    const bool mapChange = capacity >= 2 && message[1] == static_cast<uint8_t>(MessageType::kMapChange);
    // Short: the trace is built before the handler writes over the buffer.
    std::string trace;
    bool tracing = MessageTraceFlag > 0;
    if (tracing) {
        size_t n = message[0];
        char hex[4];
        // Byte 0 counts the bytes after itself, hence i <= n: a value of 5 prints six bytes.
        for (size_t i = 0; i <= n && i < capacity; ++i) {
            std::snprintf(hex, sizeof hex, "%x ", message[i]);
            trace += hex;
        }
    }
    DispatchServerMessage(message, capacity);
    if (tracing) {
        // The handler's text over the buffer's front.
        size_t limit = capacity < kRouteTextBytes ? capacity : kRouteTextBytes;
        // strnlen stops at the limit if the buffer's front holds no closing zero.
        trace.append(reinterpret_cast<const char*>(message), strnlen(reinterpret_cast<const char*>(message), limit));
        AddChatLogMessage(g_WinGame, trace.c_str(), 0);
    }
    return mapChange ? RouteVerdict::kEndFrame : RouteVerdict::kTakeMore;
}

bool PassReplacedServerMessage(uint8_t* message, size_t capacity, const uint8_t* next, size_t nextLength) {
    // Byte 1 of a long record is 0xFF: type 60 is a short one.
    const auto mapChange = [](const uint8_t* record, size_t length) {
        return record != nullptr && length >= 2 && record[1] == static_cast<uint8_t>(MessageType::kMapChange);
    };
    // Both this message and the next must be map changes; otherwise nothing is passed on.
    if (!mapChange(message, capacity) || !mapChange(next, nextLength)) return false;
    return PassReplacedMapChange(message, capacity, next, std::min(nextLength, kReplaceLookBytes));
}
