/*
 * Formats text into a fixed stack buffer, then copies it into the string; a failed format gives an
 * empty text.
 */
#include "engine/wstring.h"

#include <cstdarg>
#include <cstdio>

void WString::Format(const char* format, ...) {
    char buffer[kMaxFormatted + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    if (n < 0) n = 0;
    // vsnprintf returns the length before truncation, which can exceed the buffer.
    if (static_cast<size_t>(n) > kMaxFormatted) n = static_cast<int>(kMaxFormatted);
    // Never end on half of a double-byte character.
    int walk = 0;
    while (walk < n) walk += (static_cast<unsigned char>(buffer[walk]) >= 0x80) ? 2 : 1;
    if (walk > n) --n;
    text_.assign(buffer, static_cast<size_t>(n));
}
