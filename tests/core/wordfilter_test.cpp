#include "core/wordfilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/wfile.h"
#include "support/storedzip.h"
#include "support/tempdir.h"

namespace {

std::string Complemented(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
    return bytes;
}

// A word list (one word a line, CR LF) padded with filler words to exactly size bytes.
std::string WordList(const std::vector<std::string>& words, size_t size) {
    std::string text;
    for (const std::string& w : words) text += w + "\r\n";
    for (int i = 0; size - text.size() > 20; ++i) {
        char line[24];
        std::snprintf(line, sizeof line, "fill%03d\r\n", i);
        text += line;
    }
    text += std::string(size - text.size() - 2, 'q') + "\r\n";
    return text;
}


// Registers a pack for a scope.
class ScopedPack {
public:
    explicit ScopedPack(const char* name) : name_(name), ok_(WFile::OpenDataFile(name) == 0) {}
    ~ScopedPack() {
        if (ok_) WFile::CloseDataFile(name_);
    }
    bool ok() const { return ok_; }

private:
    const char* name_;
    bool ok_;
};

const char kListPath[] = "menu/share/newmap.txt";

class WordFilterTest : public ::testing::Test {
protected:
    void WriteList(const std::string& plain) { dir_.Write(kListPath, Complemented(plain)); }

    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
};

struct CheckCase {
    std::string text;
    int result;
    std::string after;
};

void ExpectChecks(const WordFilter& filter, const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(filter.Check(text.data()), c.result) << testing::PrintToString(c.text);
        EXPECT_EQ(text, c.after) << testing::PrintToString(c.text);
    }
}

TEST_F(WordFilterTest, ChecksCommandLines) {
    // Mixed line ends and blank lines: each run of CR/LF ends one word.
    WriteList(WordList({"abc\nxy\r\r\n\n违禁\r", "ab\xB0\xA1"}, 1200));
    WordFilter filter(500);
    ASSERT_TRUE(filter.Load(kListPath));
    EXPECT_GE(filter.WordCount(), 4u);

    ExpectChecks(filter, {
        {"say abc\r\n", 0, "say ***\r\n"},
        {"say hello\r\n", 1, "say hello\r\n"},
        {"say ab\r\n", 1, "say ab\r\n"},  // shorter than the word
        {"chat 说违禁词\r\n", 0, "chat 说****词\r\n"},
        {"1xy\r\n", 0, "1**\r\n"},
        {"12xy", 1, "12xy"},             // starts within the last three bytes
        {"say abxyz", 1, "say abxyz"},   // "xy" at length - 3
        {"\x81" "abc\r\n", 1, "\x81" "abc\r\n"},  // "ab" only as a trail byte and its follower
        {"ab\xB0\xA1!\r\n", 0, "****!\r\n"},
        // Shorter than three bytes: nothing is examined (the end index would wrap).
        {"", 1, ""},
        {"x", 1, "x"},
        {"xy", 1, "xy"},
        {"abc", 1, "abc"},
    });
}

TEST_F(WordFilterTest, OneWordPerCall) {
    WriteList(WordList({"abc", "xy"}, 1000));
    WordFilter filter(500);
    ASSERT_TRUE(filter.Load(kListPath));
    std::string text = "say xy abc abc\r\n";
    EXPECT_EQ(filter.Check(text.data()), 0);
    EXPECT_EQ(text, "say ** abc abc\r\n");
    EXPECT_EQ(filter.Check(text.data()), 0);
    EXPECT_EQ(text, "say ** *** abc\r\n");
    EXPECT_EQ(filter.Check(text.data()), 0);
    EXPECT_EQ(text, "say ** *** ***\r\n");
    EXPECT_EQ(filter.Check(text.data()), 1);
}

TEST_F(WordFilterTest, BucketCountDoesNotChangeResults) {
    WriteList(WordList({"abc", "xy", "违禁", "zz"}, 1000));
    for (int buckets : {-3, 0, 1, 7, 500}) {
        WordFilter filter(buckets);
        EXPECT_EQ(filter.BucketCount(), buckets > 0 ? buckets : 10);
        ASSERT_TRUE(filter.Load(kListPath));
        ExpectChecks(filter, {{"say 违禁 xy\r\n", 0, "say **** xy\r\n"},
                              {"tell zz abc\r\n", 0, "tell ** abc\r\n"},
                              {"say nothing\r\n", 1, "say nothing\r\n"}});
    }
}

TEST_F(WordFilterTest, LooseListNeedsAThousandBytesElsePackMember) {
    WordFilter none(500);
    EXPECT_FALSE(none.Load(kListPath));  // neither loose file nor pack

    WriteList(WordList({"looseword"}, 999));
    WordFilter tooShort(500);
    EXPECT_FALSE(tooShort.Load(kListPath));  // 999 bytes, and no pack holds it

    dir_.Write("menu/share.dat",
               StoredZip({{kListPath, Complemented(WordList({"packword"}, 1000))}}));
    ScopedPack pack("menu/share.dat");
    ASSERT_TRUE(pack.ok());
    {
        WordFilter filter(500);
        ASSERT_TRUE(filter.Load(kListPath));
        ExpectChecks(filter, {{"say packword\r\n", 0, "say ********\r\n"},
                              {"say looseword\r\n", 1, "say looseword\r\n"}});
    }
    WriteList(WordList({"looseword"}, 1000));
    {
        WordFilter filter(500);
        ASSERT_TRUE(filter.Load(kListPath));
        ExpectChecks(filter, {{"say packword\r\n", 1, "say packword\r\n"},
                              {"say looseword\r\n", 0, "say *********\r\n"}});
    }
}

TEST_F(WordFilterTest, ReportListsEveryBucket) {
    WriteList(WordList({"%s%n", "ab"}, 1000));
    WordFilter filter(3);
    ASSERT_TRUE(filter.Load(kListPath));
    filter.WriteReport();
    std::string report = dir_.Read("filterlog.txt");
    // '%' * 16 + 's' = 707 -> bucket 2; 'a' * 16 + 'b' = 1650 -> bucket 0.
    EXPECT_EQ(report.rfind("m_bans[0]: \nj=0 : ab\n", 0), 0u) << report;
    EXPECT_NE(report.find("m_bans[1]: \n"), std::string::npos);
    EXPECT_NE(report.find("m_bans[2]: \nj=0 : %s%n\n"), std::string::npos);
    size_t lines = 0;
    for (char c : report) lines += c == '\n';
    EXPECT_EQ(lines, 3 + filter.WordCount());
}

// The lists the sample game directory ships, read from their packs.
TEST(WordFilterSample, ListsLoadFromTheGamePacks) {
    ScopedCwd cwd(ZV_GAME_DIR);
    {
        ScopedPack pack("menu/share.dat");
        ASSERT_TRUE(pack.ok());
        WordFilter filter(500);
        ASSERT_TRUE(filter.Load(kListPath));
        ExpectChecks(filter, {{"say badword07 hi\r\n", 0, "say ********* hi\r\n"},
                              {"say 违禁词\r\n", 0, "say ******\r\n"},
                              {"say hello\r\n", 1, "say hello\r\n"}});
    }
    ScopedPack chat("menu/chatwnd.dat");
    ASSERT_TRUE(chat.ok());
    BanWordFilter chatFilter("menu/chatwnd/banstr.dat");
    std::string line = "a chatban 违禁词";
    chatFilter.Mask(line.data());
    EXPECT_EQ(line, "a ******* ******");
    ScopedPack login("menu/newlogin.dat");
    ASSERT_TRUE(login.ok());
    BanWordFilter nameFilter("menu/newlogin/newlogin_banstr.dat");
    std::string name = "badname1";
    nameFilter.Mask(name.data());
    EXPECT_EQ(name, "*******1");
}

// Garbage lists of any size and garbage texts: no crash, lengths kept, only '*' written.
TEST_F(WordFilterTest, RandomListsAndTexts) {
    std::mt19937 rng(7);
    auto randomBytes = [&](size_t n, bool noZero) {
        std::string s(n, '\0');
        for (char& c : s) {
            c = static_cast<char>(rng());
            if (noZero && c == '\0') c = '\x0A';
        }
        return s;
    };
    for (int round = 0; round < 60; ++round) {
        size_t size = 900 + rng() % 3000;
        // Lines of a narrow alphabet now and then, so words really match.
        std::string list = randomBytes(size, false);
        if (round % 2) {
            for (char& c : list) c = "ab\r\n\xB0\xA1"[rng() % 6];
        }
        dir_.Write(kListPath, list);
        WordFilter filter(static_cast<int>(rng() % 600) - 50);
        bool loaded = filter.Load(kListPath);
        EXPECT_EQ(loaded, size >= 1000);
        for (int i = 0; i < 100; ++i) {
            std::string text = randomBytes(rng() % 48, true);
            if (round % 2) {
                for (char& c : text) c = "ab \r\n\xB0\xA1"[rng() % 7];
            }
            std::string before = text;
            int result = filter.Check(text.data());
            ASSERT_EQ(text.size(), before.size());
            if (result == 1) {
                EXPECT_EQ(text, before);
            }
            for (size_t k = 0; k < text.size(); ++k) {
                if (text[k] != before[k]) {
                    EXPECT_EQ(text[k], '*');
                }
            }
        }
    }
}

// ---- BanWordFilter

const char kBanPath[] = "menu/chatwnd/banstr.dat";

class BanWordFilterTest : public ::testing::Test {
protected:
    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
};

std::string Masked(BanWordFilter& filter, std::string text) {
    filter.Mask(text.data());
    return text;
}

TEST_F(BanWordFilterTest, MasksListedWords) {
    dir_.Write(kBanPath, Complemented("**ab*违禁**x*"));
    BanWordFilter filter(kBanPath);
    EXPECT_EQ(filter.ListFile(), kBanPath);
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ab ab ab", "** ** **"},           // every following occurrence
        {"cab", "c**"},
        {"aab", "aab"},                     // the doubled first letter ends the search
        {"ac ab", "ac ab"},                 // so does any later difference
        {"违禁词违禁", "****词****"},       // a double-byte character becomes two '*'
        {"\xB0x", "\xB0x"},                 // 'x' as a trail byte never matches
        {"\xB0xx", "\xB0x*"},
        {"\xB0" "ab", "\xB0" "ab"},         // "\xB0a" is one character
        {"abx", "***"},                     // every word of the list is applied
        {"x\xCE", "*\xCE"},                 // a lone lead at the end is one character
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Masked(filter, c.in), c.out) << testing::PrintToString(c.in);
    // Each call starts again at the head of the list.
    EXPECT_EQ(Masked(filter, "ab"), "**");
    filter.Mask(nullptr);
}

TEST_F(BanWordFilterTest, DoubleByteWordsMatchWholeCharacters) {
    // The word's second character is B0 A1; in "\xC4\xB0\xA1" the B0 A1 is not a character.
    dir_.Write(kBanPath, Complemented("\xC4\xE3\xB0\xA1*a\xB0"));
    BanWordFilter filter(kBanPath);
    EXPECT_EQ(Masked(filter, "\xC4\xE3\xB0\xA1"), "****");
    EXPECT_EQ(Masked(filter, "\xC4\xE3\xC4\xB0\xA1"), "\xC4\xE3\xC4\xB0\xA1");
    // A word ending in a lone lead byte matches it only as a single character: at the
    // end of the text, never as half of a pair.
    EXPECT_EQ(Masked(filter, "a\xB0"), "**");
    EXPECT_EQ(Masked(filter, "a\xB0\xA1"), "a\xB0\xA1");
}

TEST_F(BanWordFilterTest, ListFromPackOrNothing) {
    BanWordFilter missing(kBanPath);
    EXPECT_EQ(Masked(missing, "ab anything"), "ab anything");

    dir_.Write("menu/chatwnd.dat", StoredZip({{kBanPath, Complemented("ab*cd")}}));
    ScopedPack pack("menu/chatwnd.dat");
    ASSERT_TRUE(pack.ok());
    BanWordFilter filter(kBanPath);
    EXPECT_EQ(Masked(filter, "ab cd ef"), "** ** ef");

    dir_.Write("menu/newlogin/newlogin_banstr.dat", Complemented("****"));
    BanWordFilter onlyStars("menu/newlogin/newlogin_banstr.dat");
    EXPECT_EQ(Masked(onlyStars, "a*b"), "a*b");
}

TEST_F(BanWordFilterTest, RandomListsAndTexts) {
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        std::string list(rng() % 200, '\0');
        const char* alphabet = round % 2 ? "ab*\xB0\xA1\xFF" : nullptr;
        for (char& c : list) c = alphabet ? alphabet[rng() % 6] : static_cast<char>(rng());
        dir_.Write(kBanPath, list);
        BanWordFilter filter(kBanPath);
        for (int i = 0; i < 100; ++i) {
            std::string text(rng() % 40, '\0');
            for (char& c : text) {
                c = alphabet ? "ab *\xB0\xA1\x4F"[rng() % 7] : static_cast<char>(rng());
                if (c == '\0') c = 'z';
            }
            std::string after = Masked(filter, text);
            ASSERT_EQ(after.size(), text.size());
            for (size_t k = 0; k < text.size(); ++k) {
                if (after[k] != text[k]) {
                    EXPECT_EQ(after[k], '*');
                }
            }
        }
    }
}

}  // namespace
