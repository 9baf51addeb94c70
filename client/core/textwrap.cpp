/*
 * Breaks colour-coded text into lines and pages, and writes integers with separated digit groups.
 * WrapColorText walks the text once, comparing the index of each character with a limit that moves
 * on at every inserted break; a caller can page through a long text by passing the returned
 * position back in. FormatGroupedNumber works out the full length before it writes a digit.
 */
#include "core/textwrap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/colorcode.h"

const char* WrapColorText(char* destination, size_t destinationSize, const char* text, int lineWidth,
                          int lineLimit) {
    if (destination == nullptr || destinationSize == 0) return nullptr;
    std::memset(destination, 0, destinationSize);
    if (text == nullptr || text[0] == '\0') return nullptr;

    const size_t capacity = destinationSize - 1;  // the last byte stays 0
    size_t out = 0;
    size_t i = 0;
    // The limit is an index into text, not a column. With lineWidth 3, "abcdefgh" becomes "abcd",
    // "efg" and "h" as the limit goes from 3 to 6 to 9.
    int64_t limit = lineWidth;
    int lines = 0;
    // Where each copied character, code or LF starts in destination, so the closing dots
    // replace whole characters only.
    std::vector<size_t> starts;

    auto put = [&](const char* bytes, size_t count) {
        starts.push_back(out);
        std::memcpy(destination + out, bytes, count);
        out += count;
    };
    // Ends the page: at least `before` bytes before the current position give way to
    // "...", as many dots as fit.
    auto closeWithDots = [&](size_t before) {
        size_t cut = out;
        while (out - cut < before && !starts.empty()) {
            cut = starts.back();
            starts.pop_back();
            if (out - cut >= before) break;
        }
        std::memset(destination + cut, 0, out - cut);
        out = cut;
        for (int dot = 0; dot < 3 && out < capacity; ++dot) destination[out++] = '.';
    };
    auto pageFull = [&]() { return lineLimit != 0 && lines >= lineLimit; };

    while (text[i] != '\0') {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (int code = ColorCodeLength(text + i)) {
            if (out + code > capacity) return nullptr;
            put(text + i, static_cast<size_t>(code));
            i += static_cast<size_t>(code);
            // The code's bytes move i on, so the limit moves by as many and the line keeps its
            // width.
            limit += code;
            continue;
        }
        if (c == '\n') {
            if (out + 1 > capacity) return nullptr;
            put(text + i, 1);
            ++i;
            ++lines;
            if (pageFull()) {
                // The LF just copied is taken back so that the dots follow the text directly:
                // "ab", LF, "cd" with a lineLimit of 1 gives "ab..." and a result pointing at
                // "cd".
                starts.pop_back();
                destination[--out] = '\0';
                closeWithDots(0);
                return text + i;
            }
            continue;
        }
        const bool wide = c >= 0x80;
        if (wide && text[i + 1] == '\0') break;  // a lone lead byte at the end is dropped
        // Both bytes of a wide character must lie within the limit: at limit 3 one starting at
        // index 2 fits, one starting at 3 wraps.
        const bool fits = wide ? static_cast<int64_t>(i) < limit : static_cast<int64_t>(i) <= limit;
        if (fits) {
            const size_t count = wide ? 2 : 1;
            if (out + count > capacity) return nullptr;
            put(text + i, count);
            i += count;
            continue;
        }
        ++lines;
        if (pageFull()) {
            closeWithDots(wide ? 2 : 1);
            return text + i;
        }
        if (out + 1 > capacity) return nullptr;
        put("\n", 1);
        // i has not moved, so the same character is tried again against the new limit.
        limit += lineWidth;
    }
    return nullptr;
}

char* FormatGroupedNumber(int number, char* destination, size_t destinationSize, int groupLength,
                          const char* separator) {
    if (destination == nullptr) return nullptr;
    if (destinationSize > 0) std::memset(destination, 0, destinationSize);
    if (separator == nullptr) separator = "";

    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    const char* first = digits;
    // The sign is split off the text rather than the number negated, so the smallest int works
    // too.
    const bool negative = *first == '-';
    if (negative) ++first;
    const size_t length = std::strlen(first);
    const size_t separatorLength = std::strlen(separator);
    size_t group = groupLength > 0 ? static_cast<size_t>(groupLength) : length;
    if (group == 0) group = 1;
    // The first group takes the remainder: 7 digits in threes give a head of 1 and 2 further
    // groups, 6 digits a head of 3 and 1 further group.
    size_t head = length % group;
    if (head == 0) head = group < length ? group : length;
    const size_t groups = head < length ? (length - head) / group : 0;
    // For 1234567 with "," this is 7 + 2 + 1 = 10 bytes. A smaller destination is refused before
    // any digit is written, so it stays cleared.
    const size_t needed = (negative ? 1 : 0) + length + groups * separatorLength + 1;
    if (needed > destinationSize) return nullptr;

    char* out = destination;
    if (negative) *out++ = '-';
    std::memcpy(out, first, head);
    out += head;
    for (size_t at = head; at < length; at += group) {
        std::memcpy(out, separator, separatorLength);
        out += separatorLength;
        std::memcpy(out, first + at, group);
        out += group;
    }
    *out = '\0';
    return destination;
}
