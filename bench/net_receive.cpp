// The network client's receive path (decipher in place, frame, copy each record out) on a
// 10 MB enciphered stream of mixed short and long records (benchsetup.h's NetStreamPlain;
// stream_MB and records say what was built), against a plain AES-256 decipher
// of the same bytes read by read (the reference). Path and reference run in turn,
// repetition by repetition (the one that goes first alternates), so that a busy machine
// slows both alike; the figures are the medians of each over the repetitions, and the
// ratio is the reference's median over the path's: the path's throughput as a share of
// the raw decipher's.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "net/netclient.h"

namespace {

constexpr size_t kReadBytes = 65536;  // what one socket read might deliver
const uint8_t kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

struct Stream {
    std::vector<uint8_t> cipher;
    size_t records = 0;
};

// The plain stream of benchsetup.h (NetStreamPlain), enciphered as the server sends it.
const Stream& TestStream() {
    static Stream stream = [] {
        Stream s;
        const benchsetup::NetStream net = benchsetup::NetStreamPlain();
        const std::vector<uint8_t>& plain = net.plain;
        s.records = net.records;
        s.cipher.resize(plain.size());
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, kKey, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        int out = 0;
        EVP_EncryptUpdate(ctx, s.cipher.data(), &out, plain.data(), static_cast<int>(plain.size()));
        EVP_CIPHER_CTX_free(ctx);
        return s;
    }();
    return stream;
}

// The reference: a plain AES-256 decipher of the same bytes, read by read as the socket
// would deliver them; the copy stands for the socket read, as in the receive path.
class Reference {
public:
    Reference() : read_(kReadBytes), ctx_(EVP_CIPHER_CTX_new()) {
        EVP_DecryptInit_ex(ctx_, EVP_aes_256_ecb(), nullptr, kKey, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx_, 0);
    }
    ~Reference() { EVP_CIPHER_CTX_free(ctx_); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    void Run(const Stream& stream) {
        for (size_t fed = 0; fed < stream.cipher.size(); fed += kReadBytes) {
            size_t n = std::min(kReadBytes, stream.cipher.size() - fed);
            std::memcpy(read_.data(), stream.cipher.data() + fed, n);
            int out = 0;
            EVP_DecryptUpdate(ctx_, read_.data(), &out, read_.data(), static_cast<int>(n));
            benchmark::DoNotOptimize(read_.data());
        }
    }

private:
    std::vector<uint8_t> read_;
    EVP_CIPHER_CTX* ctx_;
};

// The receive path over the whole stream; returns the records taken out.
size_t ReceiveAll(NetClient& client, const Stream& stream, std::vector<uint8_t>& record) {
    size_t records = 0, fed = 0;
    while (fed < stream.cipher.size()) {
        // The copy into the client's buffer stands for the socket read.
        size_t n = std::min(kReadBytes, stream.cipher.size() - fed);
        const uint8_t* read = stream.cipher.data() + fed;
        size_t taken = 0;
        while (taken < n) {
            taken += client.FeedReceived(read + taken, n - taken);
            while (client.Receive(record.data(), record.size()) > 0) ++records;
        }
        fed += n;
    }
    while (client.Receive(record.data(), record.size()) > 0) ++records;
    return records;
}

struct Result {
    double pathNs = 0, referenceNs = 0;
    bool done = false;
};
Result g_result;

// One repetition per iteration: the path and the reference each once, in turn.
void BM_ReceivePathVsAes(benchmark::State& state) {
    const Stream& stream = TestStream();
    NetClient client{std::string()};
    client.StartSession(kKey, 1);
    Reference reference;
    std::vector<uint8_t> record(kRecordBufferBytes);
    std::vector<double> path, ref;
    bool lost = false;
    for (auto _ : state) {
        const bool pathFirst = path.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const double s = benchutil::NowNs();
            if ((k == 0) == pathFirst) {
                lost |= ReceiveAll(client, stream, record) != stream.records;
                path.push_back(benchutil::NowNs() - s);
            } else {
                reference.Run(stream);
                ref.push_back(benchutil::NowNs() - s);
            }
        }
    }
    if (lost) state.SkipWithError("records lost");
    g_result.pathNs = benchutil::Median(path);
    g_result.referenceNs = benchutil::Median(ref);
    g_result.done = true;
    const double mb = static_cast<double>(stream.cipher.size()) / (1024.0 * 1024.0);
    state.counters["path_ms"] = g_result.pathNs / 1e6;
    state.counters["aes_ms"] = g_result.referenceNs / 1e6;
    state.counters["path_MBps"] = mb / (g_result.pathNs / 1e9);
    state.counters["aes_MBps"] = mb / (g_result.referenceNs / 1e9);
    state.counters["share_of_aes"] = g_result.referenceNs / g_result.pathNs;
    state.counters["repetitions"] = static_cast<double>(path.size());
    state.counters["stream_MB"] = mb;
    state.counters["records"] = static_cast<double>(stream.records);
    if (stream.cipher.size() < benchload::kNetStreamBytes) state.SkipWithError("the stream is shorter than it states");
}
BENCHMARK(BM_ReceivePathVsAes)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_result.done) {
        const double mb = static_cast<double>(TestStream().cipher.size()) / (1024.0 * 1024.0);
        std::printf("receive path: %.0f MB/s, %.0f records/s; reference decipher: %.0f MB/s; ratio of medians %.0f%% "
                    "(goal 50%%)\n",
                    mb / (g_result.pathNs / 1e9), static_cast<double>(TestStream().records) / (g_result.pathNs / 1e9),
                    mb / (g_result.referenceNs / 1e9), 100.0 * g_result.referenceNs / g_result.pathNs);
    }
    benchmark::Shutdown();
    return 0;
}
