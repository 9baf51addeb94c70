#pragma once
#include <cstddef>
#include <cstdint>

// Message 77, the mail records (the whole short record). The bare notice (length byte 4 or
// less) shows the HUD's mail button while the server may still hold mail; the notices and
// messages with a record are counted as not acted on ("ShowIncomingMail").
void HandleMailMessage(uint8_t* message, size_t capacity);
