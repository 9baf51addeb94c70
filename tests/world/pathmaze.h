#pragma once
// Block layouts for path-search tests and benchmarks, written into a map's walking grid
// through GameMap::SetBlock. Every layout is fixed by its seed (mt19937 and plain modulo,
// the same on every platform).
#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "world/gamemap.h"

namespace pathmaze {

// Sets every walking cell of the rectangle that lies on the grid to value.
inline void Fill(GameMap& map, int x0, int y0, int w, int h, int value) {
    for (int x = x0; x < x0 + w; ++x) {
        if (x < 0 || x >= map.walkW) continue;
        for (int y = y0; y < y0 + h; ++y)
            if (y >= 0 && y < map.walkH) map.SetBlock(x, y, value);
    }
}

// Blocks each walking cell of the rectangle with the given chance (in percent).
inline void Scatter(GameMap& map, int x0, int y0, int w, int h, int percent, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int x = x0; x < x0 + w; ++x)
        for (int y = y0; y < y0 + h; ++y)
            if (x >= 0 && x < map.walkW && y >= 0 && y < map.walkH)
                map.SetBlock(x, y, static_cast<int>(rng() % 100) < percent ? 2 : 0);
}

// A perfect maze over the rectangle (x0, y0, w, h): rooms of corridorW x corridorH cells
// separated by walls wallW columns and wallH rows thick, the outer wall included; what is
// left at the right and top edges stays wall. Every room is reachable from every other by
// exactly one corridor path. Returns the rooms in x and y.
struct Maze {
    int x0, y0, roomW, roomH, wallW, wallH, cols, rows;
    // The walking cell at the lower left of room (i, j).
    int RoomX(int i) const { return x0 + wallW + i * (roomW + wallW); }
    int RoomY(int j) const { return y0 + wallH + j * (roomH + wallH); }
};

inline Maze Carve(GameMap& map, int x0, int y0, int w, int h, int roomW, int roomH, int wallW, int wallH,
                  uint32_t seed) {
    Maze m{x0, y0, roomW, roomH, wallW, wallH, (w - wallW) / (roomW + wallW), (h - wallH) / (roomH + wallH)};
    Fill(map, x0, y0, w, h, 2);
    if (m.cols <= 0 || m.rows <= 0) return m;
    std::mt19937 rng(seed);
    std::vector<uint8_t> seen(static_cast<size_t>(m.cols) * m.rows, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    Fill(map, m.RoomX(0), m.RoomY(0), roomW, roomH, 0);
    const int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        auto [i, j] = stack.back();
        int open[4], n = 0;
        for (int d = 0; d < 4; ++d) {
            int ni = i + kDirs[d][0], nj = j + kDirs[d][1];
            if (ni >= 0 && nj >= 0 && ni < m.cols && nj < m.rows && !seen[static_cast<size_t>(nj) * m.cols + ni])
                open[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        int d = open[rng() % static_cast<uint32_t>(n)];
        int ni = i + kDirs[d][0], nj = j + kDirs[d][1];
        seen[static_cast<size_t>(nj) * m.cols + ni] = 1;
        Fill(map, m.RoomX(ni), m.RoomY(nj), roomW, roomH, 0);
        // The wall between the two rooms.
        if (kDirs[d][0] != 0)
            Fill(map, m.RoomX(std::min(i, ni)) + roomW, m.RoomY(j), wallW, roomH, 0);
        else
            Fill(map, m.RoomX(i), m.RoomY(std::min(j, nj)) + roomH, roomW, wallH, 0);
        stack.push_back({ni, nj});
    }
    return m;
}

}  // namespace pathmaze
