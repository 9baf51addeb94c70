// The test server's record builders by the names of the message table: a short type
// cannot be written as a long one's.
#pragma once
#include <cstdint>
#include <vector>

#include "net/netclient.h"
#include "protocol/messagetable.h"
#include "support/net/testserver.h"

inline Record Short(MessageType type, const std::vector<uint8_t>& payload) {
    return Short(static_cast<uint8_t>(type), payload);
}
inline Record Long(LongMessageType type, const std::vector<uint8_t>& payload) {
    return Long(static_cast<uint8_t>(type), payload);
}
inline Record Status(ServerStatus code) { return Status(static_cast<uint8_t>(code)); }
