/*
 * Resolves an IPv4 host, builds an echo request and exchanges it with the host over an ICMP
 * socket. The socket must be opened before Send and WaitReply, which otherwise fail at once. Open
 * records which kind of socket it got, because WaitReply has to parse and filter what a raw socket
 * delivers but takes the first packet on a datagram socket as the answer. Addresses stay in
 * network byte order throughout, as the socket calls expect them.
 */
#include "platform/icmp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"

namespace {
std::atomic<bool> g_openDisabled{false};
constexpr size_t kReplyBytes = 324;
}  // namespace

uint16_t InternetChecksum(const uint8_t* data, size_t length) {
    // Carries gather in the upper 16 bits and are folded back in at the end: 0x1FFFE becomes
    // 0xFFFF, whose complement is 0.
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2) {
        uint16_t word;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (i < length) {
        // An odd last byte is paired with a zero byte after it in memory, whatever the machine's
        // byte order.
        uint16_t word = 0;
        std::memcpy(&word, data + i, 1);
        sum += word;
    }
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t packet[kEchoRequestBytes], uint32_t tick) {
    std::memset(packet, 0, kEchoRequestBytes);
    packet[0] = 8;
    packet[1] = 0;
    packet[4] = 1;
    packet[6] = 1;
    for (int b = 0; b < 4; ++b) packet[12 + b] = static_cast<uint8_t>(tick >> (8 * b));
    for (int b = 0; b < 32; ++b) packet[16 + b] = static_cast<uint8_t>(0x20 + b);
    // The checksum field is still zero from the memset, as the sum requires; filling any other
    // byte after this point would make the sum wrong.
    uint16_t sum = InternetChecksum(packet, kEchoRequestBytes);
    std::memcpy(packet + 2, &sum, 2);
}

bool ResolveIpv4Host(const char* host, uint32_t* address) {
    if (host == nullptr || host[0] == '\0' || strnlen(host, 256) >= 256) return false;
    in_addr numeric{};
    if (inet_pton(AF_INET, host, &numeric) == 1) {
        *address = numeric.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    bool ok = false;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in;
            std::memcpy(&in, a->ai_addr, sizeof in);
            *address = in.sin_addr.s_addr;
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    return ok;
}

IcmpEchoSocket::~IcmpEchoSocket() { Close(); }

void IcmpEchoSocket::SetOpenDisabledForTests(bool disabled) { g_openDisabled.store(disabled); }

bool IcmpEchoSocket::Open() {
    // Drops the socket of an earlier Open, so that opening again does not leak its descriptor.
    Close();
    if (g_openDisabled.load()) return false;
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ >= 0) {
        kind_ = kDatagram;
        return true;
    }
    fd_ = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ >= 0) {
        kind_ = kRaw;
        return true;
    }
    kind_ = kNone;
    return false;
}

void IcmpEchoSocket::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    kind_ = kNone;
}

bool IcmpEchoSocket::Send(uint32_t address, const uint8_t* packet, size_t length) {
    if (fd_ < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = 0;
    to.sin_addr.s_addr = address;
    ssize_t n = sendto(fd_, packet, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return n == static_cast<ssize_t>(length);
}

int IcmpEchoSocket::WaitReply(uint32_t address, int timeoutMs) {
    if (fd_ < 0) return -1;
    uint32_t start = timeGetTime();
    for (;;) {
        // The remaining time is worked out afresh on each pass, so skipped packets and interrupted
        // calls do not extend the wait. A timeout of zero or less returns 0 without polling.
        int left = timeoutMs - static_cast<int>(timeGetTime() - start);
        if (left <= 0) return 0;
        pollfd p{fd_, POLLIN, 0};
        int r = poll(&p, 1, left);
        if (r == 0) return 0;
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        uint8_t reply[kReplyBytes];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(fd_, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return -1;
        }
        if (kind_ == kDatagram) return 1;  // the kernel hands this socket its own replies only
        // Raw: skip the IP header, then only an echo reply (type 0) from the host counts.
        if (n < 20 || from.sin_addr.s_addr != address) continue;
        // The low four bits of the first byte give the IP header length in 32-bit words: 0x45
        // means 5 * 4 = 20 bytes. Another 8 bytes must follow for the ICMP header.
        size_t header = static_cast<size_t>(reply[0] & 0x0F) * 4;
        if (header < 20 || static_cast<size_t>(n) < header + 8) continue;
        if (reply[header] == 0) return 1;
    }
}
