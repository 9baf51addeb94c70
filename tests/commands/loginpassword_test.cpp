// The enciphered password of the login lines.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/logincommands.h"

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

}  // namespace
