// Person appearance on figure packs of realistic size, written into a temporary folder
// by the setup (benchsetup.h): every layer member a figure of 8 directions of 8 frames,
// sprites sized by the part they show, from 48 KB (face, 32 x 32) to 525 KB (glow,
// 112 x 112), 1.9 MB for the ten layers of a look and 61 MB for the map's 287 members (the
// sample game's placeholders are 10-17 KB); the counters file_KB_min, file_KB_max and
// files_MB give what was written.
//  - a cold appearance of ten layers, each its own member: the nine a look takes at most
//    through LoadAppearance (body, lower body, hair, face, weapon part, its tinted layer
//    and glow, bow and quiver) and the tenth (a cape) attached on its own, the animation
//    cache emptied before each, timed in turn with the raw decode of the same ten members
//    (each read from its pack and decoded into a new animation): medians of both,
//    vs_decode, and loader_overhead = vs_decode - 1;
//  - a map entry: 400 persons of 40 looks of ten layers into an empty cache, every look
//    with its own body, lower body, cape, hair, face, weapon part and glow, sharing only
//    the two bows, two quivers and three tinted layers the loaders name alike: 287
//    distinct members (distinct_members), from 125 packs that the loaders mount as they
//    go (pack_mounts, the 48 packs the loaders keep not enough for them); timed in turn
//    with the raw decode of those members, once each, from registered packs (medians);
//  - a warm layer change (every animation cached) timed in turn with one hash of the
//    path (medians of both);
//  - memory: the cache's bytes with its 400 slots filled by cycling over the members
//    written (the map's 287 and the cold look's nine walking ones), and with one large figure (8 directions of 40 frames, 256 x 256, no two equal
//    pixels in a run) projected to 400 slots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wfile.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/person.h"

namespace {

using benchsetup::FigurePacks;
using benchsetup::Put16;
using benchsetup::Put32;
using benchsetup::WriteStoredPack;

// The reference: each member read from the registered packs and decoded into a new
// animation, as a cold cache does without its bookkeeping.
void RawDecode(const std::vector<std::string>& members) {
    for (const std::string& m : members) {
        WFile file;
        const std::string name = m + ".tcp";
        if (file.Load(name.c_str()) != 0) std::abort();
        auto a = std::make_unique<TcpAnimation>();
        if (a->LoadFromMemory(file.Data().data(), file.Data().size()) != 0) std::abort();
        benchmark::DoNotOptimize(a->frames.get());
    }
}

struct Game {
    FigurePacks packs;
    CharDrawOrder* order = nullptr;
    Game() {
        std::filesystem::current_path(ZV_GAME_DIR);
        order = new CharDrawOrder();  // the sample game's tables: the alternative set
        g_CharDrawOrder = order;
        g_GameFrameCounter = 1000;
        std::filesystem::current_path(packs.Folder());
        // The cold look's packs get registered once, outside the timing.
        Person p;
        FigurePacks::Dress(p, packs.Looks()[0]);
        FigurePacks::LoadTenLayers(p, packs.Looks()[0]);
    }
    // Registers every pack (for the references), or gives them back.
    void RegisterAll(bool on) const {
        for (const std::string& pack : packs.Packs()) on ? WFile::OpenDataFile(pack.c_str()) : WFile::CloseDataFile(pack.c_str());
    }
    // The reference: the members decoded from every pack registered, the registering not
    // timed. Registration is counted, so the packs the loaders keep stay theirs.
    double TimedRawDecode(const std::vector<std::string>& members) const {
        RegisterAll(true);
        const double ns = benchutil::TimeNs([&] { RawDecode(members); });
        RegisterAll(false);
        return ns;
    }
};

Game& TheGame() {
    static Game g;
    return g;
}

void FileCounters(benchmark::State& state, const FigurePacks& packs, const std::vector<std::string>& members) {
    size_t least = SIZE_MAX, most = 0, total = 0;
    for (const std::string& m : members) {
        const size_t bytes = packs.MemberBytes(m);
        least = std::min(least, bytes), most = std::max(most, bytes), total += bytes;
    }
    state.counters["file_KB_min"] = static_cast<double>(least) / 1024.0;
    state.counters["file_KB_max"] = static_cast<double>(most) / 1024.0;
    state.counters["files_MB"] = static_cast<double>(total) / (1024.0 * 1024.0);
}

void BM_ColdTenLayers(benchmark::State& state) {
    Game& game = TheGame();
    const benchsetup::FigureLook& look = game.packs.Looks()[0];
    Person p;
    FigurePacks::Dress(p, look);
    FigurePacks::LoadTenLayers(p, look);
    const std::vector<std::string> shown = FigurePacks::Shown(p);
    if (shown != look.members) state.SkipWithError("the look does not show its ten members");
    const std::set<std::string> distinct(shown.begin(), shown.end());
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            ClearAnimationCache();
            FigurePacks::Dress(p, look);
            return benchutil::TimeNs([&] { FigurePacks::LoadTenLayers(p, look); });
        },
        [&] { return game.TimedRawDecode(look.members); });
    const double per = t.bodyNs, decodeNs = t.referenceNs;
    int layers = 0;
    for (int i = 0; i < Person::kLayers; ++i) layers += p.HasLayer(i) ? 1 : 0;
    if (layers != benchload::kFigureLayers) state.SkipWithError("the cold load did not give ten layers");
    state.counters["layers"] = layers;
    state.counters["distinct_members"] = static_cast<double>(distinct.size());
    FileCounters(state, game.packs, look.members);
    state.counters["us_per_load"] = per / 1e3;
    state.counters["decode_us"] = decodeNs / 1e3;
    state.counters["vs_decode"] = per / decodeNs;
    state.counters["loader_overhead"] = per / decodeNs - 1.0;
    state.counters["vs_limit_1ms"] = per / 1e6;
}

void BM_MapEntry400PersonsOf40Looks(benchmark::State& state) {
    Game& game = TheGame();
    const std::vector<benchsetup::FigureLook>& looks = game.packs.Looks();
    std::vector<std::unique_ptr<Person>> persons;
    for (int i = 0; i < benchload::kMapEntryPersons; ++i) persons.push_back(std::make_unique<Person>());
    std::set<std::string> distinct;
    for (const auto& l : looks) distinct.insert(l.members.begin(), l.members.end());
    const std::vector<std::string> members(distinct.begin(), distinct.end());
    size_t whole = 0;
    uint64_t mounts = 0;
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            ClearAnimationCache();
            for (size_t i = 0; i < persons.size(); ++i) FigurePacks::Dress(*persons[i], looks[i % looks.size()]);
            const uint64_t mountsBefore = WFile::PackMounts();
            const double ns = benchutil::TimeNs([&] {
                for (size_t i = 0; i < persons.size(); ++i) FigurePacks::LoadTenLayers(*persons[i], looks[i % looks.size()]);
            });
            mounts = WFile::PackMounts() - mountsBefore;
            whole = 0;
            for (size_t i = 0; i < persons.size(); ++i)
                whole += FigurePacks::Shown(*persons[i]) == looks[i % looks.size()].members ? 1 : 0;
            return ns;
        },
        [&] { return game.TimedRawDecode(members); });
    if (whole != persons.size()) state.SkipWithError("a person of the map does not show its ten layers");
    const double per = t.bodyNs, decodeNs = t.referenceNs;
    state.counters["persons"] = static_cast<double>(persons.size());
    state.counters["looks"] = static_cast<double>(looks.size());
    state.counters["distinct_members"] = static_cast<double>(members.size());
    state.counters["pack_mounts"] = static_cast<double>(mounts);
    FileCounters(state, game.packs, members);
    state.counters["ms_per_entry"] = per / 1e6;
    state.counters["decode_ms"] = decodeNs / 1e6;
    state.counters["vs_decode"] = per / decodeNs;
    state.counters["vs_limit_150ms"] = per / 150e6;
}

void BM_WarmLayerChange(benchmark::State& state) {
    Game& game = TheGame();
    const benchsetup::FigureLook& look = game.packs.Looks()[0];
    Person p;
    FigurePacks::Dress(p, look);
    FigurePacks::LoadTenLayers(p, look);
    p.action = 2;
    p.LoadAppearance();
    const char* path = "char/b0002/99/02/01";
    // The reference: the path index's hash of one member path, nothing else.
    const uint64_t opensBefore = WFile::OpenCalls();
    int32_t state1 = 1;
    const benchutil::Interleaved t = benchutil::InterleavedMedians(
        state,
        [&] {
            p.action = state1;
            p.LoadAppearance();
            state1 = 3 - state1;  // standing and walking in turn
        },
        [&] {
            uint32_t h = 0;
            for (const char* c = path; *c != '\0'; ++c) h = h * 16u + static_cast<uint32_t>(static_cast<signed char>(*c));
            benchmark::DoNotOptimize(h % 1000);
        });
    const double per = t.bodyNs, hashNs = t.referenceNs;
    if (WFile::OpenCalls() != opensBefore) state.SkipWithError("a warm layer change read a file");
    state.counters["us_per_change"] = per / 1e3;
    state.counters["files_read"] = static_cast<double>(WFile::OpenCalls() - opensBefore);
    state.counters["vs_one_hash"] = per / std::max(hashNs, 1.0);
}

// A "TCP " member of `dirs` directions of `frames` frames, each a w x h sprite of literal
// runs of changing colours (the largest data a sprite of that size takes).
std::string LargeFigure(int dirs, int frames, int w, int h) {
    std::string sprite;
    Put32(sprite, static_cast<uint32_t>(w / 2));
    Put32(sprite, static_cast<uint32_t>(h - 4));
    Put32(sprite, static_cast<uint32_t>(w));
    Put32(sprite, static_cast<uint32_t>(h));
    std::string rows;
    std::vector<uint32_t> offsets;
    for (int y = 0; y < h; ++y) {
        offsets.push_back(static_cast<uint32_t>(16 + 4 * h + rows.size()));
        for (int x = 0; x < w; x += 63) {
            const int n = std::min(63, w - x);
            rows += static_cast<char>(0x40 | n);
            for (int k = 0; k < n; ++k) rows += static_cast<char>(1 + (x + k + y) % 255);
        }
        rows += '\0';
    }
    for (uint32_t o : offsets) Put32(sprite, o);
    sprite += rows;
    std::string s = "TCP ";
    Put16(s, static_cast<uint16_t>(dirs));
    Put16(s, static_cast<uint16_t>(frames));
    Put16(s, static_cast<uint16_t>(w));
    Put16(s, static_cast<uint16_t>(h));
    for (int i = 0; i < 256; ++i) Put16(s, static_cast<uint16_t>(i * 257));
    const int entries = dirs * frames;
    for (int e = 0; e < entries; ++e) Put32(s, static_cast<uint32_t>(512 + 4 * entries + e * sprite.size()));
    for (int e = 0; e < entries; ++e) s += sprite;
    return s;
}

void BM_CacheMemory(benchmark::State& state) {
    Game& game = TheGame();
    // Every member written.
    std::vector<std::string> bytes;
    game.RegisterAll(true);
    for (const auto& [m, size] : game.packs.Members()) {
        WFile file;
        file.Load((m + ".tcp").c_str());
        bytes.emplace_back(file.Data().begin(), file.Data().end());
    }
    game.RegisterAll(false);
    // 400 members cycling over them, in a pack of their own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "zvbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    std::vector<std::pair<std::string, std::string>> fill;
    for (int i = 0; i < kAnimationCacheSlots; ++i)
        fill.push_back({"fill/" + std::to_string(i) + ".tcp", bytes[static_cast<size_t>(i) % bytes.size()]});
    const std::string fillPack = tmpl + "/fill.dat";
    const std::string largePack = tmpl + "/large.dat";
    WriteStoredPack(fillPack, fill);
    WriteStoredPack(largePack, {{"large/figure.tcp", LargeFigure(8, 40, 256, 256)}});
    for (auto _ : state) {
        ClearAnimationCache();
        const size_t empty = AnimationCacheBytes();
        WFile::OpenDataFile(fillPack.c_str());
        int filled = 0;
        for (int i = 0; i < kAnimationCacheSlots; ++i)
            filled += AcquireTcpAnimation(("fill/" + std::to_string(i)).c_str(), 2000 + i) >= 0 ? 1 : 0;
        const size_t full = AnimationCacheBytes();
        WFile::CloseDataFile(fillPack.c_str());
        ClearAnimationCache();
        WFile::OpenDataFile(largePack.c_str());
        const int big = AcquireTcpAnimation("large/figure", 3000);
        const size_t one = AnimationCacheBytes();
        WFile::CloseDataFile(largePack.c_str());
        ClearAnimationCache();
        if (filled != kAnimationCacheSlots || big < 0) state.SkipWithError("the cache could not be filled");
        state.counters["map_members"] = static_cast<double>(bytes.size());
        state.counters["empty_KB"] = static_cast<double>(empty) / 1024.0;
        state.counters["map_400_MB"] = static_cast<double>(full) / (1024.0 * 1024.0);
        state.counters["map_per_slot_KB"] = static_cast<double>(full - empty) / kAnimationCacheSlots / 1024.0;
        state.counters["large_figure_MB"] = static_cast<double>(one - empty) / (1024.0 * 1024.0);
        state.counters["large_400_MB"] = static_cast<double>(one - empty) * kAnimationCacheSlots / (1024.0 * 1024.0);
    }
    std::filesystem::remove_all(tmpl);
}

}  // namespace

BENCHMARK(BM_ColdTenLayers)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_MapEntry400PersonsOf40Looks)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_WarmLayerChange)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_CacheMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
