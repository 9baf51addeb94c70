#include "app/colorcode.h"

#include <cstring>

namespace {

// Compares a pattern in which '?' stands for any byte but the terminating zero; stops at
// the first zero of the text, so nothing past the end is read.
bool Matches(const char* text, const char* pattern) {
    for (size_t i = 0; pattern[i] != '\0'; ++i) {
        if (text[i] == '\0') return false;
        if (pattern[i] != '?' && text[i] != pattern[i]) return false;
    }
    return true;
}

bool IsCodeLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '[' || c == ']';
}

}  // namespace

int ColorCodeLength(const char* text) {
    if (text == nullptr || text[0] != kEsc) return 0;
    if (Matches(text + 1, "[1;3?m")) return 7;
    if (Matches(text + 1, "[2;37;0m")) return 9;
    if (Matches(text + 1, "[3?m")) return 5;
    if (IsCodeLetter(text[1])) return 2;
    return 0;
}
