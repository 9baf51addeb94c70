/*
 * Checks that formatted text is measured in bytes and cut at a fixed limit on a character
 * boundary.
 */
#include "engine/wstring.h"

#include <gtest/gtest.h>

#include <string>

TEST(WString, FormatsEmptiesAndMeasures) {
    WString s;
    EXPECT_TRUE(s.IsEmpty());
    s.Format("%s--%d", "名字", 42);
    EXPECT_STREQ(s.c_str(), "名字--42");
    // Two bytes for each of the two Chinese characters plus four for "--42" make eight.
    EXPECT_EQ(s.GetLength(), 8);
    s.Empty();
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(WString, LongTextIsCutWithoutSplittingACharacter) {
    std::string ascii(WString::kMaxFormatted - 1, 'a');
    WString s;
    s.Format("%s%s", ascii.c_str(), "中");  // the character would straddle the limit
    EXPECT_EQ(s.GetLength(), static_cast<int>(WString::kMaxFormatted - 1));
    s.Format("%s", std::string(WString::kMaxFormatted * 2, 'b').c_str());
    // Single-byte text fills the limit exactly, so the limit leaves out the terminator.
    EXPECT_EQ(s.GetLength(), static_cast<int>(WString::kMaxFormatted));
}
