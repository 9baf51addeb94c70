#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Filling a text template in place of printf, for templates that may carry received or
// converted bytes. The caller names the conversions it allows ("ds": "%d" and "%s");
// "%%" writes "%". Anything else after a "%" (a flag, a width, a letter not allowed, a
// lone "%" at the end), a value of the wrong kind or too few values refuses the template.

// One value for a conversion: a number ("%d", "%x") or a text ("%s").
struct FillValue {
    FillValue(int64_t value) : number(value) {}
    FillValue(int32_t value) : number(value) {}
    FillValue(const char* value) : isText(true), text(value != nullptr ? value : "") {}
    bool isText = false;
    int64_t number = 0;
    const char* text = "";
};

// Writes the filled template into out, at most size - 1 bytes and never half a two-byte
// character, always terminated. Returns the length written, or -1 (and an empty text)
// when the template is refused.
int FillTemplate(char* out, size_t size, const char* tmpl, const char* allowed, std::initializer_list<FillValue> values);
