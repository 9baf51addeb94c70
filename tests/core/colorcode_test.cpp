#include "core/colorcode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ColorCodeLength, RecognisesTheFourForms) {
    struct Case {
        const char* text;
        int length;
    } cases[] = {
        {"\x1b[1;35mtext", 7},
        {"\x1b[1;39m", 7},  // an unknown colour still takes its bytes
        {"\x1b[2;37;0mx", 9},
        {"\x1b[35mtext", 5},
        {"\x1b[39m", 5},
        {"\x1bR", 2},
        {"\x1bN", 2},
        {"\x1bp", 2},
        {"\x1bQ", 2},
        {"\x1b]", 2},
        {"\x1b[1;3", 2},     // the long form is cut off: only ESC '[' remains
        {"\x1b[2;37;0", 2},
        {"\x1b[3", 2},
        {"\x1b[1;35x", 2},
        {"\x1b", 0},          // ESC at the very end
        {"\x1b" "1", 0},
        {"\x1b:", 0},
        {"\x1b\xD6\xD0", 0},
        {"R", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorCodeLength(c.text), c.length) << std::string(c.text + (c.text[0] ? 1 : 0));
    EXPECT_EQ(ColorCodeLength(nullptr), 0);
}

TEST(ColorCodeLength, ReadsNothingPastTheEnd) {
    // Each prefix of a long code sits in a buffer of exactly its size.
    const std::string code = "\x1b[2;37;0m";
    for (size_t n = 0; n <= code.size(); ++n) {
        std::vector<char> buffer(code.begin(), code.begin() + n);
        buffer.push_back('\0');
        int length = ColorCodeLength(buffer.data());
        EXPECT_LE(static_cast<size_t>(length), n);
    }
}
