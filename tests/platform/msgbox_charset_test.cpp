#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/charset.h"
#include "platform/msgbox.h"

namespace {
// UTF-8 spelled with escapes: literals in this program are compiled to GBK.
const std::string kUtf8Hello = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";  // 你好世界
const std::string kGbkHello = "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7";
const std::string kBig5Hello = "\xA7\x41\xA6\x6E\xA5\x40\xAC\xC9";

bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
}  // namespace

TEST(MessageBox, HeadlessAnswersWithTheDefaultButton) {
    SetMessageBoxHeadless(true);
    ASSERT_TRUE(IsMessageBoxHeadless());
    struct Case {
        unsigned flags;
        int want;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.flags), c.want) << c.flags;
}

TEST(MessageBox, HeadlessLogsTextVerbatimAndRemembersIt) {
    SetMessageBoxHeadless(true);
    testing::internal::CaptureStderr();
    // A text with format directives is printed as it is.
    EXPECT_EQ(MessageBoxA(nullptr, "%s%n%x \xC4\xE3\xBA\xC3", "\xCA\xC0\xBD\xE7", MB_OK), IDOK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[\xE4\xB8\x96\xE7\x95\x8C] %s%n%x \xE4\xBD\xA0\xE5\xA5\xBD\n");
    EXPECT_STREQ(LastMessageBoxText(), "%s%n%x \xC4\xE3\xBA\xC3");
    EXPECT_STREQ(LastMessageBoxCaption(), "\xCA\xC0\xBD\xE7");

    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(LastMessageBoxText(), "");
}

TEST(Charset, ChineseRoundTrips) {
    EXPECT_EQ(GbkToUtf8(kGbkHello), kUtf8Hello);
    EXPECT_EQ(Utf8ToGbk(kUtf8Hello), kGbkHello);
    EXPECT_EQ(Big5ToUtf8(kBig5Hello), kUtf8Hello);
    EXPECT_EQ(Utf8ToBig5(kUtf8Hello), kBig5Hello);
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8("abc " + kGbkHello + " 123")), "abc " + kGbkHello + " 123");
    // Texts with zero bytes convert whole.
    EXPECT_EQ(GbkToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(Charset, BadBytesBecomeQuestionMarksAndConversionGoesOn) {
    struct Case {
        std::string in;
        std::string want;
    } gbk[] = {
        {"\xFF" "a", "?a"},                         // never a lead byte
        {"\xC4\x20" "b", "? b"},                    // a lead without a trail keeps the next ASCII byte
        {"ab\xC4", "ab?"},                          // cut off at the end
        {"\x81\n" "\xC4\xE3", "?\n\xE4\xBD\xA0"},  // the text after a bad byte survives
        {"\x80", "\xE2\x82\xAC"},                // the code page's euro sign
        {"\xFE\x50", "\xE2\xBA\x81"},            // a pair only the wider GB18030 table knows
        {"\x81\x30" "7", "?07"},                    // not a complete four-byte form either
    };
    for (const Case& c : gbk) EXPECT_EQ(GbkToUtf8(c.in), c.want);

    struct Case u8[] = {
        {"\xED\x95\x9C" "x", "?x"},              // Hangul has no GBK form: one '?' per character
        {"\xE2\x82\xAC", "\x80"},
        {"\xF0\x9F\x98\x80" "y", "?y"},          // nor has an emoji
        {"\xC3" "z", "?z"},                      // broken UTF-8
        {"\xE4\xBD", "?"},                       // cut off
        {"\xED\xA0\x80" "w", "?w"},              // an encoded surrogate is not UTF-8
    };
    for (const Case& c : u8) EXPECT_EQ(Utf8ToGbk(c.in), c.want);
    EXPECT_EQ(Utf8ToBig5("\xE2\x82\xAC" "x"), "\xA3\xE1x");
    EXPECT_EQ(Big5ToUtf8("\xFF\xA7\x41"), "?\xE4\xBD\xA0");
}

TEST(Charset, RandomBytesNeverBreakTheConversion) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string s(rng() % 64, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        std::string a = GbkToUtf8(s), b = Big5ToUtf8(s), c = Utf8ToGbk(s), d = Utf8ToBig5(s);
        // Every input byte yields output: nothing stops early.
        EXPECT_GE(a.size() * 2, s.size());
        EXPECT_GE(c.size() * 4, s.size());
        EXPECT_GE(b.size() * 2, s.size());
        EXPECT_GE(d.size() * 4, s.size());
        // What goes to SDL is well-formed UTF-8 whatever came in.
        EXPECT_TRUE(ValidUtf8(a)) << i;
        EXPECT_TRUE(ValidUtf8(b)) << i;
        // And what comes back from the edge is clean ASCII or GBK pairs.
        EXPECT_EQ(GbkToUtf8(c).find('?') == std::string::npos, c.find('?') == std::string::npos) << i;
    }
}
