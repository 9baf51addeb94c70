#include "core/textwrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

struct Wrapped {
    std::string text;
    std::string rest;  // "<null>" for a null result
};

Wrapped Wrap(const std::string& text, int width, int limit, size_t size = 200) {
    std::vector<char> out(size + 4, '#');  // guard bytes after the destination
    const char* rest = WrapColorText(out.data(), size, text.c_str(), width, limit);
    for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], '#') << "wrote past the destination";
    EXPECT_EQ(out[size - 1], '\0');
    return {std::string(out.data()), rest ? std::string(rest) : std::string("<null>")};
}

const std::string kZhong = "\xD6\xD0";  // one double-byte character

}  // namespace

TEST(WrapColorText, BreaksLinesByIndexWithCodesTakingNoWidth) {
    struct Case {
        std::string text;
        int width;
        std::string wrapped;
    } cases[] = {
        {"abc", 24, "abc"},
        {std::string(30, 'a'), 24, std::string(25, 'a') + "\n" + std::string(5, 'a')},
        // A double-byte character whose lead byte falls on the limit goes to the next line.
        {std::string(24, 'a') + kZhong, 24, std::string(24, 'a') + "\n" + kZhong},
        {std::string(23, 'a') + kZhong + "b", 24, std::string(23, 'a') + kZhong + "\nb"},
        // A colour code inside a line does not shorten it.
        {"\x1bR" + std::string(25, 'a') + "b", 24, "\x1bR" + std::string(25, 'a') + "\nb"},
        {"\x1b[1;31m" + std::string(25, 'a'), 24, "\x1b[1;31m" + std::string(25, 'a')},
        // An LF of the text ends a line but leaves the limit where it was.
        {"ab\ncdef", 3, "ab\nc\ndef"},
        {"abcdefghij", 4, "abcde\nfghi\nj"},
    };
    for (const Case& c : cases) {
        Wrapped w = Wrap(c.text, c.width, 0);
        EXPECT_EQ(w.text, c.wrapped) << c.text;
        EXPECT_EQ(w.rest, "<null>") << c.text;
    }
}

TEST(WrapColorText, EndsAFullPageWithDots) {
    struct Case {
        std::string text;
        int width;
        int limit;
        std::string page;
        std::string rest;
    } cases[] = {
        {"abcdefghijklmn", 4, 2, "abcde\nfgh...", "jklmn"},     // break before a single byte
        {"ab" + kZhong + kZhong + kZhong, 4, 1, "ab...", kZhong + kZhong},  // before a double-byte one
        {"ab\ncd", 10, 1, "ab...", "cd"},                          // at an LF of the text
        {"abc", 10, 1, "abc", "<null>"},
        // The dots take whole characters: the original cut left half of the first character here.
        {kZhong + "a" + kZhong, 3, 1, "...", kZhong},
        {"ab\x1bR" + kZhong, 1, 1, "ab...", kZhong},  // the code gives way whole
    };
    for (const Case& c : cases) {
        Wrapped w = Wrap(c.text, c.width, c.limit);
        EXPECT_EQ(w.text, c.page) << c.text;
        EXPECT_EQ(w.rest, c.rest) << c.text;
    }
}

TEST(WrapColorText, StopsAtAFullDestinationWithoutSplitting) {
    struct Case {
        std::string text;
        size_t size;
        std::string wrapped;
    } cases[] = {
        {"abcdefgh", 5, "abcd"},
        {"ab" + kZhong, 4, "ab"},                 // the character does not fit whole
        {"ab\x1b[1;31mx", 8, "ab"},               // nor does the code
        {std::string(30, 'a'), 26, std::string(25, 'a')},  // no room left for the break
        {"a", 1, ""},
    };
    for (const Case& c : cases) {
        Wrapped w = Wrap(c.text, 24, 0, c.size);
        EXPECT_EQ(w.text, c.wrapped) << c.text;
        EXPECT_EQ(w.rest, "<null>") << c.text;
    }
}

TEST(WrapColorText, EmptyTextAndLoneLeadByte) {
    EXPECT_EQ(Wrap("", 24, 5).text, "");
    EXPECT_EQ(Wrap("", 24, 5).rest, "<null>");
    EXPECT_EQ(Wrap("ab\xD6", 24, 0).text, "ab");
    char out[8] = "old";
    EXPECT_EQ(WrapColorText(out, sizeof out, nullptr, 24, 5), nullptr);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(WrapColorText(nullptr, 8, "abc", 24, 5), nullptr);
}

TEST(WrapColorText, PagesThroughALongText) {
    // The tutorial bubble: 24 columns, 5 lines, 200-byte pages.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\x1bY" + kZhong + "word " + kZhong + kZhong + "\n";
    const char* at = text.c_str();
    int pages = 0;
    while (at != nullptr && pages < 100) {
        char page[200];
        const char* next = WrapColorText(page, sizeof page, at, 24, 5);
        std::string shown(page);
        ASSERT_LE(std::count(shown.begin(), shown.end(), '\n'), 4) << shown;
        if (next != nullptr) {
            ASSERT_GT(next, at);
            ASSERT_EQ(shown.substr(shown.size() - 3), "...");
        }
        at = next;
        ++pages;
    }
    EXPECT_EQ(at, nullptr);
    EXPECT_GT(pages, 4);
    EXPECT_LT(pages, 100);
}

TEST(FormatGroupedNumber, GroupsDigits) {
    struct Case {
        int number;
        int group;
        const char* separator;
        const char* text;
    } cases[] = {
        {1234567, 3, ",", "1,234,567"},
        {123456, 3, ",", "123,456"},
        {12, 3, ",", "12"},
        {0, 3, ",", "0"},
        {1000, 3, ",", "1,000"},
        {-1234567, 3, ",", "-1,234,567"},
        {INT_MIN, 3, ",", "-2,147,483,648"},
        {INT_MAX, 4, " ", "21 4748 3647"},
        {12345, 3, "，", "12，345"},
        {12345, 0, ",", "12345"},
        {12345, 3, "", "12345"},
    };
    for (const Case& c : cases) {
        char out[100];
        EXPECT_EQ(FormatGroupedNumber(c.number, out, sizeof out, c.group, c.separator), out);
        EXPECT_STREQ(out, c.text) << c.number;
    }
}

TEST(FormatGroupedNumber, NeverWritesPastTheDestination) {
    EXPECT_EQ(FormatGroupedNumber(5, nullptr, 100, 3, ","), nullptr);
    std::vector<char> exact(10, 'x');  // "1,234,567" and its zero
    EXPECT_EQ(FormatGroupedNumber(1234567, exact.data(), exact.size(), 3, ","), exact.data());
    EXPECT_STREQ(exact.data(), "1,234,567");
    std::vector<char> small(9, 'x');
    EXPECT_EQ(FormatGroupedNumber(1234567, small.data(), small.size(), 3, ","), nullptr);
    EXPECT_EQ(std::string(small.data(), small.size()), std::string(9, '\0'));
    // A double-byte separator is never cut in half either.
    std::vector<char> tight(6, 'x');
    EXPECT_EQ(FormatGroupedNumber(1234, tight.data(), tight.size(), 3, "，"), nullptr);
    char none[1] = {'x'};
    EXPECT_EQ(FormatGroupedNumber(0, none, 0, 3, ","), nullptr);
    EXPECT_EQ(none[0], 'x');
}
