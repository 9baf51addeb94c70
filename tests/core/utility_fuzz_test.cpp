// Garbage in, no crash and no write out of bounds: random texts made of the bytes the
// parsers care about, fed with exact-size heap buffers so the sanitizers see any overrun.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/colorcode.h"
#include "core/formulas.h"
#include "core/sectionfile.h"
#include "core/textfile.h"
#include "core/textwrap.h"
#include "support/tempdir.h"

namespace {

// A seeded source of texts and numbers. Each test builds its own with a fixed seed, so a failing
// round comes up again when the same build is rerun.
class Garbage {
public:
    explicit Garbage(uint32_t seed) : random_(seed) {}

    // Gives 0 to maxLength bytes, plus up to 9 more when a colour code is inserted, so callers
    // must compare against text.size() and not maxLength. No byte is NUL, hence strlen of the text
    // equals its size.
    std::string Text(size_t maxLength) {
        static const char kInteresting[] = "[]=\r\n\x1b;m0123mN:RQ\xD6\xD0\x80\xFF abc";
        std::string text(Below(maxLength + 1), '\0');
        for (char& c : text) {
            c = Below(3) == 0 ? static_cast<char>(1 + Below(255))
                              : kInteresting[Below(sizeof kInteresting - 1)];
        }
        // Some long colour codes, whole or cut.
        if (!text.empty() && Below(2) == 0) {
            static const char* kCodes[] = {"\x1b[1;35m", "\x1b[2;37;0m", "\x1b[31m", "\x1bR", "\x1b[1;3"};
            // The code goes in before an existing byte, so it may split a double-byte character or
            // another code.
            text.insert(Below(text.size()), kCodes[Below(5)]);
        }
        return text;
    }
    // Gives 0 to n - 1. For n of 0 it returns 0, as n - 1 would wrap to the largest size_t.
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    // Both ends are included, and low must not exceed high.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_;
};

// No lone lead byte at the end of a wrapped text: characters and codes stay whole.
bool EndsWhole(const char* text) {
    size_t i = 0;
    const size_t length = std::strlen(text);
    while (i < length) {
        if (int code = ColorCodeLength(text + i)) {
            i += static_cast<size_t>(code);
        } else {
            // A lead byte at the very end steps over the terminator: for "a" and then 0xD6, i goes
            // 0, 1, 3 while the length is 2, so the final comparison fails.
            i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
        }
    }
    return i == length;
}

}  // namespace

TEST(UtilityFuzz, SectionFile) {
    Garbage garbage(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text = garbage.Text(300);
        std::vector<char> exact(text.begin(), text.end());  // no terminator: the parser must not need one
        SectionFile file;
        file.LoadText(exact.data(), exact.size());
        for (int probe = 0; probe < 4; ++probe) {
            std::string section = garbage.Text(4);
            std::string key = garbage.Text(3);
            int at = file.FindSection(section.c_str());
            ASSERT_GE(at, -1);
            ASSERT_LE(at, static_cast<int>(text.size()));
            // With no section found, the search starts at an arbitrary offset, which may be
            // negative or past the end of the text.
            int value = file.FindKey(at < 0 ? garbage.Between(-5, 400) : at, key.c_str());
            ASSERT_LE(value, static_cast<int>(text.size()));
            std::vector<char> out(1 + garbage.Below(12));
            if (file.GetValue(section.c_str(), key.c_str(), out.data(), out.size())) {
                ASSERT_LT(std::strlen(out.data()), out.size());
            }
        }
    }
}

TEST(UtilityFuzz, TextFileAndLineReaders) {
    Garbage garbage(12);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    for (int round = 0; round < 300; ++round) {
        std::string text = garbage.Text(400);
        dir.Write("garbage.txt", text);
        TextFile file;
        ASSERT_TRUE(file.Open("garbage.txt", "rb"));
        size_t consumed = 0;
        // A text has at most 409 bytes and a read that goes on takes at least one, so the cap only
        // stops a reader that never returns 0.
        for (int line = 0; line < 1000; ++line) {
            std::vector<char> out(1 + garbage.Below(20));
            int n = file.ReadLine(out.data(), out.size());
            ASSERT_GE(n, 0);
            ASSERT_LT(std::strlen(out.data()), out.size());
            if (n == 0) break;
            consumed += static_cast<size_t>(n);
        }
        ASSERT_LE(consumed, text.size());
    }
    for (int round = 0; round < 3000; ++round) {
        std::string text = garbage.Text(300);
        const char* at = text.c_str();
        const char* end = at + std::strlen(at);
        for (int line = 0; line < 1000 && *at != '\0'; ++line) {
            std::vector<char> out(1 + garbage.Below(20));
            const char* next = ReadLineFrom(at, out.data(), out.size());
            ASSERT_GT(next, at);  // always progresses
            ASSERT_LE(next, end);
            ASSERT_LT(std::strlen(out.data()), out.size());
            at = next;
        }
    }
}

TEST(UtilityFuzz, StringReplace) {
    Garbage garbage(13);
    for (int round = 0; round < 5000; ++round) {
        std::string source = garbage.Text(200);
        std::string find = garbage.Text(4);
        std::string replacement = garbage.Text(12);
        // Zeroed because StringReplace leaves the destination alone when the replacement is longer
        // than it, and strlen below still needs a terminator.
        std::vector<char> out(1 + garbage.Below(64), '\0');
        StringReplace(source.c_str(), find.c_str(), replacement.c_str(), out.data(), out.size());
        ASSERT_LT(std::strlen(out.data()), out.size());
    }
}

TEST(UtilityFuzz, WrapColorTextAndNumbers) {
    Garbage garbage(14);
    for (int round = 0; round < 5000; ++round) {
        std::string text = garbage.Text(400);
        std::vector<char> out(1 + garbage.Below(250));
        int width = garbage.Between(-3, 40);
        int limit = garbage.Between(0, 6);
        const char* rest = WrapColorText(out.data(), out.size(), text.c_str(), width, limit);
        // The buffer starts zeroed, so this fails if text ran into the last byte, which is kept
        // for the terminator.
        ASSERT_EQ(out.back(), '\0');
        ASSERT_TRUE(EndsWhole(out.data())) << text;
        if (rest != nullptr) {
            ASSERT_GE(rest, text.c_str());
            ASSERT_LE(rest, text.c_str() + text.size());
        }
    }
    for (int round = 0; round < 5000; ++round) {
        // Covers -INT_MAX to INT_MAX: a draw of 0 becomes -2147483647 and the top draw,
        // 4294967294, becomes 2147483647. INT_MIN cannot come up here.
        int number = static_cast<int>(garbage.Below(UINT32_MAX) - INT_MAX);
        // The size may be 0, in which case data() may be null.
        std::vector<char> out(garbage.Below(20));
        std::string separator = garbage.Text(3);
        char* result = FormatGroupedNumber(number, out.data(), out.size(), garbage.Between(-2, 5), separator.c_str());
        if (result != nullptr) {
            ASSERT_LT(std::strlen(result), out.size());
        }
    }
}

// Results of the formulas are not checked: that part passes if the calls return and the sanitizers
// stay quiet.
TEST(UtilityFuzz, FormulasTakeAnyInput) {
    Garbage garbage(15);
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 150, 151, INT_MAX - 1, INT_MAX};
    for (int a : extremes) {
        SkillExpCost(a);
        SkillMoneyCost(a);
        SkillPotentialCost(a);
        SkillContributionCost(a, true);
        SkillContributionCost(a, false);
        AnimationForAction(a, a);
        for (int b : extremes) {
            WeaponClassForCode(a, b);
            // The 9 is the length of extremes and has to change with it.
            IsPointInArea(a, b, 1, extremes[garbage.Below(9)], extremes[garbage.Below(9)], extremes[garbage.Below(9)],
                          extremes[garbage.Below(9)]);
        }
    }
    for (int round = 0; round < 3000; ++round) {
        std::string text = garbage.Text(40);
        TrimBrokenDbcsTail(text.data());
        // The trim works in place and cannot change text.size(), so the length is measured again
        // up to the terminator.
        const size_t length = std::strlen(text.c_str());
        size_t i = 0;
        while (i < length) i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
        ASSERT_EQ(i, length);
    }
}
