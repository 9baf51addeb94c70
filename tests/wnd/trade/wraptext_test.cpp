// The line layout of the throw window and the item mall.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "wnd/trade/dicewnd.h"

TEST(DiceWndWrapText, BreaksByBytesAndEndsWithDotsAtTheLineLimit) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string han13 = std::string(13, 'a') + "剑" + "bbbbbbbbbbbbbbbb";
    struct Case {
        std::string text;
        int width, lines;
        std::string expected;
        int ends;
    } cases[] = {
        {thirty, 14, 2, "abcdefghijklmn\nopqrstuvwxyz0...", 2},
        {thirty, 14, 0, "abcdefghijklmn\nopqrstuvwxyz01\n23", 2},
        {"short", 14, 2, "short", 0},
        // An LF of the text ends a line without moving the break.
        {"ab\ncd\nef", 14, 2, "ab\ncd...", 2},
        {"ab\ncd", 4, 0, "ab\nc\nd", 2},
        // A two-byte character across the break is kept whole and the break comes after it.
        {han13 , 14, 0, std::string(13, 'a') + "剑\n" + std::string(13, 'b') + "\nbbb", 2},
        // The dots never leave half a character before them.
        {han13, 14, 1, std::string(13, 'a') + "...", 1},
        {"", 14, 2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[500];
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(DiceWnd::WrapText(out, sizeof out, c.text.c_str(), c.width, c.lines), c.ends);
        EXPECT_EQ(std::string(out), c.expected);
    }
}

TEST(DiceWndWrapText, RandomTextsStayInsideTheDestination) {
    std::mt19937 random(105);
    for (int round = 0; round < 5000; ++round) {
        std::string text(random() % 80, 'a');
        for (char& c : text) c = static_cast<char>(1 + random() % 255);
        const size_t size = 1 + random() % 40;
        std::string out(size + 8, '\x55');
        DiceWnd::WrapText(out.data(), size, text.c_str(), static_cast<int>(random() % 16) - 1,
                          static_cast<int>(random() % 4));
        ASSERT_EQ(out.substr(size), std::string(8, '\x55')) << round;
        ASSERT_LT(std::strlen(out.c_str()), size) << round;
    }
    EXPECT_EQ(DiceWnd::WrapText(nullptr, 10, "a", 1, 0), 0);
}
