// The pieces of a command line: object references, money, and the one rule that makes a
// text fit to stand inside a line.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "commands/commandtext.h"

namespace {

// True when the text has no control byte and no two-byte character is cut.
bool FitForALine(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) continue;
        if (i + 1 >= text.size() || static_cast<uint8_t>(text[i + 1]) < 0x40) return false;
        ++i;
    }
    return true;
}

}  // namespace

TEST(HexIdText, ObjectsAreHexWithAHash) {
    struct Case {
        int32_t id;
        const char* text;
    } cases[] = {{0x3039, "3039#"}, {7, "7#"}, {0, "0#"}, {0x7fffffff, "7fffffff#"},
                 {-3, "fffffffd#"}, {-1, "ffffffff#"}, {-2, "fffffffe#"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(HexIdText(c.id).c_str(), c.text);
    }
    EXPECT_EQ(MoneyText(120), "$120");
    EXPECT_EQ(CommandLine().Word("give 5 ").Id(0x3039).Number(5).Space().Money(120).Finish(), "give 5 3039#5 $120\r\n");
}

TEST(CommandArgText, HostileTextsNeverBreakTheLine) {
    struct Case {
        std::string text;
        LineBreak breaks;
        size_t limit;
        std::string expected;
    } cases[] = {
        // Format directives are plain text here.
        {"%s%s %n %5s 100%", LineBreak::kDrop, 100, "%s%s %n %5s 100%"},
        // CR, TAB, ESC and DEL go; LF follows the verb's rule.
        {"a\r\nb\tc\x1b" "d\x7f", LineBreak::kDrop, 100, "abcd"},
        {"one\ntwo\r\n", LineBreak::kBackslashN, 100, "one\\ntwo\\n"},
        {"one\ntwo", LineBreak::kCaretN, 100, "one^Ntwo"},
        // NUL ends the text.
        {std::string("ab\0cd", 5), LineBreak::kDrop, 100, "ab"},
        // The cap never splits a character; a lone lead byte at the end goes.
        {"剑剑剑", LineBreak::kDrop, 5, "剑剑"},
        {"ab剑", LineBreak::kDrop, 3, "ab"},
        {"ab\xbd", LineBreak::kDrop, 100, "ab"},
        // A lead byte before a control byte is half a character: the LF does not ride on it.
        {"a\xbd\nb", LineBreak::kDrop, 100, "ab"},
        {"a\xbd\rb", LineBreak::kBackslashN, 100, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CommandArgText(c.text.c_str(), c.limit, c.breaks), c.expected);
    }
    EXPECT_EQ(CommandArgText(nullptr, 10), "");
    // The whole line is capped on a character boundary before its CR LF.
    EXPECT_EQ(CommandLine(6).Word("talk ").Text("剑").Finish(), "talk \r\n");
}

TEST(CommandArgText, RandomBytesAlwaysComeOutFitForALine) {
    std::mt19937 random(41);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 64, '\0');
        for (char& c : text) c = static_cast<char>(random() % 256);
        const size_t limit = random() % 70;
        const auto breaks = static_cast<LineBreak>(random() % 3);
        const std::string out = CommandArgText(text.c_str(), limit, breaks);
        ASSERT_LE(out.size(), limit);
        ASSERT_TRUE(FitForALine(out)) << round;
        const std::string line = CommandLine(limit).Text(text.c_str(), breaks).Finish();
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
        ASSERT_TRUE(FitForALine(line.substr(0, line.size() - 2))) << round;
    }
}
