// The enciphered password of the login lines and the launcher's tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "net/loginproto.h"

namespace {

// Holds the bytes 0 to 31 once the constructor of keyInit has run, which happens during static
// initialisation and so before any test body uses it.
uint8_t kKey[32];
struct KeyInit {
    KeyInit() {
        for (int i = 0; i < 32; ++i) kKey[i] = static_cast<uint8_t>(i);
    }
} keyInit;

TEST(EncodeLoginPassword, KnownValues) {
    // Room for 32 hex digits, two for each of 16 enciphered bytes, and the terminator.
    char out[33];
    EncodeLoginPassword("secret", kKey, out);
    EXPECT_STREQ(out, "B2F5541725109423E97478B998AF0ECF");
    // An empty password: sixteen zero bytes enciphered.
    EncodeLoginPassword("", kKey, out);
    EXPECT_STREQ(out, "360FF41C0F21DCE13F4566A28B7DC63F");
    // Only the first 16 bytes count.
    char longer[33];
    EncodeLoginPassword("0123456789abcdefXYZ", kKey, longer);
    EncodeLoginPassword("0123456789abcdef", kKey, out);
    EXPECT_STREQ(longer, out);
    EXPECT_STREQ(out, "4BBC215BFEE37044D898B70C3BDBE203");
    // The key matters.
    uint8_t other[32] = {};
    EncodeLoginPassword("secret", other, out);
    EXPECT_STRNE(out, "B2F5541725109423E97478B998AF0ECF");
    // The inequality alone would also hold for an empty or cut string, so the length is checked
    // too.
    EXPECT_EQ(std::strlen(out), 32u);
}

TEST(LauncherArgument, Tokens) {
    LauncherTokens t = ParseLauncherArgument("/N:alice /X:skip /V:tok123 rest");
    EXPECT_STREQ(t.account, "alice");
    EXPECT_STREQ(t.value, "tok123");
    t = ParseLauncherArgument("/V:");
    EXPECT_STREQ(t.value, "");
    std::string longAccount = "/N:" + std::string(50, 'a') + " /V:" + std::string(300, 'v');
    // The 50 letters are cut to 20 and the 300 to 199, and /V: is still found after the overlong
    // account.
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
        // About one character in five is a byte from 1 to 255, never zero, because a zero would
        // end the C string early.
        for (size_t i = 0; i < n; ++i) s += (rng() % 5 == 0) ? static_cast<char>(rng() % 255 + 1) : alphabet[rng() % alphabet.size()];
        LauncherTokens t = ParseLauncherArgument(s.c_str());
        // strnlen returns the full array size when there is no terminator, so a smaller result
        // proves the text ends inside its field.
        ASSERT_LT(strnlen(t.account, sizeof t.account), sizeof t.account);
        ASSERT_LT(strnlen(t.value, sizeof t.value), sizeof t.value);
    }
}

}  // namespace
