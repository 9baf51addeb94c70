/*
 * Scans the launch argument byte by byte for a slash, a letter and a colon, and copies the text
 * behind N and V into fixed buffers. A null argument gives empty tokens, and bytes past the first
 * 4096 are ignored.
 */
#include "screens/launcherargument.h"

#include <cstring>

LauncherTokens ParseLauncherArgument(const char* argument) {
    LauncherTokens tokens;
    if (argument == nullptr) return tokens;
    size_t length = strnlen(argument, 4096);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    for (size_t i = 0; i + 2 < length; ++i) {
        if (argument[i] != '/' || argument[i + 2] != ':') continue;
        char letter = argument[i + 1];
        size_t start = i + 3;
        while (start < length && isBlank(argument[start])) ++start;  // "%s" skips blanks first
        size_t end = start;
        while (end < length && !isBlank(argument[end])) ++end;
        char* target = nullptr;
        size_t capacity = 0;
        if (letter == 'N') {
            target = tokens.account;
            capacity = sizeof tokens.account;
        } else if (letter == 'V') {
            target = tokens.value;
            capacity = sizeof tokens.value;
        }
        if (target != nullptr) {
            size_t n = end - start;
            // One byte stays free for the terminator. A repeated letter overwrites the earlier
            // text, so the last one wins.
            if (n > capacity - 1) n = capacity - 1;
            std::memcpy(target, argument + start, n);
            target[n] = '\0';
        }
    }
    return tokens;
}
