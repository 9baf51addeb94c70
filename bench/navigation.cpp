// Walking far and routes between maps, each figure reported against a plain breadth-first
// flood of the 700 x 500 maze measured in the same run (vs_grid_flood = time / flood time):
//  - RefineCoarsePath on the main thread for a plain coarse route across the maze;
//  - NavigateTo from map 101 to a cell of map 402 in the sample game: the gateway, the
//    region route file, the shortest route and the exit file;
//  - a click far across the maze to its first walk line, the strict search left to the
//    worker (and, apart, the time until the worker's route is there).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tests/world/pathmaze.h"
#include "core/globals.h"
#include "benchutil.h"
#include "model/herodata.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

constexpr int kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

int FloodAll(const GameMap& map) {
    std::vector<uint8_t> seen(static_cast<size_t>(map.walkW) * map.walkH, 0);
    std::vector<int> queue{map.walkW + 1};
    seen[static_cast<size_t>(queue[0])] = 1;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int cx = queue[i] % map.walkW, cy = queue[i] / map.walkW;
        for (const auto& s : kSteps) {
            const int x = cx + s[0], y = cy + s[1];
            if (x < 0 || y < 0 || x >= map.walkW || y >= map.walkH || map.GetBlock(x, y) != 0) continue;
            const size_t c = static_cast<size_t>(y) * map.walkW + x;
            if (seen[c]) continue;
            seen[c] = 1;
            queue.push_back(static_cast<int>(c));
        }
    }
    return static_cast<int>(queue.size());
}

// The game screen's side of the walks: its search object; planned walks are counted,
// nothing is sent.
struct BenchScreen {
    GridPathSearch search;
    int walks = 0;
    void Walk(WorldMap& world, int x, int y) {
        const WorldMap::WalkPlan plan = world.PlanWalk(search, x, y, false);
        if (plan.kind == WorldMap::WalkPlan::kSteps || plan.kind == WorldMap::WalkPlan::kNearCell) ++walks;
    }
};

struct Fixture {
    std::unique_ptr<GameMap> maze = std::make_unique<GameMap>();
    double floodNs = 0;
    HeroData hero;
    Person own;
    Fixture() {
        maze->SetWalkGridSize(700, 500);
        pathmaze::Carve(*maze, 0, 0, 700, 500, 3, 3, 1, 1, 4);
        floodNs = benchutil::MedianNs(21, [&] { benchmark::DoNotOptimize(FloodAll(*maze)); });
        g_HeroData = &hero;
        OwnPerson = &own;
    }
    void PlaceHero(int map, int x, int y) {
        hero.mapNumber = map;
        own.x = own.end_x = x;
        own.y = own.end_y = y;
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// On a maze whose rooms and walls are whole coarse cells the plain route holds: every
// step of it is tested with a fine search.
void BM_RefineCoarsePath(benchmark::State& state) {
    static GameMap rooms;
    static bool made = false;
    if (!made) {
        rooms.SetWalkGridSize(700, 500);
        pathmaze::Carve(rooms, 0, 0, 700, 500, 7, 5, 7, 5, 9);
        made = true;
    }
    g_GameMap = &rooms;
    F().PlaceHero(4, 10, 7);
    BenchScreen screen;
    WorldMap world;
    world.BuildCoarseGrid();
    char coarse[100] = {};
    screen.search.FindCoarsePath(world, 1, 1, 99, 99, coarse, 99, false);
    const GridPathSearch::Cell last = screen.search.PathCell(screen.search.PathLength() - 1);
    int toX = 0, toY = 0;
    world.FreeCellIn(last.x, last.y, &toX, &toY);
    const std::string route = coarse;
    size_t kept = 0;
    const double ns = benchutil::TimedNs(state, [&] {
        char copy[100];
        std::strcpy(copy, route.c_str());
        world.searchFlag = false;
        world.RefineCoarsePath(screen.search, 10, 7, toX, toY, copy);
        kept = std::strlen(copy);
    });
    world.searchFlag = false;
    state.counters["ms_per_refine"] = ns / 1e6;
    state.counters["vs_grid_flood"] = ns / F().floodNs;
    state.counters["coarse_digits"] = static_cast<double>(route.size());
    state.counters["digits_kept"] = static_cast<double>(kept);
}

void BM_NavigateToAnotherRegion(benchmark::State& state) {
    char cwd[4096];
    const std::string saved = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    if (chdir(ZV_GAME_DIR) != 0) {
        state.SkipWithError("no sample game");
        return;
    }
    GameMap small;
    small.SetWalkGridSize(67, 51);
    g_GameMap = &small;
    F().PlaceHero(101, 10, 25);
    BenchScreen screen;
    WorldMap world;
    const double ns = benchutil::TimedNs(state, [&] {
        if (const std::optional<WorldMap::Cell> cell = world.NavigateTo(402, 30, 25)) screen.Walk(world, cell->x, cell->y);
        benchmark::DoNotOptimize(world.routeCount);
    });
    state.counters["ms_per_navigation"] = ns / 1e6;
    state.counters["vs_grid_flood"] = ns / F().floodNs;
    state.counters["route_maps"] = world.routeCount;
    state.counters["gateway_entry"] = world.gatewayEntry;
    state.counters["walks"] = screen.walks;
    world.CancelSearch();
    g_GameMap = nullptr;
    if (chdir(saved.c_str()) != 0) state.SkipWithError("cwd");
}

// A click far across the maze: the time until the first walk line, and the strict search
// the worker runs meanwhile.
void BM_ClickAcrossMazeToFirstWalkLine(benchmark::State& state) {
    g_GameMap = F().maze.get();
    BenchScreen screen;
    WorldMap world;
    world.BuildCoarseGrid();
    double workerNs = 0;
    int runs = 0;
    const double ns = benchutil::TimedNs(state, [&] {
        F().PlaceHero(4, 2, 250);
        screen.Walk(world, 420, 250);
        state.PauseTiming();
        const double s = benchutil::NowNs();
        world.JoinWorker();
        workerNs += benchutil::NowNs() - s;
        ++runs;
        world.CancelSearch();
        state.ResumeTiming();
    });
    // The timer of the body also ran while the worker was joined.
    const double first = runs ? ns - workerNs / runs : ns;
    state.counters["ms_to_first_walk_line"] = first / 1e6;
    state.counters["vs_grid_flood"] = first / F().floodNs;
    state.counters["worker_ms_after"] = runs ? workerNs / runs / 1e6 : 0;
    state.counters["worker_runs"] = world.WorkerRuns();
    state.counters["walks"] = screen.walks;
}

}  // namespace

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_RefineCoarsePath)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_NavigateToAnotherRegion)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ClickAcrossMazeToFirstWalkLine)->Iterations(3)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
