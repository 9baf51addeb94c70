#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "world/personmessages.h"

class GridPathSearch;

// The world map object. It keeps the coarse walking table of the current map: for each
// coarse cell (cx, cy), the block of walking columns 7cx..7cx+6 and rows 5cy..5cy+4, the
// number of its blocked cells. The table covers 101 x 101 coarse cells, which holds the
// largest walking grid; it is rebuilt for every map loaded.
//
// It also plans the hero's far walks: a coarse route tested step by step with fine
// searches, a strict coarse search on a worker thread where the route breaks, and routes
// of maps between regions (navigation.cpp). The game screen makes the walks it plans
// (game/followpath.h). Everything but the worker runs on the main thread;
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

    // The game screen's world map walks the hero: it registers as a world worker, so a
    // map change stops its search. Table-only ones (tests, benchmarks) stay out of the list.
    enum class Role { kTableOnly, kHeroWalks };
    explicit WorldMap(Role role = Role::kTableOnly);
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

    // What PlanWalk decided; the game screen acts on it.
    struct WalkPlan {
        enum Kind {
            kUnreachable,  // a walled-in cell: the destination is dropped
            kSearching,    // a strict search is still wanted: the route was cleared
            kWorkerBusy,   // the last strict search is still ending
            kNearCell,     // the map-click walk toward the cell instead
            kNoStep,       // the route gave no step although a walk was wanted
            kSteps,        // the first step's digits to send
        } kind = kNoStep;
        char digits[kRouteBytes] = {};
    };
    // Plans the walk to walking cell (x, y) once the game screen let the hero walk (the own
    // person and the map are there): the coarse route, its refinement, the strict search
    // started where it broke and the first step. The search object is the caller's (main
    // thread); autoFight keeps the arrival line out of the chat log.
    WalkPlan PlanWalk(GridPathSearch& search, int x, int y, bool autoFight);
    // Tests the coarse route from (fromX, fromY) step by step with fine searches and cuts
    // it before the first step that breaks; then a strict search is wanted from there.
    void RefineCoarsePath(GridPathSearch& search, int fromX, int fromY, int toX, int toY, char* coarse);
    // The next step's walking digits into out (at most len): 0, or 1 when the route broke.
    int StepPath(GridPathSearch& search, bool autoFight, char* out, int len);
    // The route points: a free cell of each coarse cell the pending route leads through.
    void BuildPathPoints();
    // Ends a running search; the route of maps is dropped as well (a click elsewhere).
    void CancelSearch();
    // Takes the digits of a finished strict search of the current navigation.
    bool TakeWorkerResult(char* out, int len);
    // The map is about to change: the search ends and is joined, the pending route goes.
    void StopForMapChange() override;

    // ---- routes between maps (navigation.cpp) ----

    // Sets the destination, cell (x, y) of map mapId, and plans the route of maps toward
    // it: the cell of the hero's map to walk to, none when nothing is walked (-1 only
    // stores the cleared destination).
    [[nodiscard]] std::optional<Cell> NavigateTo(int mapId, int x, int y);
    // The exit map of the hero's region toward mapId's region and its exit cell; x = -1
    // when there is none. Sets the gateway entry map.
    void PickGateway(int* mapId, int* x, int* y);
    void LoadRegionRoute(int fromMap, int toMap);
    void FindExitToNextMap(int index, int* x, int* y);
    void FindExitBetween(int fromMap, int toMap, int* x, int* y);
    // The hero stands on a newly entered map: the exit cell an active route goes on
    // toward, none when it walks nothing. SettleEnteredMap follows once that walk is made.
    [[nodiscard]] std::optional<Cell> CarryRouteOn();
    // The route ends on the destination's map; true when the hero entered the destination's
    // region through its gateway and the navigation to destMap starts again.
    bool SettleEnteredMap();
    // Route state back to none (route, gateway entry, restart flag).
    void DropRoute();
    // A walk is under way toward a destination: a route, a search or a destination kept.
    bool Navigating() const;
    // The player walked elsewhere: search, route, points and destination all go, so that
    // nothing walks the hero back onto the old route.
    void CancelNavigation();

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

    const bool registered_;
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
