// The grid path search (fine and coarse, plain and strict) and the world map's coarse
// table, with a literal sorted-list form of the search that the fast one must match.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "pathmaze.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/worldmap.h"

namespace {

using Cell = GridPathSearch::Cell;

constexpr int kStepDX[8] = {0, 0, -1, 1, 1, 1, -1, -1};
constexpr int kStepDY[8] = {-1, 1, 0, 0, 1, -1, 1, -1};
constexpr int kStepCost[8] = {2, 2, 2, 2, 3, 3, 3, 3};

Cell Replay(Cell from, const std::string& digits) {
    for (char d : digits) {
        int dx, dy;
        if (DirectionStepOf(d, &dx, &dy)) {
            from.x += dx;
            from.y += dy;
        }
    }
    return from;
}

// The search in its first form: an open list kept sorted by linear insertion between a
// head and a tail entry, the parent chain walked for every neighbour, and the nearest
// cell found by scanning every entry. Slow; it is here to prove the fast search expands
// and answers in exactly the same order.
class ReferenceSearch {
public:
    std::vector<Cell> path;
    int inserted = 0;

    std::string Fine(int fromX, int fromY, int toX, int toY, int len) {
        path.clear();
        inserted = 0;
        const GameMap& map = *g_GameMap;
        if (toX < 0 || toY < 0 || toX >= map.walkW || toY >= map.walkH) return "";
        if (fromX < 0 || fromY < 0 || fromX >= map.walkW || fromY >= map.walkH) return "";
        Run(fromX, fromY, toX, toY, map.walkW, map.walkH,
            [&](Node*, int x, int y) { return map.GetBlock(x, y) == 0 || (x == toX && y == toY); });
        std::string out;
        for (size_t i = 1; i < path.size(); ++i) {
            if (static_cast<int>(out.size()) >= len || map.GetBlock(path[i].x, path[i].y) != 0) break;
            out += DirectionDigitOf(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        }
        return out;
    }

    std::string Coarse(const WorldMap& world, int fromX, int fromY, int toX, int toY, bool strict) {
        path.clear();
        inserted = 0;
        int w = std::min((g_GameMap->walkW + 6) / 7, 101), h = std::min((g_GameMap->walkH + 4) / 5, 101);
        if (toX < 0 || toY < 0 || toX >= w || toY >= h || fromX < 0 || fromY < 0 || fromX >= w || fromY >= h)
            return "";
        Run(fromX, fromY, toX, toY, w, h, [&](Node* n, int x, int y) {
            if (!strict) return world.CoarseBlocked(x, y) < 35 - world.CoarseBlocked(x, y) || (x == toX && y == toY);
            if (!world.searchFlag) return false;
            int cx = ox_ + n->cell % 101, cy = oy_ + n->cell / 101;
            int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
            if (!world.FreeCellIn(cx, cy, &x1, &y1) || !world.FreeCellIn(x, y, &x2, &y2)) return false;
            if (!step_) step_ = std::make_unique<ReferenceSearch>();
            Cell end = Replay({x1, y1}, step_->Fine(x1, y1, x2, y2, 100));
            return end.x == x2 && end.y == y2;
        });
        std::string out;
        for (size_t i = 1; i < path.size(); ++i)
            out += DirectionDigitOf(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        return out;
    }

private:
    struct Node {
        int cost;
        int cell;
        Node* parent;
    };
    struct Entry {
        Node* node;
        int cost;
        Entry* next;
    };

    template <typename Enterable>
    void Run(int fromX, int fromY, int toX, int toY, int gridW, int gridH, Enterable enterable) {
        ox_ = std::max(fromX - 50, 0);
        oy_ = std::max(fromY - 50, 0);
        nodeCount_ = 0;
        entryCount_ = 2;
        entries_[0] = {nullptr, -1, &entries_[1]};
        entries_[1] = {nullptr, 30000, nullptr};
        std::fill(std::begin(best_), std::end(best_), 127);
        auto push = [&](Node* node, int cost) {
            if (entryCount_ == 1024) return false;
            Entry* e = &entries_[entryCount_++];
            Entry* before = &entries_[0];
            while (before->next->cost < cost) before = before->next;
            *e = {node, cost, before->next};
            before->next = e;
            return true;
        };
        Node* start = &nodes_[nodeCount_++];
        *start = {0, (fromY - oy_) * 101 + (fromX - ox_), nullptr};
        push(start, 0);
        Node* end = nullptr;
        bool full = false;
        while (!full) {
            Entry* first = entries_[0].next;
            if (first->node == nullptr) break;
            entries_[0].next = first->next;
            Node* n = first->node;
            int col = n->cell % 101, row = n->cell / 101;
            if (ox_ + col == toX && oy_ + row == toY) {
                end = n;
                break;
            }
            for (int d = 0; d < 8 && !full; ++d) {
                int c = col + kStepDX[d], r = row + kStepDY[d];
                int x = ox_ + c, y = oy_ + r;
                if (c < 0 || c > 100 || r < 0 || r > 100 || x < 0 || y < 0 || x >= gridW || y >= gridH) continue;
                if (!enterable(n, x, y)) continue;
                int cell = r * 101 + c;
                bool onChain = false;
                for (Node* p = n; p != nullptr; p = p->parent) onChain = onChain || p->cell == cell;
                if (onChain) continue;
                int cost = n->cost + kStepCost[d];
                if (cost >= best_[cell]) continue;
                best_[cell] = static_cast<int16_t>(cost);
                Node* m = &nodes_[nodeCount_++];
                *m = {cost, cell, n};
                full = !push(m, cost);
            }
        }
        if (end == nullptr) {
            long bestDistance = 0;
            for (int i = 2; i < entryCount_; ++i) {
                Node* n = entries_[i].node;
                long dist = std::labs(static_cast<long>(ox_ + n->cell % 101) - toX) +
                            std::labs(static_cast<long>(oy_ + n->cell / 101) - toY);
                if (end == nullptr || dist < bestDistance) {
                    end = n;
                    bestDistance = dist;
                }
            }
        }
        inserted = entryCount_ - 2;
        for (Node* n = end; n != nullptr; n = n->parent) path.insert(path.begin(), {ox_ + n->cell % 101, oy_ + n->cell / 101});
    }

    Node nodes_[1024];
    int nodeCount_ = 0;
    Entry entries_[1024];
    int entryCount_ = 0;
    int16_t best_[101 * 101];
    int ox_ = 0, oy_ = 0;
    std::unique_ptr<ReferenceSearch> step_;
};

// A map of its own in g_GameMap for every test, all cells free.
class PathSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_GameMap;
        map_ = std::make_unique<GameMap>();
        g_GameMap = map_.get();
        UseGrid(200, 200);
    }
    void TearDown() override { g_GameMap = saved_; }

    void UseGrid(int w, int h) {
        map_->SetWalkGridSize(w, h);
        ASSERT_EQ(map_->walkW, w);
        ASSERT_EQ(map_->walkH, h);
        pathmaze::Fill(*map_, 0, 0, w, h, 0);
    }

    std::string Find(int fromX, int fromY, int toX, int toY, int len = 100) {
        char out[101];
        std::memset(out, 'x', sizeof out);
        search_.FindPath(fromX, fromY, toX, toY, out, len);
        return out;
    }
    std::string FindInWindow(int fromX, int fromY, int toX, int toY, int len = 100) {
        char out[101];
        std::memset(out, 'x', sizeof out);
        search_.FindPathInWindow(fromX, fromY, toX, toY, out, len);
        return out;
    }
    std::string Coarse(int fromX, int fromY, int toX, int toY, bool strict) {
        char out[101];
        std::memset(out, 'x', sizeof out);
        search_.FindCoarsePath(world_, fromX, fromY, toX, toY, out, 100, strict);
        return out;
    }
    // The last search's path against the reference's, cell by cell.
    void ExpectSamePath(const ReferenceSearch& ref) {
        ASSERT_EQ(search_.PathLength(), static_cast<int>(ref.path.size()));
        for (int i = 0; i < search_.PathLength(); ++i) {
            EXPECT_EQ(search_.PathCell(i).x, ref.path[static_cast<size_t>(i)].x) << i;
            EXPECT_EQ(search_.PathCell(i).y, ref.path[static_cast<size_t>(i)].y) << i;
        }
        EXPECT_EQ(search_.InsertedCount(), ref.inserted);
    }

    std::unique_ptr<GameMap> map_;
    GameMap* saved_ = nullptr;
    GridPathSearch search_;
    WorldMap world_;
};

TEST(DirectionDigits, StepsBothWays) {
    const char* digits = "12345678";
    const int steps[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
        int dx = 9, dy = 9;
        EXPECT_TRUE(DirectionStepOf(digits[i], &dx, &dy));
        EXPECT_EQ(dx, steps[i][0]);
        EXPECT_EQ(dy, steps[i][1]);
        EXPECT_EQ(DirectionDigitOf(steps[i][0], steps[i][1]), digits[i]);
    }
    int dx = 9, dy = 9;
    EXPECT_FALSE(DirectionStepOf('0', &dx, &dy));
    EXPECT_FALSE(DirectionStepOf('9', &dx, &dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(DirectionDigitOf(0, 0), 0);
    EXPECT_EQ(DirectionDigitOf(2, 0), 0);
}

// Start, target, walls and the digits they give. Costs are 2 straight and 3 diagonal; the
// neighbours go in the order down, up, left, right, then the diagonals; among equal costs
// the newest open cell is expanded first; the target is always enterable but the digits
// stop before a blocked cell.
TEST_F(PathSearchTest, DigitsPinned) {
    struct Wall {
        int x, y, w, h;
    };
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY, len;
        std::vector<Wall> walls, openings;  // blocked, then freed again
        std::string digits;
    } cases[] = {
        {"start is the target", 10, 10, 10, 10, 100, {}, {}, ""},
        {"straight", 10, 10, 13, 10, 100, {}, {}, "111"},
        {"diagonal", 10, 10, 7, 13, 100, {}, {}, "666"},
        {"tie: the straight step was expanded before the diagonal", 10, 10, 12, 11, 100, {}, {}, "18"},
        {"tie: the upper detour was expanded first", 10, 10, 12, 10, 100, {{11, 10, 1, 1}}, {}, "28"},
        {"around a wall", 10, 10, 14, 10, 100, {{12, 7, 1, 7}}, {}, "77882332"},
        {"blocked target next to the start", 10, 10, 11, 10, 100, {{11, 10, 1, 1}}, {}, ""},
        {"blocked target two cells away", 10, 10, 12, 10, 100, {{12, 10, 1, 1}}, {}, "1"},
        {"length cut", 10, 10, 20, 10, 4, {}, {}, "1111"},
        {"no length", 10, 10, 20, 10, 0, {}, {}, ""},
        {"map corner", 3, 3, 0, 0, 100, {}, {}, "444"},
        // A T-shaped room: (21, 20) and (20, 21) lie 4 from the target; (20, 21) was reached first.
        {"walled in: nearest cell, the first reached on a tie", 20, 20, 22, 23, 100, {{18, 19, 5, 4}},
         {{19, 20, 3, 1}, {20, 21, 1, 1}}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseGrid(200, 200);
        for (const Wall& w : c.walls) pathmaze::Fill(*map_, w.x, w.y, w.w, w.h, 2);
        for (const Wall& w : c.openings) pathmaze::Fill(*map_, w.x, w.y, w.w, w.h, 0);
        EXPECT_EQ(Find(c.fromX, c.fromY, c.toX, c.toY, c.len), c.digits);
        ReferenceSearch ref;
        EXPECT_EQ(ref.Fine(c.fromX, c.fromY, c.toX, c.toY, c.len), c.digits);
        ExpectSamePath(ref);
    }
}

TEST_F(PathSearchTest, WindowAtTheMapEdges) {
    UseGrid(300, 250);
    // Near the low corner the window is not centred on the start.
    EXPECT_EQ(Find(10, 10, 12, 12), "88");
    EXPECT_EQ(search_.OriginX(), 0);
    EXPECT_EQ(search_.OriginY(), 0);
    EXPECT_EQ(search_.PathCell(0).x, 10);
    EXPECT_EQ(search_.PathCell(0).y, 10);
    EXPECT_EQ(Find(120, 80, 121, 80), "1");
    EXPECT_EQ(search_.OriginX(), 70);
    EXPECT_EQ(search_.OriginY(), 30);

    // Targets off the walking grid give nothing through FindPath.
    EXPECT_EQ(Find(299, 100, 300, 100), "");
    EXPECT_EQ(Find(5, 0, 5, -1), "");
    EXPECT_EQ(Find(5, 249, 5, 250), "");
    // Called directly, the search ends at the edge nearest the target and never leaves the map.
    EXPECT_EQ(FindInWindow(295, 100, 310, 100), "1111");
    EXPECT_EQ(FindInWindow(5, 3, 5, -20), "333");
    for (int i = 0; i < search_.PathLength(); ++i) EXPECT_GE(search_.PathCell(i).y, 0);
    // A start off the grid makes no step.
    EXPECT_EQ(FindInWindow(-1, 5, 3, 5), "");
    EXPECT_EQ(FindInWindow(300, 5, 296, 5), "");
    // Without a map there is nothing to search.
    g_GameMap = nullptr;
    EXPECT_EQ(Find(10, 10, 12, 10), "");
}

// A corridor one cell wide: the search reaches costs up to 126, 63 straight steps, and no
// farther; a target beyond ends the path at the last cell reached.
TEST_F(PathSearchTest, CostCeiling) {
    pathmaze::Fill(*map_, 0, 0, 200, 200, 2);
    pathmaze::Fill(*map_, 0, 40, 120, 1, 0);
    std::string sixtyThree(63, '1');
    EXPECT_EQ(Find(10, 40, 73, 40), sixtyThree);
    EXPECT_EQ(Find(10, 40, 74, 40), sixtyThree);
    EXPECT_EQ(search_.PathCell(search_.PathLength() - 1).x, 73);
    EXPECT_EQ(Find(10, 40, 100, 40), sixtyThree);
    // Diagonal steps: 42 of them cost 126.
    UseGrid(200, 200);
    pathmaze::Fill(*map_, 0, 0, 200, 200, 2);
    for (int i = 0; i <= 60; ++i) map_->SetBlock(20 + i, 20 + i, 0);
    EXPECT_EQ(Find(20, 20, 62, 62), std::string(42, '8'));
    EXPECT_EQ(Find(20, 20, 63, 63), std::string(42, '8'));
    // The length asked for is the other limit.
    EXPECT_EQ(Find(20, 20, 63, 63, 5), "88888");
}

// On open ground the open list fills before the cost ceiling: the path leads to the
// nearest cell it put in the list, toward a target outside the window.
TEST_F(PathSearchTest, OpenGroundFallback) {
    UseGrid(300, 300);
    std::string far = Find(100, 100, 160, 100);
    EXPECT_EQ(search_.InsertedCount(), GridPathSearch::kMaxInserted);
    EXPECT_EQ(far, "1111111111111111111");
    ReferenceSearch ref;
    EXPECT_EQ(ref.Fine(100, 100, 160, 100, 100), far);
    ExpectSamePath(ref);
    std::string diag = Find(100, 100, 40, 150);
    EXPECT_EQ(diag, "7666666666666");
    EXPECT_EQ(ref.Fine(100, 100, 40, 150, 100), diag);
    ExpectSamePath(ref);
}

// The fast search against the literal sorted-list search on random maps: the same digits,
// the same path and the same number of cells put in the open list.
TEST_F(PathSearchTest, SameOrderAsSortedListOnRandomMaps) {
    std::mt19937 rng(20240611);
    ReferenceSearch ref;
    int reached = 0, fallbacks = 0;
    for (int m = 0; m < 60; ++m) {
        int w = 50 + static_cast<int>(rng() % 251), h = 50 + static_cast<int>(rng() % 251);
        UseGrid(w, h);
        if (m % 4 == 3)
            pathmaze::Carve(*map_, 0, 0, w, h, 1 + static_cast<int>(rng() % 2), 1, 1, 1, rng());
        else
            pathmaze::Scatter(*map_, 0, 0, w, h, static_cast<int>(rng() % 50), rng());
        for (int s = 0; s < 8; ++s) {
            int fx = static_cast<int>(rng() % static_cast<uint32_t>(w)), fy = static_cast<int>(rng() % static_cast<uint32_t>(h));
            int tx = fx + static_cast<int>(rng() % 141) - 70, ty = fy + static_cast<int>(rng() % 141) - 70;
            if (s == 0) tx = fx + 1 - static_cast<int>(rng() % 3), ty = fy + 1 - static_cast<int>(rng() % 3);
            int len = s == 1 ? static_cast<int>(rng() % 10) : 100;
            std::string got = Find(fx, fy, tx, ty, len);
            std::string want = ref.Fine(fx, fy, tx, ty, len);
            ASSERT_EQ(got, want) << "map " << m << " from " << fx << "," << fy << " to " << tx << "," << ty;
            ExpectSamePath(ref);
            if (search_.PathLength() > 0) {
                Cell end = search_.PathCell(search_.PathLength() - 1);
                (end.x == tx && end.y == ty ? reached : fallbacks)++;
            }
        }
    }
    // Both endings were exercised.
    EXPECT_GT(reached, 50);
    EXPECT_GT(fallbacks, 50);
}

TEST_F(PathSearchTest, CountBlockedAndCoarseGrid) {
    UseGrid(100, 52);  // coarse grid 15 x 11; the last column holds 2 walking columns, the last row 2 rows
    pathmaze::Fill(*map_, 7, 5, 7, 5, 2);
    EXPECT_EQ(world_.CountBlocked(1, 1), 35);
    map_->SetBlock(8, 6, 1);  // the second plane's value blocks too
    EXPECT_EQ(world_.CountBlocked(1, 1), 35);
    pathmaze::Fill(*map_, 98, 0, 2, 52, 2);
    EXPECT_EQ(world_.CountBlocked(14, 0), 10);  // only the cells on the grid count
    EXPECT_EQ(world_.CountBlocked(14, 10), 4);
    EXPECT_EQ(world_.CountBlocked(15, 0), 0);
    EXPECT_EQ(world_.CountBlocked(-1, 0), 0);
    world_.BuildCoarseGrid();
    for (int cx = 0; cx < WorldMap::kCoarseSize; ++cx)
        for (int cy = 0; cy < WorldMap::kCoarseSize; ++cy)
            ASSERT_EQ(world_.CoarseBlocked(cx, cy), world_.CountBlocked(cx, cy)) << cx << "," << cy;
    EXPECT_EQ(world_.CoarseBlocked(1, 1), 35);
    EXPECT_EQ(world_.CoarseBlocked(14, 3), 10);
    EXPECT_EQ(world_.CoarseBlocked(20, 20), 0);
    // Without a map the table empties.
    g_GameMap = nullptr;
    world_.BuildCoarseGrid();
    EXPECT_EQ(world_.CoarseBlocked(1, 1), 0);
}

TEST_F(PathSearchTest, FreeCellInScansFromTheMiddle) {
    UseGrid(100, 52);
    int x = -7, y = -7;
    ASSERT_TRUE(world_.FreeCellIn(2, 3, &x, &y));
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 17);
    struct Step {
        int blockX, blockY;  // blocked next, inside coarse cell (2, 3)
        int nextX, nextY;    // then the cell found
    } order[] = {{3, 2, 3, 1}, {3, 1, 3, 0}, {3, 0, 3, 3}, {3, 3, 3, 4}, {3, 4, 2, 2}, {2, 2, 2, 1}};
    for (const Step& s : order) {
        map_->SetBlock(14 + s.blockX, 15 + s.blockY, 2);
        ASSERT_TRUE(world_.FreeCellIn(2, 3, &x, &y));
        EXPECT_EQ(x - 14, s.nextX);
        EXPECT_EQ(y - 15, s.nextY);
    }
    // Columns 3, 2, 1, 0 blocked: column 4 is next.
    pathmaze::Fill(*map_, 14, 15, 4, 5, 2);
    ASSERT_TRUE(world_.FreeCellIn(2, 3, &x, &y));
    EXPECT_EQ(x, 18);
    EXPECT_EQ(y, 17);
    // A fully blocked cell leaves the out-values alone.
    pathmaze::Fill(*map_, 14, 15, 7, 5, 2);
    x = y = -7;
    EXPECT_FALSE(world_.FreeCellIn(2, 3, &x, &y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    // At the map's edge only cells on the grid are offered: coarse column 14 holds the
    // walking columns 98 and 99, coarse row 10 the rows 50 and 51.
    ASSERT_TRUE(world_.FreeCellIn(14, 10, &x, &y));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 51);
    pathmaze::Fill(*map_, 98, 50, 2, 2, 2);
    EXPECT_FALSE(world_.FreeCellIn(14, 10, &x, &y));
    EXPECT_FALSE(world_.FreeCellIn(15, 0, &x, &y));
}

// A coarse cell with 17 of its 35 walking cells blocked is enterable, one with 18 is not,
// unless it is the target. The blocked cells form a wall three columns thick across the
// whole map, so no fine step passes it and the strict search stops in front of it.
TEST_F(PathSearchTest, CoarseBlockedCellRule) {
    UseGrid(140, 100);  // coarse 20 x 20
    auto band = [&](int blocked) {
        pathmaze::Fill(*map_, 0, 0, 140, 100, 0);
        for (int cy = 0; cy < 20; ++cy)
            for (int i = 0; i < blocked; ++i) map_->SetBlock(35 + i / 5, cy * 5 + i % 5, 2);
        world_.BuildCoarseGrid();
    };
    band(17);
    EXPECT_EQ(world_.CoarseBlocked(5, 7), 17);
    EXPECT_EQ(Coarse(2, 10, 8, 10, false), "111111");
    band(18);
    EXPECT_EQ(world_.CoarseBlocked(5, 7), 18);
    EXPECT_EQ(Coarse(2, 10, 8, 10, false), "11");  // the nearest cell in front of the band
    EXPECT_EQ(Coarse(2, 10, 5, 10, false), "111");  // the target itself may be entered
    ReferenceSearch ref;
    EXPECT_EQ(ref.Coarse(world_, 2, 10, 5, 10, false), "111");
    ExpectSamePath(ref);

    band(17);
    world_.searchFlag = true;
    EXPECT_EQ(Coarse(2, 10, 8, 10, true), "11");
    EXPECT_GT(search_.FineSearchCount(), 0);
    EXPECT_EQ(Coarse(2, 10, 5, 10, true), "11");  // no target exemption
    EXPECT_EQ(ref.Coarse(world_, 2, 10, 5, 10, true), "11");
    ExpectSamePath(ref);
    // The strict form refuses every step while the search flag is clear.
    world_.searchFlag = false;
    EXPECT_EQ(Coarse(2, 10, 3, 10, true), "");
    EXPECT_EQ(search_.InsertedCount(), 1);
}

// The coarse grid of a 100 x 55 walking grid is 15 x 11 cells (the last column holds two
// walking columns): a target beyond it is refused, and a route never passes the map's
// edge, even where free coarse cells past the edge would lead around a wall.
TEST_F(PathSearchTest, CoarseRouteStaysOnTheMap) {
    UseGrid(100, 55);
    world_.BuildCoarseGrid();
    EXPECT_EQ(Coarse(1, 1, 15, 1, false), "");
    EXPECT_EQ(search_.PathLength(), 0);
    EXPECT_EQ(Coarse(1, 1, 1, 11, false), "");
    EXPECT_EQ(Coarse(1, 1, -1, 1, false), "");
    EXPECT_EQ(Coarse(15, 1, 1, 1, false), "");
    EXPECT_EQ(Coarse(1, 1, 14, 10, false), "1111888888888");
    // A wall over every coarse row of column 7.
    pathmaze::Fill(*map_, 49, 0, 7, 55, 2);
    world_.BuildCoarseGrid();
    std::string route = Coarse(1, 5, 12, 5, false);
    EXPECT_EQ(route, "11111");
    for (int i = 0; i < search_.PathLength(); ++i) {
        EXPECT_LT(search_.PathCell(i).x, 15);
        EXPECT_LT(search_.PathCell(i).y, 11);
    }
    ReferenceSearch ref;
    EXPECT_EQ(ref.Coarse(world_, 1, 5, 12, 5, false), route);
    ExpectSamePath(ref);
}

// Walks a coarse route the way navigation does: from the start cell to a free cell of each
// coarse cell in turn with fine searches. Returns the number of steps that held.
int WalkCoarseRoute(const WorldMap& world, Cell start, Cell coarseStart, const std::string& route) {
    GridPathSearch fine;
    Cell at = start, coarse = coarseStart;
    int held = 0;
    for (char d : route) {
        int dx, dy;
        DirectionStepOf(d, &dx, &dy);
        coarse.x += dx;
        coarse.y += dy;
        Cell next{0, 0};
        if (!world.FreeCellIn(coarse.x, coarse.y, &next.x, &next.y)) break;
        char digits[101];
        fine.FindPath(at.x, at.y, next.x, next.y, digits, 100);
        Cell end = Replay(at, digits);
        if (end.x != next.x || end.y != next.y) break;
        at = next;
        ++held;
    }
    return held;
}

// A wall one walking cell thick blocks 5 cells of each coarse cell it crosses: the plain
// route goes straight through it; the strict one bends toward the gap at the wall's top
// end until a fine search gets round.
TEST_F(PathSearchTest, StrictRouteGoesRoundAThinWall) {
    UseGrid(140, 100);
    pathmaze::Fill(*map_, 52, 0, 1, 80, 2);
    world_.BuildCoarseGrid();
    std::string plain = Coarse(2, 10, 12, 10, false);
    EXPECT_EQ(plain, "1111111111");
    Cell start{17, 52};
    EXPECT_LT(WalkCoarseRoute(world_, start, {2, 10}, plain), 10);

    world_.searchFlag = true;
    std::string strict = Coarse(2, 10, 12, 10, true);
    EXPECT_EQ(strict, "1888812222");
    Cell end = search_.PathCell(search_.PathLength() - 1);
    EXPECT_EQ(end.x, 12);
    EXPECT_EQ(end.y, 10);
    EXPECT_EQ(WalkCoarseRoute(world_, start, {2, 10}, strict), static_cast<int>(strict.size()));
    ReferenceSearch ref;
    EXPECT_EQ(ref.Coarse(world_, 2, 10, 12, 10, true), strict);
    ExpectSamePath(ref);
}

// A maze whose rooms and walls are one coarse cell each, so that a plain route follows its
// corridors. A gate (five cells across a corridor) stays enterable for the plain test but
// no one walks through it: the strict search stops at it, with a route that can be walked.
TEST_F(PathSearchTest, CoarseSearchesOnAMaze) {
    UseGrid(84, 60);  // coarse 12 x 12: rooms at the odd coarse cells 1..9
    pathmaze::Maze maze = pathmaze::Carve(*map_, 0, 0, 84, 60, 7, 5, 7, 5, 5);
    ASSERT_EQ(maze.cols, 5);
    ASSERT_EQ(maze.rows, 5);
    world_.BuildCoarseGrid();
    ReferenceSearch ref;
    std::string plain = Coarse(1, 1, 9, 9, false);
    EXPECT_EQ(plain, ref.Coarse(world_, 1, 1, 9, 9, false));
    ExpectSamePath(ref);
    ASSERT_EQ(search_.PathCell(search_.PathLength() - 1).x, 9);
    ASSERT_EQ(search_.PathCell(search_.PathLength() - 1).y, 9);
    for (int i = 0; i < search_.PathLength(); ++i)
        EXPECT_EQ(world_.CoarseBlocked(search_.PathCell(i).x, search_.PathCell(i).y), 0) << i;
    EXPECT_EQ(plain, "788822877887");
    // The gate goes across the first corridor between two rooms from halfway along the route:
    // the corridors are the coarse cells with one even coordinate.
    Cell gate{-1, -1};
    for (int i = search_.PathLength() / 2; i + 1 < search_.PathLength() && gate.x < 0; ++i) {
        Cell c = search_.PathCell(i);
        if ((c.x + c.y) % 2 == 1) gate = c;
    }
    ASSERT_GE(gate.x, 0);
    Cell start{10, 7};
    EXPECT_EQ(WalkCoarseRoute(world_, start, {1, 1}, plain), static_cast<int>(plain.size()));

    world_.searchFlag = true;
    std::string strict = Coarse(1, 1, 9, 9, true);
    EXPECT_EQ(strict, plain);  // on open corridors both forms agree
    EXPECT_GT(search_.FineSearchCount(), 0);
    EXPECT_EQ(strict, ref.Coarse(world_, 1, 1, 9, 9, true));
    ExpectSamePath(ref);

    if (gate.x % 2 == 0)
        pathmaze::Fill(*map_, gate.x * 7 + 3, gate.y * 5, 1, 5, 2);
    else
        pathmaze::Fill(*map_, gate.x * 7, gate.y * 5 + 2, 7, 1, 2);
    world_.BuildCoarseGrid();
    EXPECT_LE(world_.CoarseBlocked(gate.x, gate.y), 7);
    EXPECT_EQ(Coarse(1, 1, 9, 9, false), plain);
    EXPECT_LT(WalkCoarseRoute(world_, start, {1, 1}, plain), static_cast<int>(plain.size()));
    std::string stopped = Coarse(1, 1, 9, 9, true);
    EXPECT_EQ(stopped, "78881");  // the room nearest the target on this side of the gate
    EXPECT_EQ(stopped, ref.Coarse(world_, 1, 1, 9, 9, true));
    ExpectSamePath(ref);
    Cell end = search_.PathCell(search_.PathLength() - 1);
    EXPECT_FALSE(end.x == 9 && end.y == 9);
    EXPECT_EQ(WalkCoarseRoute(world_, start, {1, 1}, stopped), static_cast<int>(stopped.size()));
}

// Random coarse tables and blocks: the fast coarse searches against the literal ones.
TEST_F(PathSearchTest, CoarseSameOrderAsSortedList) {
    std::mt19937 rng(77);
    ReferenceSearch ref;
    for (int m = 0; m < 30; ++m) {
        bool strict = m % 3 == 2;
        int w = strict ? 50 + static_cast<int>(rng() % 41) : 50 + static_cast<int>(rng() % 651);
        int h = strict ? 50 + static_cast<int>(rng() % 21) : 50 + static_cast<int>(rng() % 451);
        UseGrid(w, h);
        // Blocks in clumps, so that coarse counts spread around the limit of 17.
        for (int cx = 0; cx * 7 < w; ++cx)
            for (int cy = 0; cy * 5 < h; ++cy)
                pathmaze::Scatter(*map_, cx * 7, cy * 5, 7, 5, static_cast<int>(rng() % 100), rng());
        world_.BuildCoarseGrid();
        world_.searchFlag = true;
        int cw = (w + 6) / 7, ch = (h + 4) / 5;
        for (int s = 0; s < (strict ? 2 : 10); ++s) {
            int fx = static_cast<int>(rng() % static_cast<uint32_t>(cw)), fy = static_cast<int>(rng() % static_cast<uint32_t>(ch));
            int tx = static_cast<int>(rng() % static_cast<uint32_t>(cw + 2)) - 1;
            int ty = static_cast<int>(rng() % static_cast<uint32_t>(ch + 2)) - 1;
            std::string got = Coarse(fx, fy, tx, ty, strict);
            ASSERT_EQ(got, ref.Coarse(world_, fx, fy, tx, ty, strict))
                << "map " << m << " from " << fx << "," << fy << " to " << tx << "," << ty;
            ExpectSamePath(ref);
            for (int i = 0; i < search_.PathLength(); ++i) {
                ASSERT_LT(search_.PathCell(i).x, cw);
                ASSERT_LT(search_.PathCell(i).y, ch);
            }
        }
    }
}

}  // namespace
