// The diagnostic switch that types characters at the start of a headless run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/diagswitches.h"

TEST(DiagnosticChars, ReadsListsAndSkipsWhatIsNotACharacter) {
    struct Case {
        const char* text;
        std::vector<unsigned> expected;
    };
    const Case cases[] = {
        {"13", {13}},
        {"13,0x1b,9", {13, 27, 9}},
        {"", {}},
        {",,13,", {13}},
        {"0,256,-1,13", {13}},  // outside 1..255
        {"x,13y,20", {20}},     // not numbers
        {"99999999999999999999,7", {7}},
    };
    for (const Case& c : cases) {
        unsigned out[64];
        int n = ParseDiagnosticChars(c.text, out);
        EXPECT_EQ(std::vector<unsigned>(out, out + n), c.expected) << c.text;
    }
    unsigned out[64];
    EXPECT_EQ(ParseDiagnosticChars(nullptr, out), 0);
    std::string many;
    for (int i = 0; i < 100; ++i) many += "65,";
    EXPECT_EQ(ParseDiagnosticChars(many.c_str(), out), 64);
}

TEST(DiagnosticChars, RandomTextStaysInBounds) {
    std::mt19937 rng(1234);
    const char alphabet[] = "0123456789,x-+ \t";
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 300, ' ');
        for (char& ch : text) ch = rng() % 4 == 0 ? static_cast<char>(rng() % 255 + 1) : alphabet[rng() % 16];
        unsigned out[64];
        int n = ParseDiagnosticChars(text.c_str(), out);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 64);
        for (int i = 0; i < n; ++i) ASSERT_TRUE(out[i] >= 1 && out[i] <= 255) << text;
    }
}
