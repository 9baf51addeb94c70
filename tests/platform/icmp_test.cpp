// ICMP echo: the packet, the checksum, the socket fallback and a real echo on loopback
// where the system allows any ICMP socket.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/icmp.h"

namespace {

TEST(InternetChecksum, Rfc1071Example) {
    // The worked example of RFC 1071: words 0001 f203 f4f5 f6f7 sum to ddf2 (one's
    // complement 220d); stored in memory order.
    const uint8_t data[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    uint16_t sum = InternetChecksum(data, sizeof data);
    uint8_t bytes[2];
    std::memcpy(bytes, &sum, 2);
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[1], 0x0d);
    // Odd length: the last byte is padded with zero.
    const uint8_t odd[] = {0xff};
    uint16_t s2 = InternetChecksum(odd, 1);
    std::memcpy(bytes, &s2, 2);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0xff);
}

TEST(EchoRequest, Layout) {
    uint8_t p[kEchoRequestBytes];
    BuildEchoRequest(p, 0x11223344);
    EXPECT_EQ(p[0], 8);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[4], 1);
    EXPECT_EQ(p[5], 0);
    EXPECT_EQ(p[6], 1);
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(p[12], 0x44);
    EXPECT_EQ(p[15], 0x11);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(p[16 + i], 0x20 + i);
    // A packet with a correct checksum sums to zero.
    EXPECT_EQ(InternetChecksum(p, sizeof p), 0);
}

TEST(ResolveIpv4Host, DottedEmptyAndOverlong) {
    uint32_t a = 0;
    ASSERT_TRUE(ResolveIpv4Host("127.0.0.1", &a));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&a);
    EXPECT_EQ(b[0], 127);
    EXPECT_EQ(b[3], 1);
    EXPECT_FALSE(ResolveIpv4Host("", &a));
    EXPECT_FALSE(ResolveIpv4Host(nullptr, &a));
    std::string longName(300, 'a');
    EXPECT_FALSE(ResolveIpv4Host(longName.c_str(), &a));
}

TEST(IcmpEchoSocket, DisabledOpenFails) {
    IcmpEchoSocket::SetOpenDisabledForTests(true);
    IcmpEchoSocket s;
    EXPECT_FALSE(s.Open());
    EXPECT_EQ(s.kind(), IcmpEchoSocket::kNone);
    EXPECT_EQ(s.WaitReply(0, 10), -1);
    IcmpEchoSocket::SetOpenDisabledForTests(false);
}

TEST(IcmpEchoSocket, LoopbackEchoWhereAllowed) {
    IcmpEchoSocket s;
    if (!s.Open()) GTEST_SKIP() << "no ICMP socket allowed here";
    uint32_t lo = 0;
    ASSERT_TRUE(ResolveIpv4Host("127.0.0.1", &lo));
    uint8_t p[kEchoRequestBytes];
    BuildEchoRequest(p, 5);
    ASSERT_TRUE(s.Send(lo, p, sizeof p));
    EXPECT_EQ(s.WaitReply(lo, 1000), 1) << "kind " << s.kind();
}

}  // namespace
