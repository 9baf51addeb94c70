// Loading a 700 x 500 map pack (the maze of the tests' fixture writer, stored, and the
// sample game's maze, deflated), in milliseconds, against a reference measured in the same
// run (vs_read = load median / read median, the two timed in turn): registering the same
// pack and reading the same members whole, without looking at a byte. And the memory the
// world adds to the process: the resident size before and after making the map, loading
// the maze and filing 400 table persons (benchsetup.h's FileTablePersons; persons says
// how many were filed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchsetup.h"
#include "benchutil.h"
#include "engine/wfile.h"
#include "support/mappack.h"
#include "world/gamemap.h"
#include "world/person.h"

namespace {

const char kMazeBase[] = "map/0004";
const char* const kMembers[] = {".map", ".obj", ".block", ".are", ".hlp", ".co", ".mp", ".ani", ".pos"};

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The reference: the pack registered and every member the loader asks for read whole.
void ReadMembers(const char* base) {
    const std::string pack = std::string(base) + ".dat";
    WFile::OpenDataFile(pack.c_str());
    for (const char* suffix : kMembers) {
        WFile file;
        file.Load(MapMemberName(base, suffix).c_str());
        benchmark::DoNotOptimize(file.Data().data());
    }
    WFile::CloseDataFile(pack.c_str());
}

// A folder holding the stored maze pack, and where the sample game is.
struct Folders {
    std::string stored;
    std::string game = ZV_GAME_DIR;
    Folders() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zvbench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        stored = tmpl;
        MazeFixture(4).WriteTo(stored, kMazeBase);
    }
    ~Folders() {
        std::error_code ec;
        std::filesystem::remove_all(stored, ec);
    }
};

Folders& Dirs() {
    static Folders f;
    return f;
}

void LoadFrom(benchmark::State& state, const std::string& folder) {
    std::filesystem::current_path(folder);
    auto map = std::make_unique<GameMap>();
    bool ok = true;
    const benchutil::Interleaved t =
        benchutil::InterleavedMedians(state, [&] { ok = map->Load(kMazeBase) && ok; }, [] { ReadMembers(kMazeBase); });
    if (!ok || map->walkW != 700 || map->walkH != 500) state.SkipWithError("the maze did not load");
    state.counters["ms_per_load"] = t.bodyNs / 1e6;
    state.counters["read_ms"] = t.referenceNs / 1e6;
    state.counters["vs_read"] = t.Ratio();
}

// Made first, so that no earlier map's memory is counted before.
void BM_WorldMemory(benchmark::State& state) {
    std::filesystem::current_path(Dirs().stored);
    for (auto _ : state) {
        const double before = ResidentMb();
        g_GameMap = new GameMap();
        g_GameMap->Load(kMazeBase);
        const int placed = benchsetup::FileTablePersons(*g_GameMap);
        const double after = ResidentMb();
        state.counters["persons"] = placed;
        state.counters["rss_before_MB"] = before;
        state.counters["rss_after_MB"] = after;
        state.counters["added_MB"] = after - before;
        state.counters["added_vs_limit"] = (after - before) / 80.0;
        if (placed != benchload::kWorldMapPersons) state.SkipWithError("the maze did not take the persons it states");
        delete g_GameMap;
        g_GameMap = nullptr;
        benchsetup::DeleteTablePersons();
    }
}

void BM_LoadStoredMaze(benchmark::State& state) { LoadFrom(state, Dirs().stored); }
void BM_LoadSampleGameMaze(benchmark::State& state) { LoadFrom(state, Dirs().game); }

void BM_ReferenceReadStoredMaze(benchmark::State& state) {
    std::filesystem::current_path(Dirs().stored);
    state.counters["ms_per_read"] = benchutil::TimedNs(state, [] { ReadMembers(kMazeBase); }) / 1e6;
}

}  // namespace

BENCHMARK(BM_WorldMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoredMaze)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_LoadSampleGameMaze)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ReferenceReadStoredMaze)->Unit(benchmark::kMillisecond)->Repetitions(3);

BENCHMARK_MAIN();
