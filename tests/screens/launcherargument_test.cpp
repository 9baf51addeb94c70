// The launcher's tokens of the launch argument.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "screens/launcherargument.h"

namespace {

// Checks how ParseLauncherArgument picks the /N: and /V: tokens out of a launch string. Fixed
// cases pin down unknown tokens, empty values, over-long values and null input, and seeded random
// strings check that both result fields keep their terminator.
TEST(LauncherArgument, Tokens) {
    LauncherTokens t = ParseLauncherArgument("/N:alice /X:skip /V:tok123 rest");
    EXPECT_STREQ(t.account, "alice");
    EXPECT_STREQ(t.value, "tok123");
    t = ParseLauncherArgument("/V:");
    EXPECT_STREQ(t.value, "");
    std::string longAccount = "/N:" + std::string(50, 'a') + " /V:" + std::string(300, 'v');
    t = ParseLauncherArgument(longAccount.c_str());
    EXPECT_EQ(std::strlen(t.account), 20u);
    EXPECT_EQ(std::strlen(t.value), 199u);
    t = ParseLauncherArgument(nullptr);
    EXPECT_STREQ(t.account, "");
}

TEST(LauncherArgument, BoundedRandomInput) {
    std::mt19937 rng(99);
    const std::string alphabet = "/NV: abc\t";
    for (int round = 0; round < 5000; ++round) {
        std::string s;
        size_t n = rng() % 300;
        // About one byte in five is drawn from 1 to 255 and never 0, since an embedded zero would
        // end s.c_str() early and shorten the input.
        for (size_t i = 0; i < n; ++i) s += (rng() % 5 == 0) ? static_cast<char>(rng() % 255 + 1) : alphabet[rng() % alphabet.size()];
        LauncherTokens t = ParseLauncherArgument(s.c_str());
        ASSERT_LT(strnlen(t.account, sizeof t.account), sizeof t.account);
        ASSERT_LT(strnlen(t.value, sizeof t.value), sizeof t.value);
    }
}

}  // namespace
