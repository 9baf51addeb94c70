#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "world/personmessages.h"

class GridPathSearch;

// What the world map's walking asks of the game screen: its search object and walks, the
// held mouse, the timed notice and the auto-fight switch. Implemented by the game screen.
class NavigationScreen {
public:
    virtual ~NavigationScreen() = default;
    // The game screen's path search (main thread only).
    virtual GridPathSearch& PathSearch() = 0;
    // Clears the approach fields and the pending walk and marks the clicked cell; false
    // when the hero may not walk now (dead, busy, a walk unanswered, a stall open).
    virtual bool PrepareWalk(int x, int y) = 0;
    // While a mouse button has been held 200 ms or more: a direction walk toward the
    // cell instead of a search; true when it took the walk.
    virtual bool HeldMouseWalk(int x, int y) = 0;
    // The map-click walk of at most two steps toward a near cell.
    virtual void WalkToTile(int x, int y) = 0;
    // A walk line of the digits from the hero's destination, or the digits put aside
    // when the throttle or the hero's busy time has not passed: 1 when put aside.
    virtual int SendWalkDigits(const char* digits, int x, int y, bool singleStep) = 0;
    // No step could be sent although a walk was wanted.
    virtual void NoteWalkWanted() = 0;
    virtual void ShowNotice(const char* text) = 0;
    virtual bool AutoFightRunning() = 0;
};

// The world map object. It keeps the coarse walking table of the current map: for each
// coarse cell (cx, cy), the block of walking columns 7cx..7cx+6 and rows 5cy..5cy+4, the
// number of its blocked cells. The table covers 101 x 101 coarse cells, which holds the
// largest walking grid; it is rebuilt for every map loaded.
//
// It also walks the hero far: a coarse route tested step by step with fine searches, a
// strict coarse search on a worker thread where the route breaks, and routes of maps
// between regions (navigation.cpp). Everything but the worker runs on the main thread;
// the worker publishes only its result with the generation it was started for, and the
// main thread applies every change of state.
class WorldMap final : public WorldWorker {
public:
    static constexpr int kCoarseSize = 101;
    static constexpr int kCoarseCellW = 7;
    static constexpr int kCoarseCellH = 5;
    static constexpr int kRouteBytes = 100;
    static constexpr int kRegionMaps = 12;
    static constexpr int kNoLink = 255;

    struct Cell {
        int32_t x, y;
    };
    // The maps of a region route file and their link weights (kNoLink: none).
    struct RegionTable {
        int32_t count = 0;
        int32_t ids[kRegionMaps] = {};
        int32_t weight[kRegionMaps][kRegionMaps] = {};
    };

    // Without a screen the world map keeps only its coarse table.
    explicit WorldMap(NavigationScreen* screen = nullptr);
    ~WorldMap() override;
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // Fills the table from the current map (g_GameMap); all zero without a map. A running
    // search ends first.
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

    // ---- walking far on the current map ----

    // Takes the hero to walking cell (x, y): 1 when the walk was handed on or put aside.
    int WalkTo(int x, int y, int singleStep);
    // Tests the coarse route from (fromX, fromY) step by step with fine searches and cuts
    // it before the first step that breaks; then a strict search is wanted from there.
    void RefineCoarsePath(int fromX, int fromY, int toX, int toY, char* coarse);
    // The next step's walking digits into out (at most len): 0, or 1 when the route broke.
    int StepPath(char* out, int len);
    // The route points: a free cell of each coarse cell the pending route leads through.
    void BuildPathPoints();
    // Ends a running search; the route of maps is dropped as well (a click elsewhere).
    void CancelSearch();
    // Takes the digits of a finished strict search of the current navigation.
    bool TakeWorkerResult(char* out, int len);
    // The map is about to change: the search ends and is joined, the pending route goes.
    void StopForMapChange() override;

    // ---- routes between maps (navigation.cpp) ----

    // Takes the hero to cell (x, y) of map mapId; -1 only stores the cleared destination.
    void NavigateTo(int mapId, int x, int y);
    // The exit map of the hero's region toward mapId's region and its exit cell; x = -1
    // when there is none. Sets the gateway entry map.
    void PickGateway(int* mapId, int* x, int* y);
    void LoadRegionRoute(int fromMap, int toMap);
    void FindExitToNextMap(int index, int* x, int* y);
    void FindExitBetween(int fromMap, int toMap, int* x, int* y);
    // The hero stands on a newly entered map: an active route goes on.
    void CarryRouteOn();
    // Route state back to none (route, gateway entry, restart flag).
    void DropRoute();

    // Navigation state, main thread only.
    Cell restart{0, 0};
    Cell target{0, 0};
    char route[kRouteBytes] = {};
    std::array<Cell, kRouteBytes> points{};
    int32_t pointCount = 0;
    int32_t sentCount = 0;
    bool waitNotice = false;
    bool restartFlag = false;
    Cell walkStart{0, 0};
    // Routes of maps.
    bool routeActive = false;
    int32_t routeCount = 0;
    Cell savedTarget{0, 0};
    int32_t routeList[kRouteBytes] = {};
    RegionTable region;
    int32_t destX = -1, destY = -1, destMap = -1;
    int32_t gatewayEntry = -1;

    // Set while a strict coarse search is wanted or runs; the main thread clears it to
    // cancel the search on the worker thread.
    std::atomic<bool> searchFlag{false};
    bool WorkerBusy() const { return busy_.load(std::memory_order_acquire); }
    // Searches the worker ran (tests and benchmarks).
    int WorkerRuns() const { return workerRuns_.load(std::memory_order_acquire); }
    // Waits until no worker runs (tests and benchmarks).
    void JoinWorker();

private:
    void StartWorker(Cell from, Cell to);
    void Worker(uint64_t generation, Cell from, Cell to);
    void CancelAndJoin();
    bool WorkerResultWaiting();
    int HeroMap() const;
    bool NearDestination(int x, int y) const;

    NavigationScreen* screen_;
    std::array<int32_t, kCoarseSize * kCoarseSize> coarse_{};

    // The worker: made by the main thread only while none is busy; its search object is
    // touched by the worker alone between start and join.
    std::thread worker_;
    std::atomic<bool> busy_{false};
    std::atomic<int> workerRuns_{0};
    std::unique_ptr<GridPathSearch> workerSearch_;
    std::mutex resultMutex_;
    uint64_t generation_ = 0;  // under resultMutex_
    struct Published {
        uint64_t generation = 0;
        bool ready = false;
        char digits[kRouteBytes] = {};
    } published_;               // under resultMutex_
};

// The world map of the game screen while it exists (the scene handler carries routes on).
WorldMap* ActiveWorldMap();

// Region route files and exit files; every read is bounded.
// "N ids weights": false for a count outside 1..12 or a missing number; weights of 0 or
// below become no link.
bool ParseRegionRoute(const char* text, size_t size, WorldMap::RegionTable* out);
// Shortest route of maps from fromMap to toMap over the table (both ends included):
// the count, 0 when there is none.
int ShortestRegionRoute(const WorldMap::RegionTable& table, int fromMap, int toMap, int32_t* out, int capacity);
// The first usable exit line toward toMap: its cell, false when there is none.
bool FindExitLine(const char* text, size_t size, int toMap, int* x, int* y);
// The gateway between the hero's map's region and the destination's: exit and entry map.
bool GatewayFor(int heroMap, int destMap, int* exitMap, int* entryMap);
