#include "core/textfill.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Lead(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// A two-byte character: a lead byte and a trail of 0x40 or more (never a control byte,
// never "%"). A lead byte without one is half a character and is left out.
bool Pair(const char* t) {
    const uint8_t trail = static_cast<uint8_t>(t[1]);
    return Lead(t[0]) && trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

// Appends a text to out, stopping before the byte at limit and before half a character.
// False once the room is used up.
bool Append(std::string& out, const char* text, size_t limit) {
    for (size_t i = 0; text[i] != '\0';) {
        if (Lead(text[i]) && !Pair(text + i)) {
            ++i;
            continue;
        }
        const size_t bytes = Lead(text[i]) ? 2 : 1;
        if (out.size() + bytes > limit) return false;
        out.append(text + i, bytes);
        i += bytes;
    }
    return true;
}

}  // namespace

int FillTemplate(char* out, size_t size, const char* tmpl, const char* allowed, std::initializer_list<FillValue> values) {
    if (out == nullptr || size == 0) return -1;
    out[0] = '\0';
    if (tmpl == nullptr) return -1;
    if (allowed == nullptr) allowed = "";
    const size_t limit = size - 1;
    std::string text;
    const FillValue* next = values.begin();
    bool room = true;
    for (size_t i = 0; tmpl[i] != '\0'; ++i) {
        if (tmpl[i] != '%') {
            if (Lead(tmpl[i])) {
                if (!Pair(tmpl + i)) continue;
                if (room && text.size() + 2 <= limit) text.append(tmpl + i, 2);
                else room = false;
                ++i;
            } else if (room && text.size() < limit) {
                text += tmpl[i];
            } else {
                room = false;
            }
            continue;
        }
        const char conversion = tmpl[++i];
        if (conversion == '%') {
            if (room && text.size() < limit) text += '%';
            else room = false;
            continue;
        }
        if (conversion == '\0' || std::strchr(allowed, conversion) == nullptr) return -1;
        if (next == values.end()) return -1;
        const FillValue& value = *next++;
        char number[24];
        switch (conversion) {
        case 'd':
            if (value.isText) return -1;
            std::snprintf(number, sizeof number, "%" PRId64, value.number);
            break;
        case 'x':
            if (value.isText) return -1;
            std::snprintf(number, sizeof number, "%" PRIx64, static_cast<uint64_t>(static_cast<uint32_t>(value.number)));
            break;
        case 's':
            if (!value.isText) return -1;
            break;
        default: return -1;  // a letter this filler does not know, even when allowed
        }
        if (room) room = Append(text, conversion == 's' ? value.text : number, limit);
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return static_cast<int>(text.size());
}
