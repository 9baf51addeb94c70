// The receive path without a socket: handshake detection, framing, resynchronisation,
// the rings and the send padding.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>

#include "net/netclient.h"
#include "support/net/testserver.h"

namespace {

// Exactly seven bytes with a zero flag is the hello that selects the plain stream.
const uint8_t kPlainHello[7] = {0, 0, 0, 0, 0, 0, 0};

// A client whose receiving side has been told "plain" by a hello.
std::unique_ptr<NetClient> PlainClient() {
    auto client = std::make_unique<NetClient>(std::string());
    client->FeedReceived(kPlainHello, sizeof kPlainHello);
    return client;
}

// Takes records until Receive gives 0 or less. The buffer has the full record size, so that long
// messages are not dropped for lack of room.
std::vector<Record> Drain(NetClient& client) {
    std::vector<Record> records;
    std::vector<uint8_t> buffer(kRecordBufferBytes);
    for (;;) {
        int n = client.Receive(buffer.data(), buffer.size());
        if (n <= 0) break;
        records.emplace_back(buffer.begin(), buffer.begin() + n);
    }
    return records;
}

Record Concat(const std::vector<Record>& parts) {
    Record all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Setting the lowest bit keeps every byte odd and so never 0: seed 3 gives 5, 11, 19. The framer
// looks for a 0 when it resynchronises, so a stray one in a payload would change where it stops.
Record Bytes(size_t n, uint8_t seed) {
    Record r(n);
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<uint8_t>(seed + i * 7 + 1) | 1;  // never 0
    return r;
}

}  // namespace

TEST(NetFraming, HelloFlagZeroMakesThePlainStream) {
    NetClient client{std::string()};
    EXPECT_EQ(client.HandshakeState(), 0);
    client.FeedReceived(kPlainHello, sizeof kPlainHello);
    // State 0 means undecided and -1 means plain, without a session key.
    EXPECT_EQ(client.HandshakeState(), -1);
    EXPECT_TRUE(Drain(client).empty());  // the hello itself is consumed
}

TEST(NetFraming, WaitsForAHelloUnlessFortyBytesCome) {
    // Fewer than 40 bytes that are not exactly 7: nothing is framed yet.
    NetClient client{std::string()};
    Record first = Short(61, Bytes(10, 3));  // 13 bytes
    client.FeedReceived(first.data(), first.size());
    EXPECT_EQ(client.HandshakeState(), 0);
    EXPECT_TRUE(Drain(client).empty());
    // 40 or more bytes: a server without key exchange; everything is framed.
    Record second = Long(120, Bytes(30, 5));
    // This message has 30 + 6 = 36 bytes, fewer than 40 by itself. The 13 held bytes count too,
    // which makes 49 and settles the matter.
    client.FeedReceived(second.data(), second.size());
    EXPECT_EQ(client.HandshakeState(), -1);
    EXPECT_EQ(Drain(client), (std::vector<Record>{first, second}));
}

TEST(NetFraming, ShortLongAndLoneZerosInOneRead) {
    auto client = PlainClient();
    // Lone zeros (the padding between messages) are consumed: every reader skips them.
    std::vector<Record> messages = {Short(61, {3, 1, 2}), {0}, Long(120, Bytes(300, 9)), Short(5, {}), {0, 0, 0}};
    Record stream = Concat(messages);
    client->FeedReceived(stream.data(), stream.size());
    // Entries 1 and 4 are the lone zeros, so they are missing from the expected records.
    EXPECT_EQ(Drain(*client), (std::vector<Record>{messages[0], messages[2], messages[3]}));
    EXPECT_EQ(client->HeldBytes(), 0u);
}

TEST(NetFraming, SplitAtEveryByteBoundary) {
    std::vector<Record> messages = {Short(61, {3, 1, 2}), Long(120, Bytes(40, 1)), Short(9, Bytes(250, 2))};
    // A long form whose first bytes arrive alone (4 or 5 bytes held) must wait too.
    messages.push_back(Long(7, {1, 2, 3}));
    Record stream = Concat(messages);
    // The first message is 3 + 3 = 6 bytes long, so offset 6 lies exactly between two messages.
    // Anywhere inside a message the extra 0 would damage it.
    stream.insert(stream.begin() + 6, 0);  // padding inside the stream changes nothing
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        // Each stream arrives in three feeds. With cut 1 the second split falls at 1, 98, 195 and
        // 292 of 315 bytes; the first of these makes the middle feed empty, which must do no harm.
        for (size_t second = cut; second <= stream.size(); second += 97) {
            auto client = PlainClient();
            client->FeedReceived(stream.data(), cut);
            client->FeedReceived(stream.data() + cut, second - cut);
            client->FeedReceived(stream.data() + second, stream.size() - second);
            ASSERT_EQ(Drain(*client), messages) << "cut " << cut << " second " << second;
        }
    }
}

TEST(NetFraming, MessageTooLongForTheCallersBufferIsDropped) {
    auto client = PlainClient();
    Record big = Long(1, Bytes(1000, 1));
    Record small = Short(2, {3});
    Record stream = big;
    stream.insert(stream.end(), small.begin(), small.end());
    client->FeedReceived(stream.data(), stream.size());
    uint8_t buffer[64];
    // The big message has 1006 bytes and the buffer 64. One call discards it and goes on to the
    // next message, so the caller sees neither an error nor a 0 that would look like an empty
    // queue.
    EXPECT_EQ(client->Receive(buffer, sizeof buffer), static_cast<int>(small.size()));
    EXPECT_EQ(Record(buffer, buffer + small.size()), small);
    EXPECT_EQ(client->Receive(buffer, sizeof buffer), 0);
}

TEST(NetFraming, LargestLongMessageFits) {
    auto client = PlainClient();
    // The 16-bit length counts the payload and 3 more bytes, so 65532 payload bytes give 65535,
    // the highest value it can hold. The whole message is 3 bytes longer, 65538.
    Record big = Long(33, Bytes(65535 - 3, 4));
    ASSERT_EQ(big.size(), kMaxServerMessage);
    // A feed may take less than it is offered, so the loop advances by the number returned.
    // Nothing is received meanwhile: the client has to find room for the entire message, or the
    // loop would not end.
    size_t fed = 0;
    while (fed < big.size()) fed += client->FeedReceived(big.data() + fed, big.size() - fed);
    EXPECT_EQ(Drain(*client), std::vector<Record>{big});
}

TEST(NetFraming, WrongTerminatorResynchronises) {
    // The short case skips to the byte after its last 0 in one step; the long one skips
    // first to the 0 inside its length bytes, then (what follows is not trusted) to the
    // 0 before the good message.
    std::vector<Record> cases = {
        {5, 61, 1, 2, 3, 0x55, 0},
        {0xFF, 0xFF, 4, 0, 120, 1, 9, 0},
    };
    // In the first case length 5 puts the terminator at index 5, where 0x55 stands. In the second,
    // length 4 puts it at index 4 + 2 = 6, where 9 stands.
    for (const auto& bad : cases) {
        auto client = PlainClient();
        Record good = Short(62, {4, 5});
        Record stream = bad;
        stream.insert(stream.end(), good.begin(), good.end());
        client->FeedReceived(stream.data(), stream.size());
        auto records = Drain(*client);
        // The least possible is the error status, one count, one report of the skipped bytes and
        // the good message.
        ASSERT_GE(records.size(), 4u);
        EXPECT_EQ(records[0], Status(kNetFramingError));
        EXPECT_EQ(records.back(), good);
        // Each count record is followed by the bytes it skipped, in stream order.
        size_t position = 0;
        for (size_t i = 1; i + 1 < records.size(); ++i) {
            if (records[i].size() != 6 || records[i][2] != kNetResyncCount) continue;
            // The count is stored low byte first, at indexes 3 and 4.
            size_t count = records[i][3] | records[i][4] << 8;
            const Record& report = records[i + 1];
            ASSERT_EQ(report[2], kNetResyncBytes);
            // The four extra bytes are the length, 255, the kind of report and the closing 0. This
            // holds while the count is at most 251, since longer reports are cut.
            ASSERT_EQ(report.size(), count + 4);
            EXPECT_TRUE(std::equal(report.begin() + 3, report.end() - 1, stream.begin() + static_cast<long>(position)));
            position += count;
        }
        // The skipped pieces must add up to the bad bytes exactly: fewer would mean an unreported
        // loss, more would eat into the good message.
        EXPECT_EQ(position, bad.size());
    }
    auto client = PlainClient();
    // The first case again, now with every byte spelled out: 7 bytes skipped, then a report of 7 +
    // 4 = 11 bytes whose length byte is 10.
    Record stream = {5, 61, 1, 2, 3, 0x55, 0, 3, 62, 4, 0};
    client->FeedReceived(stream.data(), stream.size());
    EXPECT_EQ(Drain(*client), (std::vector<Record>{Status(kNetFramingError), {5, 255, 15, 7, 0, 0},
                                                   {10, 255, 20, 5, 61, 1, 2, 3, 0x55, 0, 0}, {3, 62, 4, 0}}));
}

TEST(NetFraming, LongFormShorterThanItsHeaderIsAnError) {
    auto client = PlainClient();
    // A long form needs a length of at least 3. With length 0 the terminator would be sought at
    // index 2, which does hold a 0, so checking the terminator alone would accept this message.
    Record stream = {0xFF, 0xFF, 0, 0, 0, 0, 3, 62, 4, 0};
    client->FeedReceived(stream.data(), stream.size());
    auto records = Drain(*client);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], Status(kNetFramingError));
    EXPECT_EQ(records.back(), (Record{3, 62, 4, 0}));
}

TEST(NetFraming, ResyncReportFitsItsLengthByte) {
    auto client = PlainClient();
    // A bad message of 300 bytes with no zero inside, then a 0 and a good message.
    Record stream = {0xFF, 0xFF, 0x29, 0x01, 7};  // N = 297: the terminator would be byte 299
    Record body = Bytes(296, 8);
    stream.insert(stream.end(), body.begin(), body.end());
    ASSERT_EQ(stream.size(), 301u);
    // Index 297 + 2 = 299 is where the terminator belongs. The value must not be 0, or the message
    // would be valid.
    stream[299] = 0x44;
    Record good = Short(3, {1});
    stream.push_back(0);
    stream.insert(stream.end(), good.begin(), good.end());
    client->FeedReceived(stream.data(), stream.size());
    auto records = Drain(*client);
    ASSERT_EQ(records.size(), 4u);
    // The 0 that ends the skipping is counted too: 301 + 1 = 302, stored as 46 and 1. The count
    // stays exact even though the report after it shows only the first 251 bytes.
    EXPECT_EQ(records[1], (Record{5, 255, 15, 302 & 0xFF, 302 >> 8, 0}));
    // 251 reported bytes: the length byte says 254 (255 255 would read as a long form).
    ASSERT_EQ(records[2].size(), 255u);
    EXPECT_EQ(records[2][0], 254);
    EXPECT_EQ(records[2][2], 20);
    EXPECT_TRUE(std::equal(records[2].begin() + 3, records[2].end() - 1, stream.begin()));
    EXPECT_EQ(records[3], good);
}

TEST(NetFraming, IncompleteAfterAnErrorIsSkippedUntilNothingIsHeld) {
    auto client = PlainClient();
    // Length 4 expects a 0 at index 4 but finds 9. No 0 follows anywhere, so there is no point to
    // resume from and all 8 bytes have to go.
    Record stream = {4, 1, 2, 3, 9, /* incomplete: */ 10, 1, 2};
    client->FeedReceived(stream.data(), stream.size());
    auto records = Drain(*client);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0], Status(kNetFramingError));
    EXPECT_EQ(client->HeldBytes(), 0u);
    // The skipping may be spread over several count records, so their sum is compared and not a
    // single one.
    size_t skipped = 0;
    for (const auto& r : records)
        if (r.size() == 6 && r[2] == 15) skipped += r[3] | r[4] << 8;
    EXPECT_EQ(skipped, stream.size());
}

TEST(NetFraming, FullReceiveRingHoldsBytesBackAndLosesNothing) {
    auto client = PlainClient();
    std::vector<Record> sent;
    // Two of three messages are short with 203 bytes, the others long with 706, so the ring fills
    // at varying places within a message.
    for (int i = 0; i < 2000; ++i) sent.push_back(i % 3 ? Short(40, Bytes(200, static_cast<uint8_t>(i))) : Long(41, Bytes(700, static_cast<uint8_t>(i))));
    Record stream = Concat(sent);
    ASSERT_GT(stream.size(), NetClient::kReceiveRingBytes * 2);
    std::vector<Record> got;
    size_t fed = 0;
    int stalls = 0;
    while (fed < stream.size()) {
        size_t n = client->FeedReceived(stream.data() + fed, std::min<size_t>(stream.size() - fed, 4096));
        // Taking 0 bytes is not a failure: the same bytes are offered again after the drain,
        // because fed does not move.
        if (n == 0) {
            // Held back: the ring is full. Nothing was dropped to make room.
            ++stalls;
            auto part = Drain(*client);
            ASSERT_FALSE(part.empty());
            got.insert(got.end(), part.begin(), part.end());
        }
        fed += n;
    }
    // Everything has been fed, but some bytes may still be held. The empty feed offers nothing
    // new, and an empty drain ends the loop, so it cannot spin.
    while (client->HeldBytes() > 0 && client->FeedReceived(nullptr, 0) == 0) {
        auto part = Drain(*client);
        if (part.empty()) break;
        got.insert(got.end(), part.begin(), part.end());
    }
    auto rest = Drain(*client);
    got.insert(got.end(), rest.begin(), rest.end());
    // Without a stall the full ring would never have been reached and the comparison below would
    // say little.
    EXPECT_GT(stalls, 0);
    EXPECT_EQ(got, sent);
}

TEST(NetFraming, MessagesBeforeAFramingErrorComeBeforeItsReport) {
    auto client = PlainClient();
    Record first = Short(61, {1, 2});
    Record bad = {4, 62, 1, 2, 9, 0};
    Record last = Short(63, {3});
    Record stream = Concat({first, bad, last});
    client->FeedReceived(stream.data(), stream.size());
    auto records = Drain(*client);
    // One message, the error status, the count, the skipped bytes and the last message. Had the
    // error overtaken the queue, the status would stand at index 0.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], first);
    EXPECT_EQ(records[1], Status(kNetFramingError));
    EXPECT_EQ(records[2], (Record{5, 255, 15, 6, 0, 0}));
    EXPECT_EQ(records[4], last);
}

namespace {
// Declared here because the next test uses it before its definition; both stand in the unnamed
// namespace, so they are the same function.
Record Encipher(const uint8_t key[32], Record plain);
const uint8_t kSessionKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6,
                                 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
}  // namespace

TEST(NetFraming, WaitingMessagesSurviveReadsThatGoRoundTheBuffer) {
    // The messages wait where they were read. A consumer that lags behind, taking a few
    // records now and then, lets the reads go round the buffer many times; every message
    // must come out whole, in order, plain or enciphered.
    for (bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "plain");
        // Fixed seeds make a failing run repeatable.
        std::mt19937 rng(enciphered ? 99 : 98);
        std::vector<Record> sent;
        Record plain;
        while (plain.size() < 6 * kReceiveBufferBytes) {
            uint32_t pick = rng() % 16;
            // One payload in sixteen has 20000 to 64999 bytes, three have 300 to 3299 and the rest
            // 1 to 250. The largest stays below the 65532 that a long message can carry.
            Record payload = Bytes(pick == 0 ? 20000 + rng() % 45000 : pick < 4 ? 300 + rng() % 3000 : 1 + rng() % 250,
                                   static_cast<uint8_t>(sent.size()));
            payload[0] = static_cast<uint8_t>(sent.size() | 1);  // each differs from its neighbours
            // At 250 payload bytes the short form's length byte is 252, which still fits and
            // cannot be taken for the 255 that opens a long form.
            sent.push_back(payload.size() > 250 ? Long(120, payload) : Short(40, payload));
            plain.insert(plain.end(), sent.back().begin(), sent.back().end());
            plain.insert(plain.end(), rng() % 20, 0);  // padding
        }
        std::unique_ptr<NetClient> client;
        Record stream;
        if (enciphered) {
            client = std::make_unique<NetClient>(std::string());
            // A session started directly with a key takes the place of the hello that PlainClient
            // feeds.
            client->StartSession(kSessionKey, 1);
            stream = Encipher(kSessionKey, plain);
        } else {
            client = PlainClient();
            stream = plain;
        }
        std::vector<Record> got;
        std::vector<uint8_t> buffer(kRecordBufferBytes);
        // Stops early when nothing is waiting, so a huge count such as SIZE_MAX empties the
        // client.
        auto take = [&](size_t count) {
            for (size_t i = 0; i < count; ++i) {
                int n = client->Receive(buffer.data(), buffer.size());
                if (n <= 0) break;
                got.emplace_back(buffer.begin(), buffer.begin() + n);
            }
        };
        size_t fed = 0;
        int stalls = 0;
        while (fed < stream.size()) {
            size_t n = client->FeedReceived(stream.data() + fed, std::min<size_t>(stream.size() - fed, 1 + rng() % 30000));
            ASSERT_LE(client->ReceivedBytesWaiting(), NetClient::kReceiveRingBytes);
            if (n == 0) {
                ++stalls;
                // After a stall at least one record is taken. Taking none could repeat forever, as
                // only the consumer makes room.
                take(1 + rng() % 4);
            } else {
                // Zero to three records per read lets the consumer fall behind, which is what
                // brings the stalls about.
                take(rng() % 4);
            }
            fed += n;
        }
        take(SIZE_MAX);
        EXPECT_GT(stalls, 0);
        ASSERT_EQ(got.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(got[i], sent[i]) << "record " << i;
        EXPECT_EQ(client->ReceivedBytesWaiting(), 0u);
    }
}

TEST(NetFraming, RandomStreamsNeverBreakTheFramer) {
    std::mt19937 rng(1234);
    std::vector<uint8_t> buffer(kRecordBufferBytes);
    for (int round = 0; round < 300; ++round) {
        auto client = PlainClient();
        size_t length = rng() % 5000;
        Record stream(length);
        for (auto& b : stream) {
            uint32_t pick = rng() % 10;
            // About three bytes in ten are 0 and at least one in ten is 0xFF. That gives many
            // places to resynchronise and now and then a pair of 0xFF that opens a long form.
            b = pick < 3 ? 0 : pick < 4 ? 0xFF : static_cast<uint8_t>(rng());
        }
        size_t fed = 0;
        while (fed < length) {
            size_t chunk = 1 + rng() % 700;
            size_t n = client->FeedReceived(stream.data() + fed, std::min(chunk, length - fed));
            // Records are taken only when the client accepts no more, so it is full again and
            // again during a round.
            if (n == 0) {
                while (client->Receive(buffer.data(), buffer.size()) > 0) {
                }
            }
            fed += n;
            ASSERT_LE(client->HeldBytes(), kReceiveBufferBytes);
        }
        // Every record popped is a whole message or status record: its own length rules hold.
        for (;;) {
            int n = client->Receive(buffer.data(), buffer.size());
            if (n <= 0) break;
            // The shortest long record has length 3 and 3 + 3 = 6 bytes in all, hence more than 5.
            if (buffer[0] == 0xFF && buffer[1] == 0xFF && n > 5) {
                size_t big = buffer[2] | buffer[3] << 8;
                ASSERT_GE(big, 3u);
                ASSERT_EQ(static_cast<size_t>(n), big + 3);
            } else {
                ASSERT_EQ(static_cast<size_t>(n), static_cast<size_t>(buffer[0]) + 1u);
            }
            ASSERT_EQ(buffer[n - 1], 0);
        }
    }
}

namespace {
Record Encipher(const uint8_t key[32], Record plain) {
    // Rounds up to whole 16-byte blocks: 6 bytes become 16, 20 become 32. The added zeros read as
    // padding between messages, so they do not disturb the framer.
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    Record out(plain.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // In ECB mode each block is enciphered independently of the others, so the receiver can
    // decipher any 16 bytes as soon as it has them.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
    // The input is already whole blocks. With padding off no extra block is due, so the update
    // writes the full result and no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}
}  // namespace

TEST(NetFraming, EncipheredStreamDecipheredBlockByBlock) {
    NetClient client{std::string()};
    client.StartSession(kSessionKey, 1);
    // 20 bytes: the first block is deciphered and framed, the other 4 bytes wait.
    Record plain = Short(61, {1, 2, 3});  // 6 bytes, padded to 16
    Record second = Short(62, Bytes(20, 3));
    Record all = plain;
    all.resize(16, 0);
    // The second message has 23 bytes, so 16 + 23 = 39 are padded to 48 when enciphered.
    all.insert(all.end(), second.begin(), second.end());
    Record cipher = Encipher(kSessionKey, all);
    client.FeedReceived(cipher.data(), 20);
    EXPECT_EQ(Drain(client), std::vector<Record>{plain});
    EXPECT_EQ(client.HeldBytes(), 4u);
    // The 4 waiting bytes and these 28 make 32, two whole blocks, so nothing is left over.
    client.FeedReceived(cipher.data() + 20, cipher.size() - 20);
    EXPECT_EQ(Drain(client), std::vector<Record>{second});
}

TEST(NetFraming, EncipheredReadsThatEndInsideBlocksNeverStall) {
    // Reads that nearly always end inside a block: waiting for a read that ends on a block
    // boundary would let unframed bytes pile up until the buffer is full.
    NetClient client{std::string()};
    client.StartSession(kSessionKey, 1);
    std::vector<Record> sent;
    Record plain;
    for (int i = 0; i < 3000; ++i) {
        sent.push_back(Short(40, Bytes(100 + i % 50, static_cast<uint8_t>(i))));
        plain.insert(plain.end(), sent.back().begin(), sent.back().end());
    }
    Record cipher = Encipher(kSessionKey, plain);
    std::vector<Record> got;
    size_t fed = 0;
    while (fed < cipher.size()) {
        // 4099 is 256 blocks and 3 bytes, so the position within a block shifts by 3 with each
        // read and returns to a boundary only every sixteenth time.
        size_t n = client.FeedReceived(cipher.data() + fed, std::min<size_t>(4099, cipher.size() - fed));
        ASSERT_GT(n, 0u) << "stalled at " << fed;
        fed += n;
        // Room for one read, part of a block and one unfinished message; the longest here has 152
        // bytes. Bytes piling up from read to read would soon pass this.
        ASSERT_LT(client.HeldBytes(), 4099u + 16u + 200u);
        auto part = Drain(client);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, sent);
}

TEST(NetRing, RecordsWrapAroundTheEnd) {
    RecordRing ring(64);
    uint8_t out[64];
    for (int i = 0; i < 100; ++i) {
        // Lengths run from 1 to 23 in a ring of 64, so the end of the ring falls at different
        // places in the records.
        Record r = Bytes(static_cast<size_t>(1 + i % 23), static_cast<uint8_t>(i));
        ASSERT_TRUE(ring.Push(r.data(), r.size()));
        ASSERT_EQ(ring.Pop(out, sizeof out), static_cast<int>(r.size()));
        ASSERT_EQ(0, std::memcmp(out, r.data(), r.size()));
    }
    EXPECT_TRUE(ring.Empty());
}

TEST(NetRing, FullRingRefusesInsteadOfDropping) {
    RecordRing ring(64);
    Record r = Bytes(20, 1);
    EXPECT_TRUE(ring.Push(r.data(), r.size()));
    EXPECT_TRUE(ring.Push(r.data(), r.size()));
    EXPECT_FALSE(ring.Push(r.data(), r.size()));  // 3 x 24 > 64
    // Each record costs 4 bytes more than its data, so 61 needs 65 and would be refused even by an
    // empty ring.
    EXPECT_FALSE(ring.Push(Bytes(61, 1).data(), 61));  // never fits
    uint8_t out[8];
    // Here -1 means a record is waiting that does not fit, while 0 means the ring is empty. The
    // two pops of 20 below show that the record was kept.
    EXPECT_EQ(ring.Pop(out, sizeof out), -1);  // too long for the buffer: stays
    uint8_t big[64];
    EXPECT_EQ(ring.Pop(big, sizeof big), 20);
    EXPECT_EQ(ring.Pop(big, sizeof big), 20);
    EXPECT_EQ(ring.Pop(big, sizeof big), 0);
}

TEST(NetSend, LengthsAndPadding) {
    uint8_t line[2100];
    std::memset(line, 'a', sizeof line);
    struct Case {
        bool plain;
        int length;
        int queued;
    };
    // The queued size is the length plus at least one byte, rounded up to 16: 15 stays within 16,
    // but 16 needs 17 and so takes 32. Lengths of 0 or above 2045 queue nothing and return 0.
    std::vector<Case> cases = {
        {true, 0, 0}, {true, 2046, 0}, {true, 16, 32}, {true, 15, 16}, {true, 1, 16}, {true, 2045, 2048},
        {false, 15, 15}, {false, 90, 90},  // during the key exchange: unpadded
    };
    for (const auto& c : cases) {
        auto client = c.plain ? PlainClient() : std::make_unique<NetClient>(std::string());
        EXPECT_EQ(client->Send(line, c.length), c.queued) << c.plain << " " << c.length;
    }
    auto client = PlainClient();
    EXPECT_EQ(client->Send(nullptr, 5), 0);
}

TEST(NetSend, FullSendRingFailsTheSend) {
    auto client = PlainClient();  // no thread: nothing drains the ring
    uint8_t line[2045] = {};
    EXPECT_EQ(client->Send(line, sizeof line), 2048);
    // A full ring gives -1, unlike the 0 for a line that is refused for its length. The failed
    // line must leave the ring as it was, so that the shorter one still goes in.
    EXPECT_EQ(client->Send(line, sizeof line), -1);
    EXPECT_GT(client->Send(line, 100), 0);  // a short line still fits
}
