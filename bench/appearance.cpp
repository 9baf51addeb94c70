// Person appearance over the sample game's character packs (registered before timing):
//  - a cold LoadAppearance of a nine-layer player (the most layers a figure takes: body,
//    arms, hair, face, weapon part, its glow and second part, bow and quiver), the
//    animation cache emptied before each, against the raw decode of the same nine members
//    (each read from its pack and decoded into a new animation): vs_decode, and
//    loader_overhead = vs_decode - 1;
//  - a map entry: 400 persons of 40 looks loaded into an empty cache, against the raw
//    decode of the members those looks use, once each;
//  - a warm layer change (every animation cached) against one hash of the path;
//  - memory: the cache's bytes with its 400 slots filled by the sample figures, and with
//    one large figure (8 directions of 40 frames, 256 x 256, no two equal pixels in a run)
//    projected to 400 slots.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/tcimage.h"
#include "benchutil.h"
#include "engine/wfile.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/person.h"

namespace {

struct Look {
    int32_t cloth, weapon, weaponlight = 0, equipment = 0, equipment2 = 0, face = 0, tint3 = 0, action = 1;
};

void Dress(Person& p, const Look& l) {
    p.Reset();
    p.id = 9;
    p.iFlag = kPersonOther;
    p.cloth = l.cloth;
    p.weapon = l.weapon;
    p.weaponlight = l.weaponlight;
    p.equipmentId = l.equipment;
    p.equipment2Id = l.equipment2;
    p.faceId = l.face;
    p.layerTint[3] = l.tint3;
    p.action = l.action;
}

const Look kNineLayers = {10002, 61, 1, 7, 7, 1, 0x404040};

// The members a look shows, from a loaded person.
std::vector<std::string> MembersOf(const Person& p) {
    std::vector<std::string> out;
    for (int i = 0; i < Person::kLayers; ++i)
        if (p.HasLayer(i)) out.push_back(AnimationSlotPath(p.LayerSlot(i)));
    return out;
}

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

// The 40 looks of a map: ten body sets, two weapon parts, with and without a glow.
std::vector<Look> FortyLooks() {
    std::vector<Look> looks;
    for (int s : {2, 3, 4, 5, 6, 1002, 1003, 1004, 1005, 1006})
        for (int weapon : {61, 62})
            for (int glow : {0, 1}) looks.push_back({10000 + s, s > 1000 ? weapon + 10 : weapon, glow});
    return looks;
}

struct Game {
    CharDrawOrder* order = nullptr;
    Game() {
        std::filesystem::current_path(ZV_GAME_DIR);
        order = new CharDrawOrder();  // the sample game's tables: the alternative set
        g_CharDrawOrder = order;
        g_GameFrameCounter = 1000;
        // Every pack the looks use gets registered once, outside the timing.
        Person p;
        Dress(p, kNineLayers);
        p.LoadAppearance();
        for (const Look& l : FortyLooks()) {
            Dress(p, l);
            p.LoadAppearance();
        }
    }
};

Game& TheGame() {
    static Game g;
    return g;
}

void BM_ColdNineLayerPlayer(benchmark::State& state) {
    TheGame();
    Person p;
    Dress(p, kNineLayers);
    p.LoadAppearance();
    const std::vector<std::string> members = MembersOf(p);
    if (members.size() != 9) state.SkipWithError("the sample game does not give nine layers");
    const double decodeNs = benchutil::MedianNs(201, [&] { RawDecode(members); });
    double total = 0;
    for (auto _ : state) {
        ClearAnimationCache();
        Dress(p, kNineLayers);
        const double s = benchutil::NowNs();
        p.LoadAppearance();
        total += benchutil::NowNs() - s;
    }
    const double per = total / static_cast<double>(state.iterations());
    state.counters["layers"] = static_cast<double>(members.size());
    state.counters["us_per_load"] = per / 1e3;
    state.counters["decode_us"] = decodeNs / 1e3;
    state.counters["vs_decode"] = per / decodeNs;
    state.counters["loader_overhead"] = per / decodeNs - 1.0;
    state.counters["vs_limit_1ms"] = per / 1e6;
}

void BM_MapEntry400PersonsOf40Looks(benchmark::State& state) {
    TheGame();
    const std::vector<Look> looks = FortyLooks();
    std::vector<std::unique_ptr<Person>> persons;
    for (int i = 0; i < kPersonTableSize; ++i) persons.push_back(std::make_unique<Person>());
    // The distinct members of the 40 looks.
    std::vector<std::string> members;
    for (const Look& l : looks) {
        Dress(*persons[0], l);
        persons[0]->LoadAppearance();
        for (const std::string& m : MembersOf(*persons[0]))
            if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
    }
    const double decodeNs = benchutil::MedianNs(21, [&] { RawDecode(members); });
    double total = 0;
    size_t shown = 0;
    for (auto _ : state) {
        ClearAnimationCache();
        for (int i = 0; i < kPersonTableSize; ++i) Dress(*persons[static_cast<size_t>(i)], looks[static_cast<size_t>(i) % looks.size()]);
        const double s = benchutil::NowNs();
        for (auto& p : persons) p->LoadAppearance();
        total += benchutil::NowNs() - s;
        shown = 0;
        for (auto& p : persons) shown += p->LayersEmpty() ? 0 : 1;
    }
    if (shown != persons.size()) state.SkipWithError("a person of the map shows nothing");
    const double per = total / static_cast<double>(state.iterations());
    state.counters["distinct_members"] = static_cast<double>(members.size());
    state.counters["ms_per_entry"] = per / 1e6;
    state.counters["decode_ms"] = decodeNs / 1e6;
    state.counters["vs_decode"] = per / decodeNs;
    state.counters["vs_limit_150ms"] = per / 150e6;
}

void BM_WarmLayerChange(benchmark::State& state) {
    TheGame();
    Person p;
    Dress(p, kNineLayers);
    p.LoadAppearance();
    p.action = 2;
    p.LoadAppearance();
    const char* path = "char/b0002/99/02/01";
    // The reference: the path index's hash of one member path, nothing else.
    const double hashNs = benchutil::MedianNs(2001, [&] {
        uint32_t h = 0;
        for (const char* c = path; *c != '\0'; ++c) h = h * 16u + static_cast<uint32_t>(static_cast<signed char>(*c));
        benchmark::DoNotOptimize(h % 1000);
    });
    const uint64_t opensBefore = WFile::OpenCalls();
    int32_t state1 = 1;
    const double per = benchutil::TimedNs(state, [&] {
        p.action = state1;
        p.LoadAppearance();
        state1 = 3 - state1;  // standing and walking in turn
    });
    if (WFile::OpenCalls() != opensBefore) state.SkipWithError("a warm layer change read a file");
    state.counters["us_per_change"] = per / 1e3;
    state.counters["files_read"] = static_cast<double>(WFile::OpenCalls() - opensBefore);
    state.counters["vs_one_hash"] = per / std::max(hashNs, 1.0);
}

// Little-endian words of the members and packs written here.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A pack of stored members written to `path`.
void WriteStoredPack(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    std::string zip, central;
    for (const auto& [name, data] : members) {
        const uint32_t offset = static_cast<uint32_t>(zip.size()), crc = Crc32(data);
        const uint32_t size = static_cast<uint32_t>(data.size());
        const uint16_t nameLength = static_cast<uint16_t>(name.size());
        Put32(zip, 0x04034b50);
        for (uint16_t v : {20, 0, 0, 0, 0x21}) Put16(zip, v);
        Put32(zip, crc), Put32(zip, size), Put32(zip, size), Put16(zip, nameLength), Put16(zip, 0);
        zip += name + data;
        Put32(central, 0x02014b50);
        for (uint16_t v : {20, 20, 0, 0, 0, 0x21}) Put16(central, v);
        Put32(central, crc), Put32(central, size), Put32(central, size);
        for (uint16_t v : {nameLength, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}}) Put16(central, v);
        Put32(central, 0), Put32(central, offset);
        central += name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip += central;
    Put32(zip, 0x06054b50);
    const uint16_t count = static_cast<uint16_t>(members.size());
    for (uint16_t v : {uint16_t{0}, uint16_t{0}, count, count}) Put16(zip, v);
    Put32(zip, static_cast<uint32_t>(central.size())), Put32(zip, centralOffset), Put16(zip, 0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(zip.data(), 1, zip.size(), f) != zip.size()) std::abort();
    std::fclose(f);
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
    TheGame();
    // The sample figures: every member the looks and the creatures of the sample use.
    std::vector<std::string> members;
    Person p;
    auto collect = [&](const Look& l) {
        Dress(p, l);
        p.LoadAppearance();
        for (const std::string& m : MembersOf(p))
            if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
    };
    collect(kNineLayers);
    for (int32_t action : {1, 2, 3, 6}) {
        collect({10002, 61, 1, 3, 0, 1, 0x404040, action});
        collect({11004, 72, 1, 3, 0, 0, 0x404040, action});
    }
    for (const Look& l : FortyLooks()) collect(l);
    std::vector<std::string> bytes;
    for (const std::string& m : members) {
        WFile file;
        file.Load((m + ".tcp").c_str());
        bytes.emplace_back(file.Data().begin(), file.Data().end());
    }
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
        state.counters["sample_members"] = static_cast<double>(members.size());
        state.counters["empty_KB"] = static_cast<double>(empty) / 1024.0;
        state.counters["sample_400_MB"] = static_cast<double>(full) / (1024.0 * 1024.0);
        state.counters["sample_per_slot_KB"] = static_cast<double>(full - empty) / kAnimationCacheSlots / 1024.0;
        state.counters["large_figure_MB"] = static_cast<double>(one - empty) / (1024.0 * 1024.0);
        state.counters["large_400_MB"] = static_cast<double>(one - empty) * kAnimationCacheSlots / (1024.0 * 1024.0);
    }
    std::filesystem::remove_all(tmpl);
    // The sample game's packs are registered again by the other benchmarks' looks.
}

}  // namespace

BENCHMARK(BM_ColdNineLayerPlayer)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_MapEntry400PersonsOf40Looks)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_WarmLayerChange)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_CacheMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
