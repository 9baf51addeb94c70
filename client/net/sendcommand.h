#pragma once
#include <cstdint>

// Every command line to the server leaves through SendCommand: one GBK line ending in CR LF
// (at most 2,045 bytes), converted back from Big5 in the traditional-Chinese display mode,
// with sensitive words masked in chat-type lines (a login line holding one is refused),
// then handed to the network client, which pads and enciphers it.

// What became of a line. A masked or refused line held a sensitive word: the caller tells
// the player (the program's notice text is kSensitiveWordNotice).
enum class SendOutcome {
    kSent,     // handed to the network client as it was
    kMasked,   // handed over with its listed words masked
    kRefused,  // a login line with a listed word: not sent
};

// The text must be writable (converted and masked in place); length is the number of
// bytes to send, normally strlen. A leading LF is removed (and one byte less is sent).
SendOutcome SendCommand(char* text, int length);

// The own person's numbers that decide the walk timer.
struct WalkPace {
    int32_t mount = 0;
    int32_t model = 0;
};

// A walk line ending in CR LF (at most 255 bytes): gets a time stamp before the CR LF and
// arms the walk timer. With local_action on: the action clock in tenths of a second and
// the verb "go2"; with local_action 0: the server clock in seconds.
SendOutcome SendTimedCommand(const char* text, WalkPace pace);

// The notice shown when a line held a sensitive word.
extern const char kSensitiveWordNotice[];
