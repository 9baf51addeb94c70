#include "core/textconv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {

// A table file with only the given entries set.
class TableFile {
public:
    TableFile() : bytes_(GbkBig5Table::kFileBytes, '\0') {}
    TableFile& Set(uint8_t lead, uint8_t trail, const char* target) {
        int index = GbkBig5Table::IndexOf(lead, trail);
        EXPECT_GE(index, 0);
        bytes_[index * 2] = target[0];
        bytes_[index * 2 + 1] = target[1];
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

std::string Converted(const GbkBig5Table& table, std::string text, bool toBig5 = true) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    if (toBig5)
        table.ToBig5(buffer.data());
    else
        table.ToGbk(buffer.data());
    return std::string(buffer.data(), text.size());  // the length must not change
}

// Keeps the process-wide flag and table pointer from leaking into other tests.
class TextConvTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetTraditionalDisplay(false);
        g_GbkBig5Table = nullptr;
    }

    std::unique_ptr<GbkBig5Table> Load(const std::string& gbkToBig5, const std::string* big5ToGbk) {
        if (!gbkToBig5.empty()) dir_.Write("t_gbktob5.txt", gbkToBig5);
        if (big5ToGbk) dir_.Write("t_b5togbk.txt", *big5ToGbk);
        ScopedCwd cwd(dir_.path());
        return std::make_unique<GbkBig5Table>();
    }

    TempDir dir_;
};

TableFile EdgeTable() {
    TableFile t;
    t.Set(0x81, 0x40, "\xA1\x40")   // first entry
        .Set(0x82, 0x40, "\xA1\x41")  // what an unchecked trail 0xFF after lead 0x81 would reach
        .Set(0xB0, 0xA1, "\xA4\x40")
        .Set(0xFE, 0xFE, "\xF9\xD5")  // last entry
        .Set(0xB2, 0xB2, "\x41\x00");  // a broken entry: half a code
    return t;
}

TEST_F(TextConvTest, ConvertsPairsAtTheTableEdges) {
    TableFile gbk = EdgeTable();
    auto table = Load(gbk.bytes(), nullptr);
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\xB0\xA1", "\xA4\x40"},
        {"a\xB0\xA1z", "a\xA4\x40z"},
        {"\x81\x40", "\xA1\x40"},
        {"\xFE\xFE", "\xF9\xD5"},
        {"\xFE\xFF", "\xFE\xFF"},          // trail 0xFF of the last row: past the table
        {"\x81\xFF", "\x81\xFF"},          // trail 0xFF must not read the next row
        {"\xFF\xFE", "\xFF\xFE"},          // lead 0xFF has no row
        {"\xFF\x40\xB0\xA1", "\xFF\x40\xA4\x40"},
        {"\xB0\xA1\xB0", "\xA4\x40\xB0"},  // a lone lead at the end stays
        {"\xB1\xA1", "\xB1\xA1"},          // no counterpart: the bytes stay
        {"\xB1\xA1say\r\n", "\xB1\xA1say\r\n"},
        {"\xB2\xB2x", "\xB2\xB2x"},        // half-zero entry would cut the text too
        {"\x80\xA1\xB0\xA1", "\x80\xA1\xB0\xA1"},  // 0x80 is no lead; A1 B0 is then a pair
        {"\xB0\x3F\xB0\xA1", "\xB0\x3F\xA4\x40"},  // trail below 0x40: one byte on
        {"", ""},
        {"plain ascii", "plain ascii"},
    };
    for (const Case& c : cases) EXPECT_EQ(Converted(*table, c.in), c.out) << testing::PrintToString(c.in);
}

TEST_F(TextConvTest, SecondTableConvertsBack) {
    TableFile gbk, big5;
    gbk.Set(0xB9, 0xFA, "\xB0\xEA");
    big5.Set(0xB0, 0xEA, "\xB9\xFA");
    auto table = Load(gbk.bytes(), &big5.bytes());
    EXPECT_EQ(Converted(*table, "\xB9\xFA"), "\xB0\xEA");
    EXPECT_EQ(Converted(*table, "\xB0\xEA", false), "\xB9\xFA");
}

TEST_F(TextConvTest, MissingOrShortFilesLeaveEntriesEmpty) {
    TableFile big5;
    big5.Set(0xB0, 0xEA, "\xB9\xFA");
    {
        // Without the first file the second is not read either.
        auto table = Load("", &big5.bytes());
        EXPECT_EQ(Converted(*table, "\xB0\xEA", false), "\xB0\xEA");
        EXPECT_EQ(Converted(*table, "\xB0\xA1"), "\xB0\xA1");
    }
    {
        // Three whole entries and half of a fourth: only the whole ones count.
        std::string shortFile = TableFile().Set(0x81, 0x42, "\xA1\x42").bytes().substr(0, 7);
        shortFile[6] = '\x55';
        auto table = Load(shortFile, nullptr);
        EXPECT_EQ(Converted(*table, "\x81\x42\x81\x43"), "\xA1\x42\x81\x43");
    }
    {
        // A longer file is read up to the table's size.
        std::string longFile = EdgeTable().bytes() + std::string(100, '\x41');
        auto table = Load(longFile, nullptr);
        EXPECT_EQ(Converted(*table, "\xFE\xFE"), "\xF9\xD5");
    }
}

// Loads the tables of dir as the current user and tells whether GBK B0A1 became Big5.
bool LoadsFrom(const std::filesystem::path& dir) {
    ScopedCwd cwd(dir);
    GbkBig5Table table;
    char text[] = "\xB0\xA1";
    table.ToBig5(text);
    return std::strcmp(text, "\xA4\x40") == 0;
}

TEST_F(TextConvTest, ReadOnlyTableFilesStillLoad) {
    TableFile gbk = EdgeTable();
    dir_.Write("t_gbktob5.txt", gbk.bytes());
    dir_.Write("t_b5togbk.txt", gbk.bytes());
    for (const char* name : {"t_gbktob5.txt", "t_b5togbk.txt"})
        ASSERT_EQ(chmod((dir_.path() / name).c_str(), 0444), 0);
    if (geteuid() != 0) {
        EXPECT_TRUE(LoadsFrom(dir_.path()));
        return;
    }
    // Root may write anything; check as an unprivileged user in a child process.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        _exit(LoadsFrom(dir_.path()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TextConvTest, FlagClearLeavesTextsAlone) {
    auto table = Load(EdgeTable().bytes(), nullptr);
    g_GbkBig5Table = table.get();
    SetTraditionalDisplay(false);
    char text[] = "\xB0\xA1";
    const char* constText = "\xB0\xA1";
    EXPECT_EQ(ToDisplayText(text), text);
    EXPECT_EQ(ToDisplayText(constText), constText);
    EXPECT_EQ(ToServerText(text), text);
    EXPECT_EQ(ToBig5InPlace(text), 0);
    EXPECT_EQ(ToDisplayTextInPlace(text), 0);
    EXPECT_STREQ(text, "\xB0\xA1");
}

TEST_F(TextConvTest, FlagSetConvertsThroughTheRing) {
    TableFile big5;
    big5.Set(0xA4, 0x40, "\xB0\xA1");
    auto table = Load(EdgeTable().bytes(), &big5.bytes());
    g_GbkBig5Table = table.get();
    SetTraditionalDisplay(true);

    const char* source = "x\xB0\xA1";
    const char* shown = ToDisplayText(source);
    EXPECT_NE(shown, source);
    EXPECT_STREQ(shown, "x\xA4\x40");
    EXPECT_STREQ(source, "x\xB0\xA1");
    EXPECT_STREQ(ToServerText("\xA4\x40!"), "\xB0\xA1!");

    char inPlace[] = "\xB0\xA1\xB0";
    EXPECT_EQ(ToDisplayTextInPlace(inPlace), 1);
    EXPECT_STREQ(inPlace, "\xA4\x40\xB0");
    char inPlace2[] = "\xB0\xA1";
    EXPECT_EQ(ToBig5InPlace(inPlace2), 1);
    EXPECT_STREQ(inPlace2, "\xA4\x40");

    // 600 bytes: the first 511 are copied, which ends in the lead of a split pair.
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "\xB0\xA1";
    const char* cut = ToDisplayText(longText.c_str());
    ASSERT_EQ(std::strlen(cut), 511u);
    std::string expected;
    for (int i = 0; i < 255; ++i) expected += "\xA4\x40";
    expected += '\xB0';
    EXPECT_EQ(std::string(cut), expected);

    // Ten buffers: the eleventh conversion reuses the first buffer.
    const char* first = ToDisplayText("a");
    std::vector<const char*> seen{first};
    for (int i = 0; i < 9; ++i) seen.push_back(ToServerText("b"));
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]);
    EXPECT_STREQ(first, "a");  // still valid after nine more
    EXPECT_EQ(ToDisplayText("c"), first);

    FreeConversionRing();
    EXPECT_STREQ(ToDisplayText("d"), "d");
}

TEST_F(TextConvTest, FlagSetWithoutTablesKeepsTexts) {
    SetTraditionalDisplay(true);
    g_GbkBig5Table = nullptr;
    char text[] = "\xB0\xA1";
    EXPECT_STREQ(ToDisplayText(text), "\xB0\xA1");
    EXPECT_STREQ(ToServerText("\xA4\x40"), "\xA4\x40");
    EXPECT_EQ(ToDisplayTextInPlace(text), 0);
    EXPECT_STREQ(text, "\xB0\xA1");
    EXPECT_EQ(ToDisplayText(static_cast<const char*>(nullptr)), nullptr);

    // Tables whose files are missing keep every text whole too.
    auto empty = Load("", nullptr);
    g_GbkBig5Table = empty.get();
    EXPECT_STREQ(ToDisplayText("say \xB0\xA1\r\n"), "say \xB0\xA1\r\n");
}

TEST(CheckGbkSymbolsTest, RefusesBlankAndUnassignedSymbols) {
    struct Case {
        const char* name;
        bool refused;
        const char* replaced;
    } cases[] = {
        {"ab\xA1\xA1" "cd", true, "ab--cd"},  // full-width space
        {"\xA1\xA2", false, "\xA1\xA2"},
        {"\xA2\xA1", false, "\xA2\xA1"},  // A2 has no row; A1 is last
        {"\xA3\xFE", false, "\xA3\xFE"},
        {"\xA4\xF3", false, "\xA4\xF3"},
        {"\xA4\xF4", true, "--"},
        {"\xA4\xFE", true, "--"},
        {"\xA5\xF6", false, "\xA5\xF6"},
        {"\xA5\xF7", true, "--"},
        {"\xA6\xB9", true, "--"},
        {"\xA6\xC0", true, "--"},
        {"\xA6\xC1", false, "\xA6\xC1"},
        {"\xA6\xDF", true, "--"},
        {"\xA6\xED", true, "--"},
        {"\xA6\xEE", false, "\xA6\xEE"},
        {"\xA6\xF6", true, "--"},
        {"\xA7\xC1", false, "\xA7\xC1"},
        {"\xA7\xD0", true, "--"},
        {"\xA7\xF2", true, "--"},
        {"\xA8\xC4", true, "--"},
        {"\xA8\xC5", false, "\xA8\xC5"},
        {"\xA8\xEA", true, "--"},
        {"\xA9\xA3", true, "--"},
        {"\xA9\xA4", false, "\xA9\xA4"},
        {"\xA9\xF5", true, "--"},
        {"name\xA1", false, "name\xA1"},      // lead in the last position
        {"\xB0\xA1\xA1", true, "\xB0--"},      // a trail byte is tried as a lead too
        {"\xA1\xA1\xA1\xA1", true, "--\xA1\xA1"},  // only the first pair is replaced
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.name)));
        EXPECT_EQ(CheckGbkSymbols(c.name), c.refused);
        std::string copy = c.name;
        EXPECT_EQ(CheckGbkSymbols(copy.data(), false), c.refused);
        EXPECT_EQ(copy, c.name);
        EXPECT_EQ(CheckGbkSymbols(copy.data(), true), c.refused);
        EXPECT_EQ(copy, c.replaced);
    }
}

// The tables the sample game directory ships, generated from the system's code pages.
TEST(GbkBig5SampleTables, ConvertBothWays) {
    ScopedCwd cwd(ZV_GAME_DIR);
    auto table = std::make_unique<GbkBig5Table>();
    EXPECT_EQ(Converted(*table, "中\x87\xF8 ok"), "\xA4\xA4\xB0\xEA ok");  // 中國
    EXPECT_EQ(Converted(*table, "\xBB\xA1", false), "\xD5\x66");            // 說
    EXPECT_EQ(Converted(*table, "说"), "说");  // simplified only: no Big5 code, kept
}

// Garbage table files and garbage texts: no byte outside the tables is read, lengths
// never change and texts without counterparts never gain a zero byte.
TEST_F(TextConvTest, RandomTablesAndTexts) {
    std::mt19937 rng(20240601);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<size_t> sizeDist(0, GbkBig5Table::kFileBytes + 300);
        auto randomBytes = [&](size_t n) {
            std::string s(n, '\0');
            for (char& c : s) c = static_cast<char>(rng());
            return s;
        };
        std::string a = randomBytes(sizeDist(rng)), b = randomBytes(sizeDist(rng));
        if (a.empty()) a = "x";
        auto table = Load(a, &b);
        for (int i = 0; i < 50; ++i) {
            std::string text = randomBytes(rng() % 64);
            for (char& c : text)
                if (c == '\0') c = '\x81';
            std::string big5 = Converted(*table, text);
            std::string gbk = Converted(*table, text, false);
            EXPECT_EQ(big5.find('\0'), std::string::npos);
            EXPECT_EQ(gbk.find('\0'), std::string::npos);
            std::string name = text;
            CheckGbkSymbols(name.data(), true);
            EXPECT_EQ(name.size(), text.size());
        }
    }
}

}  // namespace
