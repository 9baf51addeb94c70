#include "world/worldmap.h"

#include "app/core/globals.h"
#include "world/gamemap.h"

void WorldMap::BuildCoarseGrid() {
    for (int cx = 0; cx < kCoarseSize; ++cx)
        for (int cy = 0; cy < kCoarseSize; ++cy) coarse_[static_cast<size_t>(cx) * kCoarseSize + cy] = CountBlocked(cx, cy);
}

int WorldMap::CountBlocked(int cx, int cy) const {
    // Every walking grid lies inside the table's coarse cells.
    if (g_GameMap == nullptr || cx < 0 || cy < 0 || cx >= kCoarseSize || cy >= kCoarseSize) return 0;
    const GameMap& map = *g_GameMap;
    int count = 0;
    for (int x = cx * kCoarseCellW; x < cx * kCoarseCellW + kCoarseCellW; ++x) {
        if (x < 0 || x >= map.walkW) continue;
        for (int y = cy * kCoarseCellH; y < cy * kCoarseCellH + kCoarseCellH; ++y) {
            if (y >= 0 && y < map.walkH && map.GetBlock(x, y) > 0) ++count;
        }
    }
    return count;
}

bool WorldMap::FreeCellIn(int cx, int cy, int* x, int* y) const {
    static constexpr int kColumns[kCoarseCellW] = {3, 2, 1, 0, 4, 5, 6};
    static constexpr int kRows[kCoarseCellH] = {2, 1, 0, 3, 4};
    if (g_GameMap == nullptr || cx < 0 || cy < 0 || cx >= kCoarseSize || cy >= kCoarseSize) return false;
    const GameMap& map = *g_GameMap;
    for (int c : kColumns) {
        int fx = cx * kCoarseCellW + c;
        if (fx < 0 || fx >= map.walkW) continue;
        for (int r : kRows) {
            int fy = cy * kCoarseCellH + r;
            // GetBlock clamps: a cell off the grid would read the edge's value.
            if (fy < 0 || fy >= map.walkH || map.GetBlock(fx, fy) != 0) continue;
            *x = fx;
            *y = fy;
            return true;
        }
    }
    return false;
}
