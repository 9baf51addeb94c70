#include "world/pathsearch.h"

#include <algorithm>
#include <cstdlib>

#include "core/globals.h"
#include "world/gamemap.h"
#include "world/worldmap.h"

namespace {

constexpr int kDigitSteps[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The neighbours in the order a search tests them, with their step costs.
struct Neighbour {
    int dx, dy, cost;
};
constexpr Neighbour kNeighbours[8] = {{0, -1, 2}, {0, 1, 2}, {-1, 0, 2}, {1, 0, 2},
                                      {1, 1, 3},  {1, -1, 3}, {-1, 1, 3}, {-1, -1, 3}};

constexpr int kCoarseW = 7, kCoarseH = 5;  // walking cells of a coarse cell
constexpr int kCoarseEnterable = 18;       // fewer blocked cells than this: enterable (plain)

int64_t Distance(int64_t x, int64_t y, int64_t toX, int64_t toY) {
    return (x > toX ? x - toX : toX - x) + (y > toY ? y - toY : toY - y);
}

}  // namespace

char DirectionDigitOf(int dx, int dy) {
    for (int i = 0; i < 8; ++i)
        if (kDigitSteps[i][0] == dx && kDigitSteps[i][1] == dy) return static_cast<char>('1' + i);
    return 0;
}

bool DirectionStepOf(char digit, int* dx, int* dy) {
    *dx = *dy = 0;
    if (digit < '1' || digit > '8') return false;
    *dx = kDigitSteps[digit - '1'][0];
    *dy = kDigitSteps[digit - '1'][1];
    return true;
}

GridPathSearch::GridPathSearch() { Reset(); }

GridPathSearch::~GridPathSearch() = default;

void GridPathSearch::Reset() {
    originX_ = originY_ = 0;
    Clear();
}

void GridPathSearch::Clear() {
    inserted_ = 0;
    openHead_.fill(-1);
    openCost_ = 0;
    best_.fill(kCostLimit);
    nearest_ = -1;
    nearestDistance_ = 0;
    pathLength_ = 0;
    fineSearches_ = 0;
}

void GridPathSearch::FindPath(int fromX, int fromY, int toX, int toY, char* out, int len) {
    if (out == nullptr) return;
    out[0] = 0;
    if (g_GameMap == nullptr || toX < 0 || toY < 0 || toX >= g_GameMap->walkW || toY >= g_GameMap->walkH) {
        Clear();
        return;
    }
    FindPathInWindow(fromX, fromY, toX, toY, out, len);
}

void GridPathSearch::FindPathInWindow(int fromX, int fromY, int toX, int toY, char* out, int len) {
    if (out == nullptr) return;
    out[0] = 0;
    Clear();
    if (g_GameMap == nullptr) return;
    // A start off the walking grid has no window cell: no step is made from it.
    if (fromX < 0 || fromY < 0 || fromX >= g_GameMap->walkW || fromY >= g_GameMap->walkH) return;
    Search(Mode::kFine, nullptr, fromX, fromY, toX, toY, g_GameMap->walkW, g_GameMap->walkH);
    WriteDigits(out, len, true);
}

void GridPathSearch::FindCoarsePath(const WorldMap& world, int fromCX, int fromCY, int toCX, int toCY, char* out,
                                    int len, bool strict) {
    if (out == nullptr) return;
    out[0] = 0;
    Clear();
    if (g_GameMap == nullptr) return;
    // The coarse grid of this map; a cell beyond it holds no walking cell.
    int coarseW = std::min((g_GameMap->walkW + kCoarseW - 1) / kCoarseW, WorldMap::kCoarseSize);
    int coarseH = std::min((g_GameMap->walkH + kCoarseH - 1) / kCoarseH, WorldMap::kCoarseSize);
    if (toCX < 0 || toCY < 0 || toCX >= coarseW || toCY >= coarseH) return;
    if (fromCX < 0 || fromCY < 0 || fromCX >= coarseW || fromCY >= coarseH) return;
    if (strict) {
        if (!stepResults_) stepResults_ = std::make_unique<std::array<uint8_t, kWindow * kWindow * 8>>();
        stepResults_->fill(0);
    }
    Search(strict ? Mode::kCoarseStrict : Mode::kCoarsePlain, &world, fromCX, fromCY, toCX, toCY, coarseW, coarseH);
    WriteDigits(out, len, false);
}

// The sorted open list of the search, kept as one stack per cost: the lowest cost first,
// the newest entry first among equal costs. Every cost pushed lies above the cost of the
// node being expanded, so the lowest non-empty cost only grows.
bool GridPathSearch::Push(int cell, int cost, int parent, int x, int y) {
    if (inserted_ == kMaxInserted) return false;
    int n = inserted_++;
    nodes_[n] = {cost, cell, static_cast<int16_t>(parent), openHead_[cost]};
    openHead_[cost] = static_cast<int16_t>(n);
    int d = static_cast<int>(std::min<int64_t>(Distance(x, y, targetX_, targetY_), INT32_MAX));
    if (nearest_ < 0 || d < nearestDistance_) {
        nearest_ = n;
        nearestDistance_ = d;
    }
    return true;
}

int GridPathSearch::PopBest() {
    while (openCost_ < kCostLimit && openHead_[openCost_] < 0) ++openCost_;
    if (openCost_ == kCostLimit) return -1;
    int n = openHead_[openCost_];
    openHead_[openCost_] = nodes_[n].next;
    return n;
}

void GridPathSearch::Search(Mode mode, const WorldMap* world, int fromX, int fromY, int toX, int toY, int gridW,
                            int gridH) {
    originX_ = std::max(fromX - kHalfWindow, 0);
    originY_ = std::max(fromY - kHalfWindow, 0);
    targetX_ = toX;
    targetY_ = toY;
    startCell_ = (fromY - originY_) * kWindow + (fromX - originX_);
    int64_t tc = static_cast<int64_t>(toX) - originX_, tr = static_cast<int64_t>(toY) - originY_;
    targetCell_ = (tc >= 0 && tc < kWindow && tr >= 0 && tr < kWindow) ? static_cast<int>(tr * kWindow + tc) : -1;
    Push(startCell_, 0, -1, fromX, fromY);

    int end = -1;
    while (end < 0) {
        int n = PopBest();
        if (n < 0) {
            end = nearest_;
            break;
        }
        if (nodes_[n].cell == targetCell_) {
            end = n;
            break;
        }
        int col = nodes_[n].cell % kWindow, row = nodes_[n].cell / kWindow;
        int x = originX_ + col, y = originY_ + row;
        for (int dir = 0; dir < 8; ++dir) {
            const Neighbour& step = kNeighbours[dir];
            int c = col + step.dx, r = row + step.dy;
            if (c < 0 || c >= kWindow || r < 0 || r >= kWindow) continue;
            int nx = x + step.dx, ny = y + step.dy;
            if (nx < 0 || ny < 0 || nx >= gridW || ny >= gridH) continue;
            int cell = r * kWindow + c;
            // No cell of the parent chain is entered again: the start by this test (its best
            // cost is never set), any other by the cost test, as its best cost lies below
            // every cost reached through it.
            if (cell == startCell_) continue;
            int cost = nodes_[n].cost + step.cost;
            if (cost >= best_[cell]) continue;
            // Last, as the strict test runs a fine search; the tests only ever refuse, so
            // their order does not change the result.
            if (!Enterable(mode, world, n, nx, ny, dir)) continue;
            best_[cell] = static_cast<int16_t>(cost);
            if (!Push(cell, cost, n, nx, ny)) {
                end = nearest_;
                break;
            }
        }
    }
    BuildPath(end);
}

bool GridPathSearch::Enterable(Mode mode, const WorldMap* world, int node, int x, int y, int dir) {
    bool target = x == targetX_ && y == targetY_;
    switch (mode) {
    case Mode::kFine:
        return target || g_GameMap->GetBlock(x, y) == 0;
    case Mode::kCoarsePlain:
        return target || world->CoarseBlocked(x, y) < kCoarseEnterable;
    case Mode::kCoarseStrict: {
        if (!world->searchFlag.load(std::memory_order_relaxed)) return false;
        // A step's result depends only on the two coarse cells: each is tested once.
        uint8_t& known = (*stepResults_)[static_cast<size_t>(nodes_[node].cell) * 8 + dir];
        if (known == 0)
            known = StrictStep(*world, x - kNeighbours[dir].dx, y - kNeighbours[dir].dy, x, y) ? 1 : 2;
        return known == 1;
    }
    }
    return false;
}

bool GridPathSearch::StrictStep(const WorldMap& world, int fromCX, int fromCY, int toCX, int toCY) {
    int x1, y1, x2, y2;
    if (!world.FreeCellIn(fromCX, fromCY, &x1, &y1) || !world.FreeCellIn(toCX, toCY, &x2, &y2)) return false;
    if (!stepSearch_) stepSearch_ = std::make_unique<GridPathSearch>();
    ++fineSearches_;
    char digits[101];
    stepSearch_->FindPath(x1, y1, x2, y2, digits, 100);
    int x = x1, y = y1;
    for (const char* d = digits; *d != 0; ++d) {
        int dx, dy;
        if (DirectionStepOf(*d, &dx, &dy)) {
            x += dx;
            y += dy;
        }
    }
    return x == x2 && y == y2;
}

void GridPathSearch::BuildPath(int end) {
    pathLength_ = 0;
    if (end < 0) return;
    int count = 0;
    for (int n = end; n >= 0; n = nodes_[n].parent) ++count;
    // Costs stay below the ceiling, so no chain is longer than the path buffer.
    count = std::min(count, static_cast<int>(path_.size()));
    int i = count;
    for (int n = end; n >= 0 && i > 0; n = nodes_[n].parent) {
        --i;
        path_[i] = {originX_ + nodes_[n].cell % kWindow, originY_ + nodes_[n].cell / kWindow};
    }
    pathLength_ = count;
}

void GridPathSearch::WriteDigits(char* out, int len, bool testBlocks) const {
    int written = 0;
    for (int i = 1; i < pathLength_; ++i) {
        if (written >= len || written >= kMaxDigits) break;
        if (testBlocks && g_GameMap->GetBlock(path_[i].x, path_[i].y) != 0) break;
        out[written++] = DirectionDigitOf(path_[i].x - path_[i - 1].x, path_[i].y - path_[i - 1].y);
    }
    out[written] = 0;
}
