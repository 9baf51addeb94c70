#include "wnd/servertext.h"

#include <cstring>

namespace {

constexpr char kEsc = 0x1B;

struct Reader {
    const char* text;
    size_t length;  // the readable bytes: up to the terminator or the limit

    bool In(size_t i) const { return i < length; }

    // The bytes from *at up to the next LF (not included), at most max of them and never
    // half a two-byte character; *at is left on the byte that ended the copy.
    std::string Line(size_t* at, size_t max) const {
        std::string out;
        size_t i = *at;
        while (In(i) && text[i] != '\n') {
            const bool high = static_cast<unsigned char>(text[i]) >= 0x80;
            // A character whose second half lies past the end or the limit is not read.
            if (high && !In(i + 1)) break;
            // A lead byte the line's end cut off is half a character: it is left out.
            if (high && text[i + 1] == '\n') {
                ++i;
                break;
            }
            const size_t bytes = high ? 2 : 1;
            if (out.size() + bytes > max) break;
            out.append(text + i, bytes);
            i += bytes;
        }
        *at = i;
        return out;
    }
    void SkipToLineEnd(size_t* at) const {
        while (In(*at) && text[*at] != '\n') ++*at;
    }
};

}  // namespace

size_t ServerTextBodyEnd(const char* text, size_t limit, BodyRule rule) {
    if (text == nullptr) return 0;
    bool seenLineFeed = false;
    size_t at = 0;
    for (; at < limit && text[at] != '\0'; ++at) {
        if (static_cast<unsigned char>(text[at]) >= 0x80 && (at + 1 >= limit || text[at + 1] != '\n')) {
            // A character the limit would halve stays out of the body whole.
            if (at + 1 >= limit || text[at + 1] == '\0') break;
            ++at;
            continue;
        }
        if (text[at] == kEsc) {
            const bool afterLineFeed = at > 0 && text[at - 1] == '\n';
            if (rule == BodyRule::kFirstEsc || (rule == BodyRule::kEscAtLineStart && afterLineFeed) ||
                (rule == BodyRule::kEscAfterFirstLine && seenLineFeed))
                break;
        }
        if (text[at] == '\n') seenLineFeed = true;
    }
    return at;
}

ServerText ParseServerText(const char* text, BodyRule rule, const ServerTextLimits& limits) {
    ServerText out;
    if (text == nullptr) return out;
    const Reader r{text, strnlen(text, limits.text)};
    size_t at = ServerTextBodyEnd(text, r.length < limits.body ? r.length : limits.body, rule);
    out.body.assign(text, at);
    out.bodyEnd = at;
    out.bodyEndsAtEsc = r.In(at) && text[at] == kEsc;
    // Past a body cut at its limit, entries still start only at an ESC after a LF.
    bool entryStarts = out.bodyEndsAtEsc;
    while (r.In(at) && out.entries.size() < limits.entries) {
        if (entryStarts && text[at] == kEsc) {
            ++at;
            ServerTextEntry entry;
            entry.label = r.Line(&at, limits.label);
            // A longer label is cut: the rest of its line never becomes the command.
            r.SkipToLineEnd(&at);
            ++at;  // the label's LF
            entry.command = r.Line(&at, limits.command);
            out.entries.push_back(std::move(entry));
            if (!r.In(at)) break;
        }
        entryStarts = text[at] == '\n';
        ++at;
    }
    return out;
}
