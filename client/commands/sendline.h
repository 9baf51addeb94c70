#pragma once
#include "commands/gamecommands.h"

// The way out of the verb files of client/commands (nothing else may call it: the graph check
// says so): the finished line, CR LF included, gets the chat-line word mask, then goes to the
// transport.
// A login line holding a listed word is refused and not sent. The text is masked in place.
SendOutcome SendCommandLine(char* text, int length);

// A text the caller left out goes on the line as an empty one.
inline const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }
