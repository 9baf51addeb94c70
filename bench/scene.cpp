// The person and scene records through the receive path (decipher, frame, ring) and the
// dispatcher: a burst of 400 persons placed, then 10,000 walk records spread over them,
// against the same stream framed and routed to a table look-up that only counts them (each burst
// starts a new scene, as a map change does; the program's first scene, which makes every
// person record, is reported beside it); and one frame's update of 400 walking persons
// (each given a new path of 20 steps whenever its ring runs low; walked counts the persons
// whose cell changed over the run), timed frame by frame in turn with one plain pass over
// the same persons (medians of both).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "protocol/dispatch.h"
#include "protocol/messagetable.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/personmessages.h"
#include "world/personupdates.h"

namespace {

constexpr int kPersons = benchload::kScenePersons;
constexpr int kWalks = benchload::kSceneWalks;


// Routing only: each record finds its row of the message table and is counted.
size_t g_routed = 0;
void CountRouted(uint8_t* message, size_t) {
    g_routed += FindMessageRow(RecordForm::kShort, message[1], message[2]) != nullptr;
}

std::vector<std::vector<uint8_t>> Burst() { return benchsetup::SceneBurst(); }

// A new scene as the game starts one: every person in view leaves it and keeps its record
// for the next person placed in its slot.
void LeaveScene() {
    for (Person* p : PersonTable)
        if (p != nullptr && p->id != -1) RemovePersonFromView(p);
}

const uint8_t kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
constexpr size_t kReadBytes = 65536;  // what one socket read might deliver

// The records as the server sends them: one enciphered stream, zero-padded to whole blocks.
std::vector<uint8_t> Wire(std::vector<std::vector<uint8_t>>::const_iterator first,
                          std::vector<std::vector<uint8_t>>::const_iterator last) {
    std::vector<uint8_t> plain;
    for (auto r = first; r != last; ++r) plain.insert(plain.end(), r->begin(), r->end());
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    std::vector<uint8_t> cipher(plain.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int out = 0;
    EVP_EncryptUpdate(ctx, cipher.data(), &out, plain.data(), static_cast<int>(plain.size()));
    EVP_CIPHER_CTX_free(ctx);
    return cipher;
}

// Feeds the stream read by read and hands every record to the dispatcher, as the frame's
// receive step does. Returns the records dispatched.
size_t PlayStream(NetClient& client, const std::vector<uint8_t>& cipher, std::vector<uint8_t>& record,
                  void (*route)(uint8_t*, size_t) = DispatchServerMessage) {
    size_t records = 0;
    auto drain = [&] {
        int n;
        while ((n = client.Receive(record.data(), record.size())) > 0) {
            route(record.data(), record.size());
            ++records;
        }
    };
    for (size_t fed = 0; fed < cipher.size();) {
        const size_t n = std::min(kReadBytes, cipher.size() - fed);
        for (size_t taken = 0; taken < n;) {
            taken += client.FeedReceived(cipher.data() + fed + taken, n - taken);
            drain();
        }
        fed += n;
    }
    drain();
    return records;
}

void BM_SceneRecords(benchmark::State& state) {
    const auto burst = Burst();
    const std::vector<uint8_t> wire = Wire(burst.begin(), burst.end());
    const std::vector<uint8_t> walkWire = Wire(burst.begin() + kPersons, burst.end());
    NetClient client{std::string()};
    client.StartSession(kKey, 1);
    std::vector<uint8_t> record(kRecordBufferBytes);
    benchsetup::SceneWorld w(ZV_GAME_DIR);
    // The reference: the same stream framed and routed only.
    const double routeNs = benchutil::MedianNs(15, [&] { PlayStream(client, wire, record, CountRouted); });
    // The first scene of the program: every person record is made.
    double coldNs = 0;
    int coldRuns = 0;
    for (int i = 0; i < 5; ++i) {
        w.Clear();
        const double s = benchutil::NowNs();
        if (PlayStream(client, wire, record) != burst.size()) state.SkipWithError("records lost");
        coldNs += benchutil::NowNs() - s;
        ++coldRuns;
    }
    double handledNs = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LeaveScene();
        state.ResumeTiming();
        const double s = benchutil::NowNs();
        if (PlayStream(client, wire, record) != burst.size()) state.SkipWithError("records lost");
        handledNs += benchutil::NowNs() - s;
        ++runs;
    }
    // The walks alone, on persons already placed.
    const double walkNs = benchutil::MedianNs(5, [&] { PlayStream(client, walkWire, record); });
    const double walkRouteNs = benchutil::MedianNs(15, [&] { PlayStream(client, walkWire, record, CountRouted); });
    state.counters["walk_records_per_s"] = kWalks / (walkNs * 1e-9);
    state.counters["walks_vs_routing"] = walkNs / walkRouteNs;
    const double records = static_cast<double>(burst.size());
    const double perRun = handledNs / runs;
    state.counters["records_per_s"] = records / (perRun * 1e-9);
    state.counters["routing_records_per_s"] = records / (routeNs * 1e-9);
    state.counters["handlers_vs_routing"] = perRun / routeNs;
    state.counters["first_scene_vs_routing"] = coldNs / coldRuns / routeNs;
}
BENCHMARK(BM_SceneRecords)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_Update400Walking(benchmark::State& state) {
    benchsetup::SceneWorld w(ZV_GAME_DIR);
    const auto burst = Burst();
    NetClient client{std::string()};
    client.StartSession(kKey, 1);
    std::vector<uint8_t> record(kRecordBufferBytes);
    PlayStream(client, Wire(burst.begin(), burst.end()), record);
    const std::vector<std::pair<int, int>> before = benchsetup::SceneWorld::Cells();
    // Timed in turn with the reference: one pass over the same persons reading their cells.
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            benchsetup::SceneWorld::KeepWalking();
            return benchutil::TimeNs([] {
                for (Person* p : PersonTable)
                    if (p != nullptr && p->id >= 0) p->Update(nullptr, 33);
            });
        },
        [] {
            return benchutil::TimeNs([] {
                int64_t sum = 0;
                for (Person* p : PersonTable)
                    if (p != nullptr) sum += p->x + p->CountChar;
                benchmark::DoNotOptimize(sum);
            });
        });
    const int walked = benchsetup::SceneWorld::Moved(before, benchsetup::SceneWorld::Cells());
    state.counters["frame_ms"] = t.bodyNs * 1e-6;
    state.counters["plain_pass_us"] = t.referenceNs * 1e-3;
    state.counters["vs_plain_pass"] = t.Ratio();
    state.counters["walked"] = walked;
    if (walked != benchload::kSceneWalkingPersons) state.SkipWithError("fewer persons walked than it states");
}
BENCHMARK(BM_Update400Walking)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
