/*
 * Runs a parser of bracketed sections and key=value lines on short texts with known offsets. A
 * lookup goes in steps: FindSection gives an offset, FindKey searches on from it to the value, and
 * GetValue takes both names and copies the line out. A failed search gives -1 or false, and one
 * test feeds a -1 onward too.
 */
#include "core/sectionfile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/tempdir.h"

namespace {

SectionFile FromText(const std::string& text) {
    SectionFile file;
    file.LoadText(text.data(), text.size());
    return file;
}

std::string Value(const SectionFile& file, const char* section, const char* key, size_t size, bool* ok = nullptr) {
    std::string buffer(size, 'x');
    bool found = file.GetValue(section, key, buffer.data(), size);
    if (ok) *ok = found;
    return found ? std::string(buffer.c_str()) : std::string("<none>");
}

}  // namespace

TEST(SectionFile, FindsSectionsOnlyAtLineStarts) {
    struct Case {
        const char* text;
        const char* name;
        int offset;
    } cases[] = {
        {"[abc]\nk=1\n", "abc", 1},
        {"[ab]\n[abc]\n", "abc", 6},
        {"[abc\r\nk=1\n", "abc", 1},  // CR LF without ']'
        {"[abc\nk=1\n", "abc", 1},
        {"[abc", "abc", 1},  // cut off by the end
        {"x[abc]\n", "abc", -1},
        {"[abcd]\n", "abc", -1},
        {"[abc]\n", "abcd", -1},
        {"[ABC]\n", "abc", -1},
        {"[abc\r]\n", "abc", -1},  // the CR only drops before a line feed
        {"", "abc", -1},
        {"[]\n", "", 1},
    };
    for (const Case& c : cases) {
        SectionFile file = FromText(c.text);
        // The offset is that of the name's first character, after the bracket: in "[ab]\n[abc]\n"
        // the second '[' is at 5, so the answer is 6.
        EXPECT_EQ(file.FindSection(c.name), c.offset) << c.text;
    }
    // Counts a, b and d: x[c] does not open its line, and d needs no line feed after it.
    EXPECT_EQ(FromText("[a]\n[b]\nx[c]\n\n[d]").SectionCount(), 3);
}

TEST(SectionFile, FindsKeysInsideTheSection) {
    SectionFile file = FromText("[one]\nalpha=1\nkey=first\n[two]\nkey=second\nkeyx=3\n key=4\nk=5");
    int one = file.FindSection("one");
    int two = file.FindSection("two");
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    EXPECT_EQ(file.FindKey(one, "key"), static_cast<int>(std::string("[one]\nalpha=1\nkey=").size()));
    EXPECT_EQ(file.FindKey(one, "keyx"), -1);  // stops at "[two]"
    // two is 25, the offset of the 't', and the 21 characters up to and including "keyx=" lead to
    // 46, where the '3' stands.
    EXPECT_EQ(file.FindKey(two, "keyx"), two + static_cast<int>(std::string("two]\nkey=second\nkeyx=").size()));
    EXPECT_EQ(file.FindKey(two, "ke"), -1);   // "ke" is not followed by '='
    EXPECT_EQ(file.FindKey(two, "nope"), -1);
    // A failed FindSection can be passed straight in, and an offset past the text is refused
    // likewise.
    EXPECT_EQ(file.FindKey(-1, "key"), -1);
    EXPECT_EQ(file.FindKey(1000, "key"), -1);
}

TEST(SectionFile, GetValueCopiesTheLineBounded) {
    SectionFile file = FromText("[s]\nname=hello\nwin=abc\r\nlast=");
    struct Case {
        const char* key;
        size_t size;
        const char* value;
    } cases[] = {
        {"name", 64, "hello"},
        {"name", 6, "hello"},
        {"name", 5, "hell"},  // longer than the destination: size - 1 characters
        {"name", 1, ""},
        {"win", 64, "abc"},   // final CR removed
        {"win", 4, "abc"},
        {"win", 3, "ab"},
        {"last", 8, "<none>"},  // the value would start at the end of the text
        {"gone", 8, "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(file, "s", c.key, c.size), c.value) << c.key << " " << c.size;
    EXPECT_EQ(Value(file, "other", "name", 8), "<none>");
    bool ok = true;
    Value(SectionFile(), "s", "name", 8, &ok);
    EXPECT_FALSE(ok);
}

TEST(SectionFile, LoadsALooseFileAndClears) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.Write("map/Area01.txt", "[area1]\r\nx1=10\r\ny1=20\r\n[area2]\r\nx1=30\r\n");
    SectionFile file;
    // The file was written as Area01.txt, so the lookup must ignore case.
    ASSERT_TRUE(file.Load("map/area01.txt"));
    EXPECT_EQ(file.SectionCount(), 2);
    EXPECT_EQ(Value(file, "area2", "x1", 16), "30");
    EXPECT_EQ(Value(file, "area1", "y1", 16), "20");
    file.Clear();
    EXPECT_EQ(file.SectionCount(), 0);
    EXPECT_EQ(Value(file, "area2", "x1", 16), "<none>");
    EXPECT_FALSE(file.Load("map/missing.txt"));
    EXPECT_EQ(file.Length(), 0u);
}
