#pragma once
#include <cstdint>

#include "ui/uilinks.h"

// Every command line to the server leaves through SendCommand: one GBK line ending in CR LF
// (at most 2,045 bytes), converted back from Big5 in the traditional-Chinese display mode,
// with sensitive words masked in chat-type lines (a login line holding one is refused),
// then handed to the network client, which pads and enciphers it.

// The text must be writable (converted and masked in place); length is the number of
// bytes to send, normally strlen. A leading LF is removed (and one byte less is sent).
void SendCommand(char* text, int length);

// A walk line ending in CR LF (at most 255 bytes): gets a time stamp before the CR LF and
// arms the walk timer. With local_action on: the action clock in tenths of a second and
// the verb "go2"; with local_action 0: the server clock in seconds.
void SendTimedCommand(const char* text);

// The notice shown when a line held a sensitive word.
extern const char kSensitiveWordNotice[];

// The toolkit's way to the server: its message boxes and panels send through SendCommand.
class NetCommandSink final : public ServerCommandSink {
public:
    void SendCommand(char* text, int length) override { ::SendCommand(text, length); }
};
