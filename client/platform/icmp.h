#pragma once
#include <cstddef>
#include <cstdint>

// ICMP echo for the server list's speed measurement, without a shell "ping".
//
// The socket is an unprivileged ICMP datagram socket where the system allows it
// (net.ipv4.ping_group_range), else a raw socket (needs CAP_NET_RAW), else none: the
// caller then leaves the host unmeasured.

// The Internet checksum (RFC 1071) over the bytes, as stored in a packet (the one's
// complement of the one's-complement sum of the 16-bit words, the words read in memory
// order so that the result can be copied straight into the packet).
uint16_t InternetChecksum(const uint8_t* data, size_t length);

// The 48-byte echo request: type 8, code 0, identifier 1, sequence 1, the millisecond
// tick at bytes 12..15 (little-endian), bytes 0x20..0x3F at 16..47, the checksum at 2..3.
constexpr size_t kEchoRequestBytes = 48;
void BuildEchoRequest(uint8_t packet[kEchoRequestBytes], uint32_t tick);

// Resolves an IPv4 host (dotted address or name); false when it cannot be resolved. An
// empty name or one of 256 bytes or more is refused without a lookup.
bool ResolveIpv4Host(const char* host, uint32_t* addressNetworkOrder);

class IcmpEchoSocket {
public:
    enum Kind { kNone = 0, kDatagram = 1, kRaw = 2 };

    IcmpEchoSocket() = default;
    ~IcmpEchoSocket();
    IcmpEchoSocket(const IcmpEchoSocket&) = delete;
    IcmpEchoSocket& operator=(const IcmpEchoSocket&) = delete;

    // Datagram socket first, raw second; false when neither can be made.
    bool Open();
    Kind kind() const { return kind_; }
    // Sends one packet to the address (port 0); false on a send error.
    bool Send(uint32_t addressNetworkOrder, const uint8_t* packet, size_t length);
    // Waits at most timeoutMs for an echo reply: 1 when one arrived, 0 on a timeout, -1 on
    // an error. A raw socket sees every ICMP packet of the host: only echo replies from the
    // address count, the rest is skipped while time remains.
    int WaitReply(uint32_t addressNetworkOrder, int timeoutMs);
    void Close();

    // Tests: force the next Open to fail (no socket kind allowed).
    static void SetOpenDisabledForTests(bool disabled);

private:
    int fd_ = -1;
    Kind kind_ = kNone;
};
