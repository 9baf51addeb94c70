// The grid path search, each figure reported against a plain breadth-first flood measured
// in the same run (vs_flood = search median / flood median):
//  - fine search worst cases in a 101 x 101 window: a target walled off on open ground
//    (the open list fills), and a target 60 corridor cells away through a maze; the
//    reference floods the same window. The two sides do not count the same: in the
//    walled-off case the search stops when its open list is full (cells_inserted, 1,022
//    cells) while the flood of the window reaches every free cell (flood_cells, 10,080).
//    So both fine cases are also reported against a flood of the window stopped after as
//    many cells as the search inserted (vs_capped_flood, capped_flood_cells): like
//    against like;
//  - the coarse table of the whole 700 x 501 grid, and a strict coarse search across a
//    700 x 500 maze (with the fine searches it ran); the reference floods the whole grid.
// Each search is timed in turn with its references, the one going first moving on each
// iteration; the figures are the medians of each. The grids and the counts stated are
// benchsetup.h's (PathGrids), held by the load test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "benchsetup.h"
#include "benchutil.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/worldmap.h"

namespace {

using benchsetup::Flood;
using Window = benchsetup::PathGrids::Window;

// The grids, and the cells each fine search inserts: where its capped flood stops.
struct Fixture : benchsetup::PathGrids {
    int walledOffCap = 0, throughMazeCap = 0;
    Fixture() {
        g_GameMap = fine.get();
        for (auto [w, cap] : {std::pair{&walledOff, &walledOffCap}, std::pair{&throughMaze, &throughMazeCap}}) {
            GridPathSearch search;
            char out[101];
            search.FindPath(w->fromX, w->fromY, w->toX, w->toY, out, 100);
            *cap = search.InsertedCount();
        }
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// The flood of the whole maze grid, timed; cells gets the cells reached.
double TimedGridFlood(Flood& flood, int& cells) {
    return benchutil::TimeNs([&] { cells = flood.Run(*F().maze, 0, 0, benchload::kPathGridW, benchload::kPathGridH, 1, 1); });
}

void FineSearch(benchmark::State& state, const Window& w, int cap) {
    g_GameMap = F().fine.get();
    GridPathSearch search;
    Flood flood;
    char out[101];
    int floodCells = 0, cappedCells = 0;
    const std::array<double, 3> t = benchutil::RotatedMedians<3>(
        state, {[&] {
                    return benchutil::TimeNs([&] {
                        search.FindPath(w.fromX, w.fromY, w.toX, w.toY, out, 100);
                        benchmark::DoNotOptimize(out);
                    });
                },
                [&] { return benchutil::TimeNs([&] { floodCells = flood.Run(*F().fine, w.X0(), w.Y0(), benchload::kPathWindow, benchload::kPathWindow, w.fromX, w.fromY); }); },
                [&] {
                    return benchutil::TimeNs(
                        [&] { cappedCells = flood.Run(*F().fine, w.X0(), w.Y0(), benchload::kPathWindow, benchload::kPathWindow, w.fromX, w.fromY, cap); });
                }});
    state.counters["us_per_search"] = t[0] / 1000.0;
    state.counters["vs_flood"] = t[1] > 0 ? t[0] / t[1] : 0;
    state.counters["flood_us"] = t[1] / 1000.0;
    state.counters["flood_cells"] = floodCells;
    state.counters["vs_capped_flood"] = t[2] > 0 ? t[0] / t[2] : 0;
    state.counters["capped_flood_us"] = t[2] / 1000.0;
    state.counters["capped_flood_cells"] = cappedCells;
    state.counters["cells_inserted"] = search.InsertedCount();
    state.counters["digits"] = static_cast<double>(std::strlen(out));
    GridPathSearch::Cell end = search.PathCell(search.PathLength() - 1);
    state.counters["target_reached"] = end.x == w.toX && end.y == w.toY;
}

void BM_FineTargetWalledOff(benchmark::State& state) {
    FineSearch(state, F().walledOff, F().walledOffCap);
    if (F().walledOffCap != benchload::kPathOpenListCap) state.SkipWithError("the walled-off search inserts another count of cells");
}

void BM_FineThroughMaze(benchmark::State& state) {
    FineSearch(state, F().throughMaze, F().throughMazeCap);
    state.counters["corridor_cells"] = F().mazeDistance;
    if (F().mazeDistance != benchload::kPathMazeCorridorCells) state.SkipWithError("the maze has no target at its distance");
}

void BM_FloodWindow(benchmark::State& state) {
    g_GameMap = F().fine.get();
    const Window& w = F().walledOff;
    Flood flood;
    int cells = 0;
    std::vector<double> t;
    for (auto _ : state)
        t.push_back(benchutil::TimeNs([&] { cells = flood.Run(*g_GameMap, w.X0(), w.Y0(), benchload::kPathWindow, benchload::kPathWindow, w.fromX, w.fromY); }));
    state.counters["us_per_flood"] = benchutil::Median(t) / 1000.0;
    state.counters["cells"] = cells;
}

void BM_BuildCoarseGrid(benchmark::State& state) {
    g_GameMap = F().maze.get();
    auto world = std::make_unique<WorldMap>();
    Flood flood;
    int cells = 0;
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state, [&] { return benchutil::TimeNs([&] { world->BuildCoarseGrid(); }); },
        [&] { return TimedGridFlood(flood, cells); });
    state.counters["ms_per_build"] = t.bodyNs / 1e6;
    state.counters["vs_grid_flood"] = t.Ratio();
    state.counters["grid_flood_ms"] = t.referenceNs / 1e6;
    state.counters["grid_flood_cells"] = cells;
}

// From the left edge toward the right one, beyond what one search reaches: the search
// runs until its open list is full or empty.
void BM_StrictCoarseAcrossMaze(benchmark::State& state) {
    g_GameMap = F().maze.get();
    auto world = std::make_unique<WorldMap>();
    world->BuildCoarseGrid();
    world->searchFlag = true;
    GridPathSearch search;
    Flood flood;
    char out[101];
    int cells = 0;
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            return benchutil::TimeNs([&] {
                search.FindCoarsePath(*world, 0, 50, 99, 50, out, 100, true);
                benchmark::DoNotOptimize(out);
            });
        },
        [&] { return TimedGridFlood(flood, cells); });
    state.counters["ms_per_search"] = t.bodyNs / 1e6;
    state.counters["vs_grid_flood"] = t.Ratio();
    state.counters["grid_flood_ms"] = t.referenceNs / 1e6;
    state.counters["fine_searches"] = search.FineSearchCount();
    state.counters["coarse_inserted"] = search.InsertedCount();
    state.counters["digits"] = static_cast<double>(std::strlen(out));
}

}  // namespace

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_FloodWindow)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_FineTargetWalledOff)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_FineThroughMaze)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_BuildCoarseGrid)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_StrictCoarseAcrossMaze)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
