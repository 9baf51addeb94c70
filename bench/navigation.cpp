// Walking far and routes between maps:
//  - RefineCoarsePath on the main thread for a plain coarse route across a 700 x 500 maze
//    of rooms;
//  - NavigateTo from map 101 to a cell of map 402 in the sample game: the gateway, the
//    region route file, the shortest route and the exit file;
//  - a click far across bench_path_search's 700 x 500 maze of corridors three cells wide
//    (benchsetup.h's PathGrids) to its first walk line, the strict search left to the
//    worker (and, apart, the time until the worker's route is there).
// Each run is timed in turn with the reference, a plain breadth-first flood of the whole
// corridor maze from its corner (benchsetup.h's Flood; flood_cells, the cells it reaches),
// the one that goes first alternating: medians of each, flood_ms and vs_grid_flood (the
// run's median over the flood's).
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
#include "benchsetup.h"
#include "benchutil.h"
#include "model/herodata.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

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

// The maze is bench_path_search's (benchsetup.h's PathGrids).
struct Fixture {
    benchsetup::PathGrids grids;
    GameMap* maze = grids.maze.get();
    benchsetup::Flood flood;
    HeroData hero;
    Person own;
    Fixture() {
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

// A run that times itself, timed in turn with the flood of the maze; its median is
// reported as `name` in milliseconds.
template <typename Run>
benchutil::Interleaved VsFlood(benchmark::State& state, const char* name, Run run) {
    Fixture& f = F();
    int cells = 0;
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(state, run, [&] {
        return benchutil::TimeNs([&] { cells = f.flood.Run(*f.maze, 0, 0, f.maze->walkW, f.maze->walkH, 1, 1); });
    });
    benchutil::ReportPair(state, t, name, "flood_ms", "vs_grid_flood", 1e6);
    state.counters["flood_cells"] = cells;
    if (cells != benchload::kPathMazeFreeCells) state.SkipWithError("the flood does not reach the cells it states");
    return t;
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
    VsFlood(state, "ms_per_refine", [&] {
        return benchutil::TimeNs([&] {
            char copy[100];
            std::strcpy(copy, route.c_str());
            world.searchFlag = false;
            world.RefineCoarsePath(screen.search, 10, 7, toX, toY, copy);
            kept = std::strlen(copy);
        });
    });
    world.searchFlag = false;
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
    VsFlood(state, "ms_per_navigation", [&] {
        return benchutil::TimeNs([&] {
            if (const std::optional<WorldMap::Cell> cell = world.NavigateTo(402, 30, 25)) screen.Walk(world, cell->x, cell->y);
            benchmark::DoNotOptimize(world.routeCount);
        });
    });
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
    g_GameMap = F().maze;
    BenchScreen screen;
    WorldMap world;
    world.BuildCoarseGrid();
    // The worker is done before the flood runs: the two never share the processors.
    std::vector<double> worker;
    VsFlood(state, "ms_to_first_walk_line", [&] {
        F().PlaceHero(4, 2, 250);
        const double ns = benchutil::TimeNs([&] { screen.Walk(world, 420, 250); });
        worker.push_back(benchutil::TimeNs([&] { world.JoinWorker(); }));
        world.CancelSearch();
        return ns;
    });
    state.counters["worker_ms_after"] = benchutil::Median(worker) / 1e6;
    state.counters["worker_runs"] = world.WorkerRuns();
    state.counters["walks"] = screen.walks;
}

}  // namespace

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_RefineCoarsePath)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_NavigateToAnotherRegion)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ClickAcrossMazeToFirstWalkLine)->Iterations(9)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
