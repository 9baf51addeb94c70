#pragma once
#include <vector>

// The stall's and the shop's item cells: drawn 38 pixels apart but taken 37 apart from
// (13, 74), touching, up to x 232 and y 219. The first and last pixels of every column
// and row with the cell they take, and the pixels just outside the grid (cell -1).
struct CellBorderPoint {
    int lx, ly, cell;
};

inline std::vector<CellBorderPoint> ThirtySevenPixelCellBorders() {
    const int columnEdges[][2] = {{13, 49}, {50, 86}, {87, 123}, {124, 160}, {161, 197}, {198, 232}};
    const int rowEdges[][2] = {{74, 110}, {111, 147}, {148, 184}, {185, 219}};
    std::vector<CellBorderPoint> points;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            for (int lx : columnEdges[c])
                for (int ly : rowEdges[r]) points.push_back({lx, ly, c + 6 * r});
    for (const CellBorderPoint& off : {CellBorderPoint{12, 100, -1}, CellBorderPoint{233, 100, -1},
                                       CellBorderPoint{100, 73, -1}, CellBorderPoint{100, 220, -1},
                                       CellBorderPoint{233, 220, -1}})
        points.push_back(off);
    return points;
}
