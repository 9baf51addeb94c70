// The person and scene records through the receive path (decipher, frame, ring) and the
// dispatcher: a burst of 400 persons placed, then 10,000 walk records spread over them.
// BM_SceneRecords times five sides in turn, one run of each an iteration, the one that
// goes first moving on each iteration: medians of each.
//  - scene_ms: the burst as a new scene (every person in view leaves it first, untimed,
//    as a map change does);
//  - routing_ms, the reference: the same stream framed and routed to a table look-up that
//    only counts the records (handlers_vs_routing = scene_ms / routing_ms);
//  - first_scene_ms: the burst after the person table is emptied (untimed), as the
//    program's first scene finds it: every person record made anew, the rest of the
//    program warm (first_scene_vs_routing = first_scene_ms / routing_ms); first_run_ms,
//    the process's very first burst, is one run alone, reported without a ratio;
//  - walks_ms: the walks alone on persons already placed, against walk_routing_ms, the
//    same walks routed only (walks_vs_routing).
// BM_Update400Walking: one frame's update of 400 walking persons (each given a new path
// of 20 steps whenever its ring runs low; walked counts the persons whose cell changed
// over the run), timed frame by frame in turn with one plain pass over the same persons
// (medians of both).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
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
    bool lost = false;
    const auto play = [&](const std::vector<uint8_t>& stream, size_t records, void (*route)(uint8_t*, size_t)) {
        const double s = benchutil::NowNs();
        lost |= PlayStream(client, stream, record, route) != records;
        return benchutil::NowNs() - s;
    };
    // The persons the walks find placed, and a scene to leave; once, so no ratio.
    const double firstRunNs = play(wire, burst.size(), DispatchServerMessage);
    const std::array<double, 5> t = benchutil::RotatedMedians<5>(
        state, {[&] {
                    LeaveScene();
                    return play(wire, burst.size(), DispatchServerMessage);
                },
                [&] { return play(wire, burst.size(), CountRouted); },
                [&] {
                    w.Clear();
                    return play(wire, burst.size(), DispatchServerMessage);
                },
                [&] { return play(walkWire, kWalks, DispatchServerMessage); },
                [&] { return play(walkWire, kWalks, CountRouted); }});
    if (lost) state.SkipWithError("records lost");
    const double records = static_cast<double>(burst.size());
    benchutil::ReportPair(state, {t[0], t[1]}, "scene_ms", "routing_ms", "handlers_vs_routing", 1e6);
    state.counters["records_per_s"] = records / (t[0] * 1e-9);
    state.counters["routing_records_per_s"] = records / (t[1] * 1e-9);
    state.counters["first_scene_ms"] = t[2] / 1e6;
    state.counters["first_scene_vs_routing"] = t[1] > 0 ? t[2] / t[1] : 0;
    state.counters["first_run_ms"] = firstRunNs / 1e6;
    benchutil::ReportPair(state, {t[3], t[4]}, "walks_ms", "walk_routing_ms", "walks_vs_routing", 1e6);
    state.counters["walk_records_per_s"] = kWalks / (t[3] * 1e-9);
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
