#pragma once
#include <array>
#include <atomic>
#include <cstdint>

// The world map object. It keeps the coarse walking table of the current map: for each
// coarse cell (cx, cy), the block of walking columns 7cx..7cx+6 and rows 5cy..5cy+4, the
// number of its blocked cells. The table covers 101 x 101 coarse cells, which holds the
// largest walking grid; it is rebuilt for every map loaded.
class WorldMap {
public:
    static constexpr int kCoarseSize = 101;
    static constexpr int kCoarseCellW = 7;
    static constexpr int kCoarseCellH = 5;

    WorldMap() = default;
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // Fills the table from the current map (g_GameMap); all zero without a map.
    void BuildCoarseGrid();
    // The blocked walking cells of coarse cell (cx, cy) that lie on the walking grid.
    int CountBlocked(int cx, int cy) const;
    // A free walking cell of coarse cell (cx, cy), the middle first: columns +3, +2, +1,
    // +0, +4, +5, +6, in each the rows +2, +1, +0, +3, +4. Only cells on the walking grid
    // count. False, with x and y untouched, when none is free.
    bool FreeCellIn(int cx, int cy, int* x, int* y) const;
    // The table entry of coarse cell (cx, cy); 0 outside the table.
    int CoarseBlocked(int cx, int cy) const {
        if (cx < 0 || cy < 0 || cx >= kCoarseSize || cy >= kCoarseSize) return 0;
        return coarse_[static_cast<size_t>(cx) * kCoarseSize + cy];
    }

    // Set while a strict coarse search is wanted or runs; the main thread clears it to
    // cancel the search on the worker thread.
    std::atomic<bool> searchFlag{false};

private:
    std::array<int32_t, kCoarseSize * kCoarseSize> coarse_{};
};
