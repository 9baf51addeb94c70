/*
 * Turns ids, amounts and free texts into pieces of a command line and joins them into one finished
 * line. A text is filtered by CommandArgText and then cut by CutLength; CommandLine gathers the
 * pieces and runs the same cut over the whole line. CR LF is added after that cut, so an overlong
 * line loses text but keeps its end.
 */
#include "commands/commandtext.h"

#include <cinttypes>
#include <cstdio>

namespace {

bool Lead(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// At most limit bytes of text, ending on a character boundary.
size_t CutLength(const std::string& text, size_t limit) {
    // With limit 4, "abc" and a two-byte character give 3, since 3 + 2 passes the limit.
    size_t n = 0;
    while (n < text.size()) {
        const size_t bytes = Lead(text[n]) ? 2 : 1;
        if (n + bytes > text.size() || n + bytes > limit) break;
        n += bytes;
    }
    return n;
}

}  // namespace

HexIdText::HexIdText(int32_t id) { std::snprintf(text, sizeof text, "%x#", static_cast<unsigned>(id)); }

std::string MoneyText(int32_t amount) { return "$" + std::to_string(amount); }

std::string CommandArgText(const char* text, size_t limit, LineBreak breaks) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            if (breaks == LineBreak::kBackslashN) out += "\\n";
            else if (breaks == LineBreak::kCaretN) out += "^N";
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;
        if (Lead(*p)) {
            // A lead byte without a proper second byte is half a character: it goes, and
            // what follows it is judged on its own.
            const uint8_t next = static_cast<uint8_t>(p[1]);
            // At the end of the text p[1] is the terminator, below 0x40, so the loop cannot step
            // over it.
            if (next < 0x40 || next == 0x7F || next == 0xFF) continue;
            out += *p;
            out += *++p;
            continue;
        }
        out += *p;
    }
    // Cutting after the filter means dropped bytes use up none of the limit.
    out.resize(CutLength(out, limit));
    return out;
}

CommandLine& CommandLine::Word(const char* word) {
    if (word != nullptr) text_ += word;
    return *this;
}

CommandLine& CommandLine::Number(int64_t value) {
    text_ += std::to_string(value);
    return *this;
}

CommandLine& CommandLine::Text(const char* text, LineBreak breaks) {
    text_ += CommandArgText(text, limit_, breaks);
    return *this;
}

std::string CommandLine::Finish() const {
    std::string line = Body();
    line += "\r\n";
    return line;
}

std::string CommandLine::Body() const { return text_.substr(0, CutLength(text_, limit_)); }
