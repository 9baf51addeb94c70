// The login lines and the enciphered password.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "core/clientconfig.h"
#include "core/wordfilter.h"
#include "net/loginproto.h"
#include "support/tempdir.h"

namespace {

uint8_t kKey[32];
struct KeyInit {
    KeyInit() {
        for (int i = 0; i < 32; ++i) kKey[i] = static_cast<uint8_t>(i);
    }
} keyInit;

TEST(EncodeLoginPassword, KnownValues) {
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
    EXPECT_EQ(std::strlen(out), 32u);
}

TEST(LoginLines, ByteForByte) {
    LoginCredentials who{"1.01.40", "player1", "ABCDEF0123456789ABCDEF0123456789", "VALUE", "/N:x /V:y"};
    EXPECT_EQ(LoginLine(who.version, who.account, who.encodedPassword),
              "LOGIN 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789\r\n");
    EXPECT_EQ(VersionLine(0), "version 0\r\n");
    EXPECT_EQ(VersionLine(1), "version 1\r\n");
    EXPECT_EQ(VersionLine(2), "version 1\r\n");

    NewCharacterFields female{"小红", 2, 1001, 1001, 32999, 3, 2};
    EXPECT_EQ(CreateLine(0, who, female),
              "LOGIN 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789 小红 2 1001 1001 32999 3 2\r\n");
    EXPECT_EQ(CreateLine(1, who, female), "LOGIN3 1.01.40 player1 VALUE 小红 2 1001 1001 3\r\n");
    EXPECT_EQ(CreateLine(2, who, female), "LOGIN2 1.01.40 /N:x /V:y 小红 2 1001 1001 3\r\n");
    EXPECT_EQ(CreateLine(3, who, female), "");

    EXPECT_EQ(EnterLine(0, who, 4), "LOGIN 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789 4\r\n");
    EXPECT_EQ(EnterLine(1, who, 4), "LOGIN3 1.01.40 player1 VALUE 4\r\n");
    EXPECT_EQ(EnterLine(2, who, 4), "LOGIN2 1.01.40 /N:x /V:y 4\r\n");
    EXPECT_EQ(DeleteLine(who, 12345, 1), "DELETE_USER 1.01.40 player1 ABCDEF0123456789ABCDEF0123456789 12345 1\r\n");
    EXPECT_EQ(LauncherLoginLine(1, who), "LOGIN3 1.01.40 player1 VALUE\r\n");
    EXPECT_EQ(LauncherLoginLine(2, who), "LOGIN2 1.01.40 /N:x /V:y\r\n");
    EXPECT_EQ(LauncherLoginLine(0, who), "");

    // A line that would not fit is not built at all (never sent cut).
    std::string huge(3000, 'a');
    LoginCredentials big{"v", huge.c_str(), "p", "", ""};
    EXPECT_EQ(EnterLine(0, big, 1), "");
}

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
        for (size_t i = 0; i < n; ++i) s += (rng() % 5 == 0) ? static_cast<char>(rng() % 255 + 1) : alphabet[rng() % alphabet.size()];
        LauncherTokens t = ParseLauncherArgument(s.c_str());
        ASSERT_LT(strnlen(t.account, sizeof t.account), sizeof t.account);
        ASSERT_LT(strnlen(t.value, sizeof t.value), sizeof t.value);
    }
}

// A word list as the game stores it: every byte complemented, at least 1000 bytes.
std::string WordList(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += w + "\r\n";
    for (int i = 0; text.size() < 1200; ++i) text += "qqqqqqqqqq" + std::to_string(i) + "\r\n";
    for (auto& c : text) c = static_cast<char>(~c);
    return text;
}

TEST(LoginLines, SensitiveWordRefusal) {
    TempDir dir;
    auto filter = std::make_unique<WordFilter>(500);
    ASSERT_TRUE(filter->Load(dir.Write("words.txt", WordList({"badword"})).c_str()));
    g_WordFilter = filter.get();
    EXPECT_TRUE(LoginLineRefused("LOGIN 1.01.40 acc pw badwordname 1 1 1 1 1 1\r\n"));
    EXPECT_FALSE(LoginLineRefused("LOGIN 1.01.40 acc pw goodname 1 1 1 1 1 1\r\n"));
    EXPECT_FALSE(LoginLineRefused("version 0\r\n"));
    g_ClientConfig.I_am_a_gm_yo = 1;
    EXPECT_FALSE(LoginLineRefused("LOGIN 1.01.40 acc pw badwordname 1 1 1 1 1 1\r\n"));
    g_ClientConfig.I_am_a_gm_yo = 0;
    // Without a network client the send is a no-op; the answer is the refusal.
    EXPECT_FALSE(SendLoginLine("LOGIN 1.01.40 acc pw badwordname 1\r\n"));
    EXPECT_TRUE(SendLoginLine("LOGIN 1.01.40 acc pw fine 1\r\n"));
    g_WordFilter = nullptr;
}

}  // namespace
