#pragma once
#include <cstddef>
#include <string>

// The engine's text object: GBK bytes, formatted printf-style into a bounded buffer.
class WString {
public:
    WString() = default;
    WString(const char* text) : text_(text ? text : "") {}  // NOLINT: texts convert freely

    // Replaces the text with the formatted one; at most kMaxFormatted bytes are kept.
    // The format is always the program's own: pass outside texts as arguments.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int GetLength() const { return static_cast<int>(text_.size()); }
    void Empty() { text_.clear(); }
    bool IsEmpty() const { return text_.empty(); }

    const char* c_str() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }  // NOLINT: the engine passes texts as C strings

    static constexpr size_t kMaxFormatted = 4096;

private:
    std::string text_;
};
