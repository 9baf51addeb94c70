// The network client against the scripted test server on a loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "net/netclient.h"
#include "support/net/testserver.h"

namespace {

bool HasStatus(const std::vector<Record>& records, uint8_t code) {
    for (const auto& r : records)
        if (r.size() >= 3 && r[0] >= 2 && r[1] == 255 && r[2] == code) return true;
    return false;
}

// Pops records until one equals want.
std::vector<Record> CollectUntil(NetClient& client, const Record& want, int timeoutMs = 30000) {
    std::vector<Record> records;
    std::vector<uint8_t> buffer(kRecordBufferBytes);
    WaitUntil(
        [&] {
            int n;
            while ((n = client.Receive(buffer.data(), buffer.size())) > 0) {
                records.emplace_back(buffer.begin(), buffer.begin() + n);
                if (records.back() == want) return true;
            }
            return false;
        },
        timeoutMs);
    return records;
}

std::vector<Record> WithoutPadding(const std::vector<Record>& records) {
    std::vector<Record> out;
    for (const auto& r : records)
        if (!(r.size() == 1 && r[0] == 0)) out.push_back(r);
    return out;
}

struct NetLink : ::testing::Test {
    void TearDown() override {
        if (client) client->Disconnect();
        client.reset();
        NetStopFlag.store(1);
    }
    std::unique_ptr<NetClient> client = std::make_unique<NetClient>(std::string());
};

}  // namespace

TEST_F(NetLink, KeyExchangeAndEncipheredRoundTrip) {
    TestServer server("hello key\nexpect hello\nshort 61 3 1 2 ; long 120 zero:300 7 ; short 5\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() >= 2; }));
    EXPECT_EQ(client->CipherMode(), 1);
    // The key message: 16 digest bytes (no library: zeros), then the PKCS#1 public key.
    ASSERT_TRUE(server.WaitLog("E key digest="));
    std::string log = server.Log();
    EXPECT_NE(log.find("key digest=00000000000000000000000000000000 der=304802410"), std::string::npos) << log;
    EXPECT_NE(log.find("0203010001 bits=512 e=65537"), std::string::npos) << log;

    const char line[] = "hello world\r\n";
    EXPECT_EQ(client->Send(line, static_cast<int>(std::strlen(line))), 16);
    Record last = Short(5, {});
    auto records = WithoutPadding(CollectUntil(*client, last));
    Record longPayload(300, 0);
    longPayload.push_back(7);
    EXPECT_EQ(records, (std::vector<Record>{Status(kNetConnected), Short(61, {3, 1, 2}), Long(120, longPayload), last}));
    ASSERT_TRUE(server.WaitLog("C hello world"));
    EXPECT_EQ(server.ClientLines(), std::vector<std::string>{"hello world"});
}

TEST_F(NetLink, PlainModeFromTheHello) {
    TestServer server("hello plain\nexpect abc\nshort 9 1 2 3\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() == -1; }));
    EXPECT_EQ(client->Send("abc\r\n", 5), 16);  // padded with zero bytes, not enciphered
    auto records = CollectUntil(*client, Short(9, {1, 2, 3}));
    EXPECT_EQ(records.back(), Short(9, {1, 2, 3}));
    EXPECT_TRUE(server.WaitLog("C abc"));
}

TEST_F(NetLink, ServerWithoutHelloIsServedPlain) {
    TestServer server("short 61 zero:30 1 ; short 62 hex:0102030405060708090a\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    Record last = Short(62, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    auto records = CollectUntil(*client, last);
    Record first(30, 0);
    first.push_back(1);
    EXPECT_EQ(records, (std::vector<Record>{Status(kNetConnected), Short(61, first), last}));
    EXPECT_EQ(client->HandshakeState(), -1);
}

TEST_F(NetLink, KeyReplyArrivingInPiecesIsWaitedFor) {
    // The reply comes as 64 bytes, a pause, then its mode byte and the stream.
    TestServer server("split 64 300\nhello key\nsplit 0\nshort 61 1\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    auto records = WithoutPadding(CollectUntil(*client, Short(61, {1})));
    EXPECT_EQ(records, (std::vector<Record>{Status(kNetConnected), Short(61, {1})}));
}

TEST_F(NetLink, SplitRecordsAcrossManyReads) {
    TestServer server("hello key\nsplit 3 2\nshort 61 1 2 3 4 5 6 7 ; long 7 zero:100 ; short 8 9\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    auto records = WithoutPadding(CollectUntil(*client, Short(8, {9})));
    EXPECT_EQ(records, (std::vector<Record>{Status(kNetConnected), Short(61, {1, 2, 3, 4, 5, 6, 7}),
                                            Long(7, Record(100, 0)), Short(8, {9})}));
}

TEST_F(NetLink, KeyOfTheWrongLengthFailsTheConnection) {
    TestServer server("hello key keylen=31\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    auto records = CollectUntil(*client, Status(kNetConnectFailed));
    EXPECT_EQ(records, (std::vector<Record>{Status(kNetConnected), Status(kNetConnectFailed)}));
    EXPECT_TRUE(server.WaitLog("E closed by client"));
    EXPECT_NE(client->HandshakeState(), -1);  // never plain by accident
}

TEST_F(NetLink, OtherCipherModeWithoutLibraryUsesBuiltinAes) {
    TestServer server("hello key mode=2 param=0x1234\nexpect ping\nshort 70 1\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() >= 2; }));
    EXPECT_EQ(client->CipherMode(), 2);
    client->Send("ping\r\n", 6);
    auto records = WithoutPadding(CollectUntil(*client, Short(70, {1})));
    EXPECT_EQ(records.back(), Short(70, {1}));
    EXPECT_TRUE(server.WaitLog("C ping"));
}

TEST_F(NetLink, MisbehavingServer) {
    TestServer server("hello plain\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() == -1; }));
    // A wrong terminator: status 10, the resync records, then the next message as usual.
    ASSERT_TRUE(server.Command("badshort 61 1 2 ; raw 0 ; short 62 4"));
    auto records = CollectUntil(*client, Short(62, {4}));
    EXPECT_TRUE(HasStatus(records, kNetFramingError));
    EXPECT_TRUE(HasStatus(records, kNetResyncCount));
    EXPECT_TRUE(HasStatus(records, kNetResyncBytes));
    EXPECT_EQ(records.back(), Short(62, {4}));
    // Garbage: whatever comes is whole records; then a cut connection gives status 9.
    ASSERT_TRUE(server.Command("garbage 3000 7"));
    ASSERT_TRUE(server.Command("close"));
    records = CollectUntil(*client, Status(kNetServerClosed));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), Status(kNetServerClosed));
    EXPECT_TRUE(client->ThreadRunning());  // it runs on without a socket until told to stop
    EXPECT_EQ(client->Send("x\r\n", 3), 16);
    EXPECT_EQ(CollectUntil(*client, Status(kNetNotConnected)).back(), Status(kNetNotConnected));
}

TEST_F(NetLink, FullReceiveRingHoldsTheSocketBack) {
    // 1,500 records of about 250 bytes: more than the receive ring holds.
    std::string script = "hello key\nexpect go\n";
    for (int i = 0; i < 1500; ++i) script += "short 40 i32:" + std::to_string(i) + " zero:240\n";
    script += "short 41 1\n";
    TestServer server(script);
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() >= 2; }));
    client->Send("go\r\n", 4);
    // Not draining: the ring fills up and stays full.
    ASSERT_TRUE(WaitUntil([&] { return client->ReceivedBytesWaiting() > NetClient::kReceiveRingBytes - 400; }, 10000))
        << client->ReceivedBytesWaiting() << " waiting, state " << client->HandshakeState() << "\n" << server.Log();
    usleep(200 * 1000);
    auto records = WithoutPadding(CollectUntil(*client, Short(41, {1}), 20000));
    ASSERT_EQ(records.size(), 1502u);
    for (int i = 0; i < 1500; ++i) {
        Record payload;
        for (int b = 0; b < 4; ++b) payload.push_back(static_cast<uint8_t>(i >> (8 * b)));
        payload.resize(244, 0);
        ASSERT_EQ(records[static_cast<size_t>(i) + 1], Short(40, payload)) << i;
    }
}

TEST_F(NetLink, MessagesTakenWhileTheThreadReadsArriveWhole) {
    // Enough to go round the receive buffer many times while the main thread takes the
    // messages out of it: short and long ones, each with its number.
    std::string script = "hello key\nexpect go\n";
    std::vector<Record> sent;
    for (int i = 0; i < 1200; ++i) {
        Record payload;
        for (int b = 0; b < 4; ++b) payload.push_back(static_cast<uint8_t>(i >> (8 * b)));
        size_t zeros = i % 3 == 0 ? 300 + static_cast<size_t>(i) * 997 % 9000 : static_cast<size_t>(i) * 37 % 240;
        payload.resize(4 + zeros, 0);
        std::string words = " i32:" + std::to_string(i) + " zero:" + std::to_string(zeros) + "\n";
        if (i % 3 == 0) {
            script += "long 120" + words;
            sent.push_back(Long(120, payload));
        } else {
            script += "short 40" + words;
            sent.push_back(Short(40, payload));
        }
    }
    script += "short 41 1\n";
    sent.push_back(Short(41, {1}));
    TestServer server(script);
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() >= 2; }));
    client->Send("go\r\n", 4);
    auto records = WithoutPadding(CollectUntil(*client, Short(41, {1}), 20000));
    ASSERT_EQ(records.size(), sent.size() + 1) << server.Log();
    EXPECT_EQ(records[0], Status(kNetConnected));
    for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(records[i + 1], sent[i]) << i;
}

// The thread sleeps without a deadline: a queued line wakes it once and leaves, and a
// quiet connection costs no wake-ups while the server pauses between two records.
TEST_F(NetLink, ThreadSleepsUntilALineOrARecordWakesIt) {
    TestServer server("hello plain\nexpect go\nshort 61 1\npause 300\nshort 62 2\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_EQ(CollectUntil(*client, Status(kNetConnected)).back(), Status(kNetConnected));
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() == -1 && client->ThreadParked(); }));

    uint64_t before = client->ThreadWakeups();
    EXPECT_EQ(client->Send("go\r\n", 4), 16);
    EXPECT_EQ(CollectUntil(*client, Short(61, {1})).back(), Short(61, {1}));
    EXPECT_TRUE(server.WaitLog("C go"));
    // Woken by the line, then by the record's arrival (a read may take two wake-ups).
    EXPECT_LE(client->ThreadWakeups() - before, 3u);

    ASSERT_TRUE(WaitUntil([&] { return client->ThreadParked(); }));
    before = client->ThreadWakeups();
    EXPECT_EQ(CollectUntil(*client, Short(62, {2})).back(), Short(62, {2}));
    EXPECT_LE(client->ThreadWakeups() - before, 2u) << "woken while the server paused";
}

// Raising the stop flag from anywhere ends a sleeping thread.
TEST_F(NetLink, StopFlagWakesTheSleepingThread) {
    TestServer server("hello plain\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() == -1 && client->ThreadParked(); }));
    NetStopFlag.store(1);
    EXPECT_TRUE(WaitUntil([&] { return !client->ThreadRunning(); }));
    EXPECT_TRUE(server.WaitLog("E closed by client"));
}

TEST_F(NetLink, ConnectFailures) {
    struct Case {
        const char* address;
        uint8_t status;
    };
    std::string tooLong(60, '1');
    std::vector<Case> cases = {
        {"127.0.0.1:1", kNetConnectFailed},          // nothing listens
        {"localhost:8888", kNetConnectFailed},       // names are not looked up
        {tooLong.c_str(), kNetConnectFailed},        // too long to queue: no thread
    };
    for (const auto& c : cases) {
        client->Connect(c.address);
        auto records = CollectUntil(*client, Status(c.status));
        ASSERT_FALSE(records.empty()) << c.address;
        EXPECT_EQ(records.back(), Status(c.status)) << c.address;
    }
    EXPECT_FALSE(client->ThreadRunning());
}

TEST_F(NetLink, PortAfterHashAndReconnectEndsThePreviousThread) {
    TestServer server("hello plain\n");
    ASSERT_TRUE(server.Started());
    std::string hashed = "127.0.0.1#" + std::to_string(server.Port());
    client->Connect(hashed.c_str());
    EXPECT_EQ(CollectUntil(*client, Status(kNetConnected)).back(), Status(kNetConnected));
    ASSERT_TRUE(server.WaitLog("E connected 1"));
    client->Connect(server.Address().c_str());  // the first thread is stopped and joined
    EXPECT_EQ(CollectUntil(*client, Status(kNetConnected)).back(), Status(kNetConnected));
    ASSERT_TRUE(server.WaitLog("E connected 2"));
    EXPECT_TRUE(server.WaitLog("E closed by client"));  // the first socket was closed
    EXPECT_EQ(NetBusyCount.load(), 1);  // only the running thread's hold
    client->Disconnect();
    NetStopFlag.store(1);
    EXPECT_TRUE(WaitUntil([] { return NetBusyCount.load() == 0; }));
}

TEST_F(NetLink, DisconnectClosesQuietly) {
    TestServer server("hello plain\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() == -1; }));
    EXPECT_EQ(CollectCount(*client, 1), std::vector<Record>{Status(kNetConnected)});
    client->Disconnect();
    EXPECT_TRUE(server.WaitLog("E closed by client"));
    // A close that was asked for is no lost connection: no status follows.
    EXPECT_TRUE(CollectCount(*client, 1, 300).empty());
    EXPECT_TRUE(client->ThreadRunning());
    // A line sent now finds no connection.
    client->Send("x\r\n", 3);
    EXPECT_EQ(CollectCount(*client, 1), std::vector<Record>{Status(kNetNotConnected)});
}

TEST_F(NetLink, ServerRulesAnswerClientLines) {
    // Later flows (login, world) are written as rules: a client line triggers records.
    TestServer server("hello key\non ping: short 9 1 ; long 10 \"text:pong\"\non \"say hi\": short 11 2\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() >= 2; }));
    client->Send("say hi there\r\n", 14);
    client->Send("ping\r\n", 6);
    auto records = CollectUntil(*client, Long(10, {'p', 'o', 'n', 'g'}));
    EXPECT_EQ(records, (std::vector<Record>{Status(kNetConnected), Short(11, {2}), Short(9, {1}),
                                            Long(10, {'p', 'o', 'n', 'g'})}));
    EXPECT_EQ(server.ClientLines(), (std::vector<std::string>{"say hi there", "ping"}));
}

TEST_F(NetLink, ResetConnectionReportsTheSocketError) {
    // A peer that resets the connection: status 8 in its eight-byte form, with the error.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    client->Connect(address.c_str());
    int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(CollectCount(*client, 1), std::vector<Record>{Status(kNetConnected)});
    linger reset{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(peer);
    close(listener);
    uint32_t e = ECONNRESET;
    Record want{7, 255, kNetReadFailed, static_cast<uint8_t>(e), static_cast<uint8_t>(e >> 8),
                static_cast<uint8_t>(e >> 16), static_cast<uint8_t>(e >> 24), 0};
    EXPECT_EQ(CollectCount(*client, 1), std::vector<Record>{want});
    EXPECT_TRUE(CollectCount(*client, 1, 200).empty());  // once, not at every pass
}

// A dead link is noticed: the game connection asks the kernel to probe it when quiet and
// to give up on unanswered probes and unacknowledged data within about a minute.
TEST_F(NetLink, TheConnectionProbesAQuietLink) {
    TestServer server("hello plain\n");
    ASSERT_TRUE(server.Started());
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(WaitUntil([&] { return client->HandshakeState() == -1; }));
    // The client's socket: this process's TCP socket whose peer is the server's port.
    const int port = std::stoi(server.Address().substr(server.Address().find(':') + 1));
    int fd = -1;
    for (int i = 3; i < 1024 && fd < 0; ++i) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(i, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port)
            fd = i;
    }
    ASSERT_GE(fd, 0);
    auto option = [&](int level, int name) {
        int value = -1;
        socklen_t length = sizeof value;
        EXPECT_EQ(getsockopt(fd, level, name, &value, &length), 0);
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idle = option(IPPROTO_TCP, TCP_KEEPIDLE), interval = option(IPPROTO_TCP, TCP_KEEPINTVL),
              probes = option(IPPROTO_TCP, TCP_KEEPCNT);
    EXPECT_GT(idle, 0);
    EXPECT_LE(idle + interval * probes, 75) << "noticed within about a minute";
    EXPECT_LE(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 75000);
    EXPECT_GT(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
}
