#pragma once
#include <array>
#include <cstdint>
#include <memory>

class WorldMap;

// A walking step as a direction digit: '1' right, '2' right and down, '3' down, '4' left
// and down, '5' left, '6' left and up, '7' up, '8' right and up (y grows upward).
// DirectionDigitOf gives 0 for a delta that is no single step; DirectionStepOf gives
// false (and 0, 0) for a character that is no step.
char DirectionDigitOf(int dx, int dy);
bool DirectionStepOf(char digit, int* dx, int* dy);

// Uniform-cost search on the walking grid of the current map (g_GameMap) inside a window
// of 101 x 101 cells around the start, and the same search over the coarse table of
// 7 x 5-cell blocks that the world map keeps. Costs are 2 a straight and 3 a diagonal step
// and stay below 127, so a result has at most 63 digits. Among open cells of equal cost
// the one reached last is expanded first; when the target is not reached the result leads
// to the reached cell nearest to it (Manhattan distance, the first reached on a tie).
//
// A search allocates nothing and keeps nothing that matters between searches. One object
// is used by one thread at a time.
class GridPathSearch {
public:
    static constexpr int kWindow = 101;        // cells of the window in each direction
    static constexpr int kHalfWindow = 50;     // the start's column and row away from the edges
    static constexpr int kMaxInserted = 1022;  // cells one search may put in its open list
    static constexpr int kCostLimit = 127;     // every cost stays below this
    static constexpr int kMaxDigits = 63;

    struct Cell {
        int32_t x, y;
    };

    GridPathSearch();
    ~GridPathSearch();
    GridPathSearch(const GridPathSearch&) = delete;
    GridPathSearch& operator=(const GridPathSearch&) = delete;

    // Window origin (0, 0); every search sets up the rest itself.
    void Reset();

    // The digits from walking cell (fromX, fromY) toward (toX, toY) into out, at most len
    // of them; out holds at least min(len, 63) + 1 bytes and always ends with a zero.
    // FindPath gives the empty string for a target off the walking grid; FindPathInWindow
    // is for callers that have tested the target already. The digits stop before a
    // blocked cell, so a blocked target ends one step short of it.
    void FindPath(int fromX, int fromY, int toX, int toY, char* out, int len);
    void FindPathInWindow(int fromX, int fromY, int toX, int toY, char* out, int len);

    // The digits of a route over coarse cells (one digit per coarse step) from coarse cell
    // (fromCX, fromCY) toward (toCX, toCY), on the coarse table of the world map. Cells
    // outside the coarse grid of the map, ceil(walkW / 7) x ceil(walkH / 5), are never
    // entered. Plain: a cell with at most 17 of its 35 walking cells blocked is enterable,
    // and so is the target. Strict: a step is enterable only when a fine search leads from
    // a free cell of the one coarse cell to a free cell of the other, and only while the
    // world map's search flag stays set (clearing it cancels the search). len bounds out
    // as in FindPath.
    void FindCoarsePath(const WorldMap& world, int fromCX, int fromCY, int toCX, int toCY, char* out, int len,
                        bool strict);

    // The cells of the last search's path, start first (walking cells, or coarse cells
    // after a coarse search); empty when the start was refused.
    int PathLength() const { return pathLength_; }
    Cell PathCell(int i) const { return path_[static_cast<size_t>(i)]; }
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }
    // Cells the last search put in its open list, the start included.
    int InsertedCount() const { return inserted_; }
    // Fine searches the last strict coarse search ran for its steps.
    int FineSearchCount() const { return fineSearches_; }

private:
    struct Node {
        int32_t cost;
        int32_t cell;    // window row * 101 + window column
        int16_t parent;  // node index, -1 for the start
        int16_t next;    // the next node of the same cost in the open list
    };
    // How a neighbour is tested: the walking grid or the coarse table.
    enum class Mode { kFine, kCoarsePlain, kCoarseStrict };

    void Search(Mode mode, const WorldMap* world, int fromX, int fromY, int toX, int toY, int gridW, int gridH);
    void Clear();
    bool Push(int cell, int cost, int parent, int x, int y);
    int PopBest();
    bool Enterable(Mode mode, const WorldMap* world, int node, int x, int y, int dir);
    bool StrictStep(const WorldMap& world, int fromX, int fromY, int toX, int toY);
    void BuildPath(int end);
    void WriteDigits(char* out, int len, bool testBlocks) const;

    std::array<Node, kMaxInserted> nodes_;
    int inserted_ = 0;
    std::array<int16_t, kCostLimit> openHead_;  // per cost, the newest open node first
    int openCost_ = 0;                          // no open node costs less
    std::array<int16_t, kWindow * kWindow> best_;
    int nearest_ = -1;  // the inserted node nearest the target
    int nearestDistance_ = 0;
    int32_t targetX_ = 0, targetY_ = 0;
    int32_t originX_ = 0, originY_ = 0;
    int startCell_ = 0;
    int targetCell_ = -1;
    std::array<Cell, kMaxDigits + 2> path_;
    int pathLength_ = 0;

    // Strict steps: the fine search they run and what each tested step gave (0 untested,
    // 1 enterable, 2 refused), by the expanding cell and the direction; made on first use.
    std::unique_ptr<GridPathSearch> stepSearch_;
    std::unique_ptr<std::array<uint8_t, kWindow * kWindow * 8>> stepResults_;
    int fineSearches_ = 0;
};
