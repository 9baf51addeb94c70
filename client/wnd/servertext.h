#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The texts the server sends with ESC (0x1B) between their parts: a body, then entries of
// an ESC, a label line and a command line ("\x1b" label LF command LF). The body's end
// differs between windows; the entries always start at an ESC that follows a LF (the
// first one also at the ESC that ended the body).
enum class BodyRule {
    kEscAtLineStart,     // the first ESC right after a LF (dialogues, tips)
    kEscAfterFirstLine,  // the first ESC anywhere after the first LF (task offers)
    kFirstEsc,           // the first ESC (input prompts)
};

struct ServerTextLimits {
    size_t text = 4096;     // nothing at or beyond this byte is read
    size_t body = 4096;
    size_t label = 125;     // bytes kept, never half a character; the rest of its line goes
    size_t command = 200;   // the same for a command
    size_t entries = 16;
};

struct ServerTextEntry {
    std::string label;
    std::string command;
};

struct ServerText {
    std::string body;
    // The offset where the body stopped: its ESC, the end of the text or a limit.
    size_t bodyEnd = 0;
    // Whether an ESC ended the body.
    bool bodyEndsAtEsc = false;
    std::vector<ServerTextEntry> entries;
};

// The offset where the body of text ends under the rule, reading at most limit bytes.
size_t ServerTextBodyEnd(const char* text, size_t limit, BodyRule rule);
// Splits a zero-terminated server text into its body and entries.
ServerText ParseServerText(const char* text, BodyRule rule, const ServerTextLimits& limits = {});
