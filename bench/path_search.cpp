// The grid path search, each figure reported against a plain breadth-first flood measured
// in the same run (vs_flood = time / flood time):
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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/world/pathmaze.h"
#include "core/globals.h"
#include "benchutil.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/worldmap.h"

namespace {

constexpr int kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Breadth-first flood over the free cells of a rectangle of the walking grid from a start
// cell, eight neighbours, reading the map as the search does. Returns the cells reached.
class Flood {
public:
    // limit: the flood stops once that many cells are reached (0: no limit).
    int Run(const GameMap& map, int x0, int y0, int w, int h, int fromX, int fromY, int limit = 0) {
        size_t n = static_cast<size_t>(w) * h;
        if (seen_.size() < n) {
            seen_.resize(n);
            queue_.resize(n);
        }
        std::fill(seen_.begin(), seen_.begin() + static_cast<long>(n), 0);
        size_t head = 0, tail = 0;
        queue_[tail++] = (fromY - y0) * w + (fromX - x0);
        seen_[static_cast<size_t>(queue_[0])] = 1;
        while (head < tail) {
            int cell = queue_[head++];
            int cx = cell % w, cy = cell / w;
            for (const auto& s : kSteps) {
                int x = cx + s[0], y = cy + s[1];
                if (x < 0 || y < 0 || x >= w || y >= h || x0 + x >= map.walkW || y0 + y >= map.walkH) continue;
                int next = y * w + x;
                if (seen_[static_cast<size_t>(next)] || map.GetBlock(x0 + x, y0 + y) != 0) continue;
                seen_[static_cast<size_t>(next)] = 1;
                queue_[tail++] = next;
                if (limit > 0 && static_cast<int>(tail) >= limit) return static_cast<int>(tail);
            }
        }
        return static_cast<int>(tail);
    }

private:
    std::vector<uint8_t> seen_;
    std::vector<int> queue_;
};

struct Window {
    int fromX, fromY, toX, toY;
    double floodNs = 0;
    int floodCells = 0;
    double cappedFloodNs = 0;  // stopped after as many cells as the search inserts
    int cappedFloodCells = 0;
};

struct Fixture {
    std::unique_ptr<GameMap> fine = std::make_unique<GameMap>();
    std::unique_ptr<GameMap> maze = std::make_unique<GameMap>();
    Window walledOff{150, 250, 185, 250};
    Window throughMaze{0, 0, 0, 0};
    int mazeDistance = 0;
    double gridFloodNs = 0;
    int gridFloodCells = 0;

    Fixture() {
        // Open ground with the target inside a closed ring of walls.
        fine->SetWalkGridSize(700, 500);
        pathmaze::Fill(*fine, 180, 245, 11, 11, 2);
        pathmaze::Fill(*fine, 181, 246, 9, 9, 0);
        // A maze of one-cell corridors; the target is a room 60 corridor cells away.
        pathmaze::Maze m = pathmaze::Carve(*fine, 350, 150, 201, 201, 1, 1, 1, 1, 16);
        throughMaze.fromX = m.RoomX(m.cols / 2);
        throughMaze.fromY = m.RoomY(m.rows / 2);
        PickMazeTarget(60);
        Flood flood;
        for (Window* w : {&walledOff, &throughMaze}) {
            int x0 = std::max(w->fromX - 50, 0), y0 = std::max(w->fromY - 50, 0);
            w->floodNs = benchutil::MedianNs(301, [&] { w->floodCells = flood.Run(*fine, x0, y0, 101, 101, w->fromX, w->fromY); });
            g_GameMap = fine.get();
            GridPathSearch search;
            char out[101];
            search.FindPath(w->fromX, w->fromY, w->toX, w->toY, out, 100);
            const int cap = search.InsertedCount();
            w->cappedFloodNs = benchutil::MedianNs(301, [&] {
                w->cappedFloodCells = flood.Run(*fine, x0, y0, 101, 101, w->fromX, w->fromY, cap);
            });
        }
        // The whole grid: corridors three cells wide between one-cell walls.
        maze->SetWalkGridSize(700, 500);
        pathmaze::Carve(*maze, 0, 0, 700, 500, 3, 3, 1, 1, 4);
        gridFloodNs = benchutil::MedianNs(21, [&] { gridFloodCells = flood.Run(*maze, 0, 0, 700, 500, 1, 1); });
    }

    // The first cell (in flood order, four neighbours) at the given corridor distance.
    void PickMazeTarget(int distance) {
        std::vector<int> dist(101 * 101, -1);
        int x0 = throughMaze.fromX - 50, y0 = throughMaze.fromY - 50;
        std::vector<int> queue{50 * 101 + 50};
        dist[50 * 101 + 50] = 0;
        for (size_t i = 0; i < queue.size(); ++i) {
            int c = queue[i];
            if (dist[static_cast<size_t>(c)] == distance) {
                throughMaze.toX = x0 + c % 101;
                throughMaze.toY = y0 + c / 101;
                mazeDistance = distance;
                return;
            }
            for (int s = 0; s < 4; ++s) {
                int x = c % 101 + kSteps[s][0], y = c / 101 + kSteps[s][1];
                if (x < 0 || y < 0 || x > 100 || y > 100 || fine->GetBlock(x0 + x, y0 + y) != 0) continue;
                if (dist[static_cast<size_t>(y * 101 + x)] >= 0) continue;
                dist[static_cast<size_t>(y * 101 + x)] = dist[static_cast<size_t>(c)] + 1;
                queue.push_back(y * 101 + x);
            }
        }
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void FineSearch(benchmark::State& state, const Window& w) {
    g_GameMap = F().fine.get();
    GridPathSearch search;
    char out[101];
    double ns = benchutil::TimedNs(state, [&] {
        search.FindPath(w.fromX, w.fromY, w.toX, w.toY, out, 100);
        benchmark::DoNotOptimize(out);
    });
    state.counters["us_per_search"] = ns / 1000.0;
    state.counters["vs_flood"] = ns / w.floodNs;
    state.counters["flood_us"] = w.floodNs / 1000.0;
    state.counters["flood_cells"] = w.floodCells;
    state.counters["vs_capped_flood"] = ns / w.cappedFloodNs;
    state.counters["capped_flood_cells"] = w.cappedFloodCells;
    state.counters["cells_inserted"] = search.InsertedCount();
    state.counters["digits"] = static_cast<double>(std::strlen(out));
    GridPathSearch::Cell end = search.PathCell(search.PathLength() - 1);
    state.counters["target_reached"] = end.x == w.toX && end.y == w.toY;
}

void BM_FineTargetWalledOff(benchmark::State& state) { FineSearch(state, F().walledOff); }

void BM_FineThroughMaze(benchmark::State& state) {
    FineSearch(state, F().throughMaze);
    state.counters["corridor_cells"] = F().mazeDistance;
}

void BM_FloodWindow(benchmark::State& state) {
    g_GameMap = F().fine.get();
    const Window& w = F().walledOff;
    Flood flood;
    int cells = 0;
    double ns = benchutil::TimedNs(state, [&] { cells = flood.Run(*g_GameMap, w.fromX - 50, w.fromY - 50, 101, 101, w.fromX, w.fromY); });
    state.counters["us_per_flood"] = ns / 1000.0;
    state.counters["cells"] = cells;
}

void BM_BuildCoarseGrid(benchmark::State& state) {
    g_GameMap = F().maze.get();
    auto world = std::make_unique<WorldMap>();
    double ns = benchutil::TimedNs(state, [&] { world->BuildCoarseGrid(); });
    state.counters["ms_per_build"] = ns / 1e6;
    state.counters["vs_grid_flood"] = ns / F().gridFloodNs;
    state.counters["grid_flood_ms"] = F().gridFloodNs / 1e6;
}

// From the left edge toward the right one, beyond what one search reaches: the search
// runs until its open list is full or empty.
void BM_StrictCoarseAcrossMaze(benchmark::State& state) {
    g_GameMap = F().maze.get();
    auto world = std::make_unique<WorldMap>();
    world->BuildCoarseGrid();
    world->searchFlag = true;
    GridPathSearch search;
    char out[101];
    double ns = benchutil::TimedNs(state, [&] {
        search.FindCoarsePath(*world, 0, 50, 99, 50, out, 100, true);
        benchmark::DoNotOptimize(out);
    });
    state.counters["ms_per_search"] = ns / 1e6;
    state.counters["vs_grid_flood"] = ns / F().gridFloodNs;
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
