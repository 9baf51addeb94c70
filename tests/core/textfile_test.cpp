/*
 * Pins down how core/textfile.h reads lines and replaces text, using small files in a temporary
 * directory and tables of literal cases. The file tests switch to that directory first, so
 * TextFile can open a bare name; ReadLine then reports the bytes it consumed, 0 at the end.
 * ReadLineFrom does the like for text in memory but returns where to go on from. The StringReplace
 * cases check both the result and that the destination's size bounds it.
 */
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tempdir.h"

TEST(TextFile, ReadsLinesSkippingRunsOfLineEnds) {
    TempDir dir;
    // Locals are destroyed in reverse order, so this goes before the directory it points at.
    ScopedCwd cwd(dir.path());
    dir.Write("Server.lst", "one\r\n\r\ntwo\n\nthree");
    TextFile file;
    // The name differs from the written one by a leading backslash and a letter's case, and must
    // still open.
    ASSERT_TRUE(file.Open("\\server.lst", "r"));
    EXPECT_EQ(file.Size(), 17u);
    char line[32];
    struct Step {
        // Line ends count as consumed: "one" with CR LF CR LF is 3 + 4 = 7, and 7 + 5 + 5 makes
        // the 17 bytes.
        int consumed;
        const char* line;
    } steps[] = {{7, "one"}, {5, "two"}, {5, "three"}, {0, ""}, {0, ""}};
    for (const Step& step : steps) {
        EXPECT_EQ(file.ReadLine(line, sizeof line), step.consumed);
        EXPECT_STREQ(line, step.line);
    }
}

TEST(TextFile, CutsALongLineButConsumesItWhole) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.Write("long.txt", std::string(100, 'a') + "\nnext\n");
    TextFile file;
    ASSERT_TRUE(file.Open("long.txt", "rb"));
    std::vector<char> line(8, 'x');  // exact size: ASan sees any write past it
    EXPECT_EQ(file.ReadLine(line.data(), line.size()), 101);
    EXPECT_STREQ(line.data(), "aaaaaaa");
    EXPECT_EQ(file.ReadLine(line.data(), line.size()), 5);
    EXPECT_STREQ(line.data(), "next");
}

TEST(TextFile, FailsOnAMissingFileAndReadsNothing) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    TextFile file;
    EXPECT_FALSE(file.Open("missing.txt", "r"));
    // Filled beforehand, so the check below shows that the failed read empties it.
    char line[4] = "abc";
    EXPECT_EQ(file.ReadLine(line, sizeof line), 0);
    EXPECT_STREQ(line, "");
}

TEST(ReadLineFrom, FollowsTheSameLineRule) {
    struct Case {
        const char* text;
        size_t size;
        const char* line;
        const char* rest;
    } cases[] = {
        {"abc\r\ndef", 16, "abc", "def"},
        {"abc\n\r\n\rdef", 16, "abc", "def"},
        {"abc", 16, "abc", ""},
        {"\r\nabc", 16, "", "abc"},
        {"", 16, "", ""},
        {"abcdefgh\nx", 4, "abc", "x"},  // cut, consumed whole
        {"abc\nx", 1, "", "x"},
        {"\xD6\xD0\xCE\xC4\n", 16, "\xD6\xD0\xCE\xC4", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> line(c.size, 'x');
        // A text that starts with CR LF gives one empty line first, and the result then points at
        // "abc".
        const char* next = ReadLineFrom(c.text, line.data(), line.size());
        EXPECT_STREQ(line.data(), c.line) << c.text;
        EXPECT_STREQ(next, c.rest) << c.text;
    }
    char line[4] = "abc";
    EXPECT_EQ(ReadLineFrom(nullptr, line, sizeof line), nullptr);
    EXPECT_STREQ(line, "");
    EXPECT_NE(ReadLineFrom("abc", nullptr, 0), nullptr);  // skipping a line needs no buffer
}

TEST(StringReplace, ReplacesLeftToRight) {
    struct Case {
        const char* source;
        const char* find;
        const char* replacement;
        size_t size;
        const char* result;
    } cases[] = {
        {"aaa", "aa", "b", 16, "ba"},
        {"a-b-c", "-", "--", 16, "a--b--c"},
        {"abc", "", "x", 16, "abc"},        // empty find copies
        {"ab", "abc", "x", 16, "ab"},       // find longer than the source copies
        {"", "a", "x", 16, ""},
        {"%s%d", "%", "%%", 16, "%%s%%d"},
        {"abcabc", "abc", "\xD6\xD0", 16, "\xD6\xD0\xD6\xD0"},
        {"a-b-c-d", "-", "--", 6, "a--b-"},  // bounded by the destination
        {"abcdef", "", "", 4, "abc"},
    };
    for (const Case& c : cases) {
        std::vector<char> out(c.size, '\0');
        // With 6 bytes, "a-b-c-d" stops at "a--b-": five characters and the terminator, the second
        // replacement cut in half.
        StringReplace(c.source, c.find, c.replacement, out.data(), out.size());
        EXPECT_STREQ(out.data(), c.result) << c.source << " / " << c.find;
    }
}

TEST(StringReplace, LeavesTheDestinationAloneWhenItCannotWork) {
    char out[4] = "old";
    StringReplace("abc", "b", "longer", out, sizeof out);  // replacement longer than size
    EXPECT_STREQ(out, "old");
    StringReplace(nullptr, "b", "x", out, sizeof out);
    StringReplace("abc", nullptr, "x", out, sizeof out);
    StringReplace("abc", "b", nullptr, out, sizeof out);
    StringReplace("abc", "b", "x", out, 0);
    EXPECT_STREQ(out, "old");
    StringReplace("abc", "b", "x", nullptr, 4);
}

TEST(StringReplace, NeverWritesPastTheDestination) {
    // The replacement is as long as the destination: a full replace would overflow it.
    std::string source(64, 'a');
    std::vector<char> out(8, '\0');
    // At 8 characters the replacement equals the size, so it is not refused but cut to 7 and a
    // terminator.
    StringReplace(source.c_str(), "a", "12345678", out.data(), out.size());
    EXPECT_STREQ(out.data(), "1234567");
}
