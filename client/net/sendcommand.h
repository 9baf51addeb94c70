#pragma once
#include <cstdint>

class Person;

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

// The player's selected target: an id (-1 for none) and the person that had it.
struct SelectedTargetRef {
    int32_t id = -1;
    Person* person = nullptr;
};
extern SelectedTargetRef SelectedTarget;

// True when the target id is above 0 and its person still carries it; otherwise the
// target is cleared.
bool IsSelectedTargetValid();

// The tooltip hook of the toolkit's buttons: x in the low 16 bits of the packed position,
// y in the high 16 bits.
void ShowControlTooltip(const char* text, uint32_t packedPosition);

// The notice shown when a line held a sensitive word.
extern const char kSensitiveWordNotice[];
