// The network client's receive path (decipher, frame, ring) on a 10 MB enciphered stream
// of mixed short and long records, against a plain AES-256 decipher of the same bytes
// measured once in the same run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "net/netclient.h"

namespace {

constexpr size_t kStreamBytes = 10 * 1024 * 1024;
constexpr size_t kReadBytes = 65536;  // what one socket read might deliver
const uint8_t kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

struct Stream {
    std::vector<uint8_t> cipher;
    size_t records = 0;
};

// Mostly short records (as the game sends), some long ones up to 4 KB; each "write" of
// the server is zero-padded to whole blocks, so lone zeros appear between them (the
// framer consumes those without queueing them).
const Stream& TestStream() {
    static Stream stream = [] {
        Stream s;
        std::mt19937 rng(7);
        std::vector<uint8_t> plain;
        plain.reserve(kStreamBytes + 8192);
        while (plain.size() < kStreamBytes) {
            size_t before = plain.size();
            if (rng() % 8 == 0) {
                size_t payload = 200 + rng() % 4000;
                size_t n = payload + 3;
                plain.insert(plain.end(), {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 120});
                for (size_t i = 0; i < payload; ++i) plain.push_back(static_cast<uint8_t>(rng() | 1));
            } else {
                size_t payload = 4 + rng() % 120;
                plain.push_back(static_cast<uint8_t>(payload + 2));
                plain.push_back(static_cast<uint8_t>(1 + rng() % 200));
                for (size_t i = 0; i < payload; ++i) plain.push_back(static_cast<uint8_t>(rng() | 1));
            }
            plain.push_back(0);
            ++s.records;
            size_t pad = (16 - (plain.size() - before) % 16) % 16;
            plain.insert(plain.end(), pad, 0);
        }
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
// would deliver them; measured once, before the benchmarks, in the same process.
double ReferenceNs() {
    static const double ns = [] {
        const Stream& stream = TestStream();
        std::vector<uint8_t> read(kReadBytes);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, kKey, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        double median = benchutil::MedianNs(9, [&] {
            for (size_t fed = 0; fed < stream.cipher.size(); fed += kReadBytes) {
                // The copy stands for the socket read, as in the receive path.
                size_t n = std::min(kReadBytes, stream.cipher.size() - fed);
                std::memcpy(read.data(), stream.cipher.data() + fed, n);
                int out = 0;
                EVP_DecryptUpdate(ctx, read.data(), &out, read.data(), static_cast<int>(n));
                benchmark::DoNotOptimize(read.data());
            }
        });
        EVP_CIPHER_CTX_free(ctx);
        return median;
    }();
    return ns;
}

// vs_aes: the receive path's time over the reference's (its throughput is 1/vs_aes of
// the reference's); a counter, so that the aggregates carry it too.
void BM_ReceivePath(benchmark::State& state) {
    const Stream& stream = TestStream();
    NetClient client{std::string()};
    client.StartSession(kKey, 1);
    std::vector<uint8_t> record(kRecordBufferBytes);
    size_t records = 0;
    double ns = benchutil::TimedNs(state, [&] {
        size_t fed = 0;
        while (fed < stream.cipher.size()) {
            // The copy into the client's buffer stands for the socket read.
            size_t n = std::min(kReadBytes, stream.cipher.size() - fed);
            const uint8_t* read = stream.cipher.data() + fed;
            size_t taken = 0;
            while (taken < n) {
                size_t t = client.FeedReceived(read + taken, n - taken);
                taken += t;
                while (client.Receive(record.data(), record.size()) > 0) ++records;
            }
            fed += n;
        }
        while (client.Receive(record.data(), record.size()) > 0) ++records;
    });
    if (records != stream.records * state.iterations()) state.SkipWithError("records lost");
    state.SetBytesProcessed(static_cast<int64_t>(stream.cipher.size() * state.iterations()));
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    state.counters["vs_aes"] = ns / ReferenceNs();
}
// "min": the best repetition (a busy machine slows single runs, never speeds them up).
BENCHMARK(BM_ReceivePath)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// Prints the receive path's throughput as a share of the reference's, from the best
// repetition: the single runs when they are reported, else the "min" aggregate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_name.function_name != "BM_ReceivePath" || run.error_occurred) continue;
            bool single = run.run_type == Run::RT_Iteration;
            if (!single && run.aggregate_name != "min") continue;
            auto it = run.counters.find("vs_aes");
            if (it != run.counters.end() && it->second.value > 0) best_ = std::min(best_, it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (best_ == kNone) return;
        double mb = static_cast<double>(TestStream().cipher.size()) / (1024.0 * 1024.0);
        double reference = ReferenceNs() / 1e9, path = reference * best_;
        std::printf("receive path: %.0f MB/s, %.0f records/s; reference decipher: %.0f MB/s; ratio %.0f%% (goal 50%%)\n",
                    mb / path, static_cast<double>(TestStream().records) / path, mb / reference, 100.0 / best_);
    }

private:
    static constexpr double kNone = 1e300;
    double best_ = kNone;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ReferenceNs();  // before any benchmark runs
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
