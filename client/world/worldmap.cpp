/*
 * Plans the hero's far walks in two scales: a route of one-digit steps between coarse cells, and
 * walking digits worked out for one coarse step at a time. PlanWalk searches the coarse route,
 * RefineCoarsePath cuts it where walking fails, and StepPath turns the next route digit into
 * walking digits, moving restart along. Where the route breaks, a second coarse search runs on a
 * thread and leaves its digits under resultMutex_ for TakeWorkerResult. Each start or cancel
 * raises generation_, so a late result of an older search is dropped.
 */
#include "world/worldmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "model/herodata.h"
#include "ui/chatlog.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"

namespace {

void CopyDigits(char* out, int size, const char* digits) { std::snprintf(out, static_cast<size_t>(size), "%s", digits); }

// A missing map and cells off the grid count as blocked, so a replayed path cannot leave the grid.
bool Blocked(int x, int y) {
    const GameMap* map = g_GameMap;
    if (map == nullptr || x < 0 || y < 0 || x >= map->walkW || y >= map->walkH) return true;
    return map->GetBlock(x, y) != 0;
}

// Replays digits from a cell: false when a cell on the way is blocked.
bool Replay(int x, int y, const char* digits, int* endX, int* endY) {
    // The start cell itself is not tested, and empty digits succeed with the start as the end;
    // callers therefore check for an empty path first. The end is written on success alone.
    for (const char* d = digits; *d != 0; ++d) {
        int dx, dy;
        if (!DirectionStepOf(*d, &dx, &dy)) return false;
        x += dx;
        y += dy;
        if (Blocked(x, y)) return false;
    }
    *endX = x;
    *endY = y;
    return true;
}

}  // namespace

WorldMap::WorldMap(Role role) : registered_(role == Role::kHeroWalks) {
    if (registered_) RegisterWorldWorker(this);
}

// Joining comes before the members go, because a std::thread destroyed while joinable ends the
// program.
WorldMap::~WorldMap() {
    // The worker reads this object and the map: it ends before anything goes.
    CancelAndJoin();
    if (registered_) UnregisterWorldWorker(this);
}

void WorldMap::BuildCoarseGrid() {
    // A search on the old table ends first; without one the search flag stays as it is.
    if (worker_.joinable()) CancelAndJoin();
    coarse_.fill(0);
    if (g_GameMap == nullptr) return;
    // Coarse cells off the walking grid count nothing.
    const int w = std::min((g_GameMap->walkW + kCoarseCellW - 1) / kCoarseCellW, kCoarseSize);
    // Rounds up so that a partial cell at the edge gets its entry: 52 rows give (52 + 4) / 5 = 11
    // coarse rows, the last holding rows 50 and 51.
    const int h = std::min((g_GameMap->walkH + kCoarseCellH - 1) / kCoarseCellH, kCoarseSize);
    for (int cx = 0; cx < w; ++cx)
        for (int cy = 0; cy < h; ++cy) coarse_[static_cast<size_t>(cx) * kCoarseSize + cy] = CountBlocked(cx, cy);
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

// The orders start near the middle, so routes keep off the borders of coarse cells where they can.
// For coarse cell (2, 1) the first cell tried is (2 * 7 + 3, 1 * 5 + 2) = (17, 7), then (17, 6)
// and (17, 5).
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

// ---- the worker ----

void WorldMap::StartWorker(Cell from, Cell to) {
    if (worker_.joinable()) worker_.join();  // a finished worker; PlanWalk refused a busy one
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        // Raised under the lock together with the reset, so a result can match the new number only
        // if this search published it.
        generation = ++generation_;
        published_ = Published();
    }
    // Set before the thread exists: a quick worker could otherwise clear it first, and the late
    // store would leave the map busy for good.
    busy_.store(true, std::memory_order_release);
    worker_ = std::thread(&WorldMap::Worker, this, generation, from, to);
}

void WorldMap::Worker(uint64_t generation, Cell from, Cell to) {
    if (!workerSearch_) workerSearch_ = std::make_unique<GridPathSearch>();
    char digits[kRouteBytes] = {};
    // The search runs without the lock, so the main thread can cancel or poll meanwhile. It reads
    // this object's coarse table, which is why BuildCoarseGrid joins the worker before refilling
    // it.
    workerSearch_->FindCoarsePath(*this, from.x, from.y, to.x, to.y, digits, kRouteBytes - 1, true);
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        // A cancelled or superseded search publishes nothing.
        if (generation == generation_ && searchFlag.load(std::memory_order_acquire)) {
            published_.generation = generation;
            published_.ready = true;
            CopyDigits(published_.digits, kRouteBytes, digits);
            // Lowered after the result is in place and under the same lock: whoever sees the flag
            // down because of this search also finds the result waiting. An empty result is
            // published too.
            searchFlag.store(false, std::memory_order_release);
        }
    }
    workerRuns_.fetch_add(1, std::memory_order_acq_rel);
    busy_.store(false, std::memory_order_release);
}

// The lock is released before the join, since the worker needs the same mutex to finish; joining
// while holding it would deadlock.
void WorldMap::CancelAndJoin() {
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        ++generation_;
        published_ = Published();
        searchFlag.store(false, std::memory_order_release);
    }
    if (worker_.joinable()) worker_.join();
}

void WorldMap::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

void WorldMap::CancelSearch() {
    // Read before the flag is lowered below, or a search that is wanted but not running would go
    // unnoticed and its route would stay. The thread is not joined here, so WorkerBusy can remain
    // true for a while afterwards.
    const bool searching = searchFlag.load(std::memory_order_acquire) || WorkerBusy();
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        ++generation_;
        published_ = Published();
        searchFlag.store(false, std::memory_order_release);
    }
    if (searching) DropRoute();
}

// The destination and the route of maps are left alone, so a walk across several maps can go on
// after the change.
void WorldMap::StopForMapChange() {
    CancelAndJoin();
    route[0] = 0;
    sentCount = 0;
    pointCount = 0;
}

bool WorldMap::WorkerResultWaiting() {
    std::lock_guard<std::mutex> lock(resultMutex_);
    return published_.ready && published_.generation == generation_;
}

bool WorldMap::TakeWorkerResult(char* out, int len) {
    std::lock_guard<std::mutex> lock(resultMutex_);
    if (!published_.ready || published_.generation != generation_) return false;
    std::snprintf(out, static_cast<size_t>(len), "%s", published_.digits);
    // Clearing the slot hands each result out once; a second call returns false until another
    // search publishes.
    published_ = Published();
    return true;
}

// ---- walking ----

int WorldMap::HeroMap() const { return g_HeroData != nullptr ? g_HeroData->mapNumber : -1; }

// Compares coarse cells, not distances: with destX 50 the coarse column is 7, so columns 42 to 62
// (coarse 6 to 8) are near.
bool WorldMap::NearDestination(int x, int y) const {
    return HeroMap() == destMap && std::abs(x / kCoarseCellW - destX / kCoarseCellW) <= 1 &&
           std::abs(y / kCoarseCellH - destY / kCoarseCellH) <= 1;
}

WorldMap::WalkPlan WorldMap::PlanWalk(GridPathSearch& search, int x, int y, bool autoFight) {
    WalkPlan plan;
    // Unreachable: a blocked cell in a mostly blocked coarse cell, nobody standing there.
    const GameMap::CellEntry* there = g_GameMap->CellPersons(x, y);
    const bool occupied = there != nullptr && (there->main != nullptr || there->list != nullptr);
    // A coarse cell has 7 * 5 = 35 walking cells, so more than 32 blocked leaves two free at most.
    // A coarse cell cut by the grid's edge counts just its part on the grid and may never get that
    // high.
    if (Blocked(x, y) && CountBlocked(x / kCoarseCellW, y / kCoarseCellH) > 32 && !occupied) {
        searchFlag.store(false, std::memory_order_release);
        destX = destY = destMap = -1;
        plan.kind = WalkPlan::kUnreachable;
        return plan;
    }
    if (searchFlag.load(std::memory_order_acquire)) {
        route[0] = 0;
        plan.kind = WalkPlan::kSearching;
        return plan;
    }
    // After a cancel the flag is down while the thread may still run. Going on would make
    // StartWorker hold up the main thread in its join.
    if (WorkerBusy()) {
        plan.kind = WalkPlan::kWorkerBusy;
        return plan;
    }

    const Person& own = *OwnPerson;
    const int heroX = own.end_x, heroY = own.end_y;
    walkStart = {heroX, heroY};
    // Near means the same or an adjoining coarse cell on both axes: from (10, 10) to (20, 14) is
    // coarse (1, 2) to (2, 2), so no coarse route is made. The pending route is left as it was.
    if (std::abs(heroX / kCoarseCellW - x / kCoarseCellW) < 2 && std::abs(heroY / kCoarseCellH - y / kCoarseCellH) < 2) {
        plan.kind = WalkPlan::kNearCell;
        return plan;
    }
    route[0] = 0;
    searchFlag.store(false, std::memory_order_release);
    waitNotice = false;
    target = {x, y};

    char coarse[kRouteBytes] = {};
    search.FindCoarsePath(*this, heroX / kCoarseCellW, heroY / kCoarseCellH, x / kCoarseCellW, y / kCoarseCellH, coarse,
                          kRouteBytes - 1, false);
    RefineCoarsePath(search, heroX, heroY, x, y, coarse);
    CopyDigits(route, kRouteBytes, coarse);
    BuildPathPoints();
    // Empty when the search found nothing or when the first step broke. Refinement has no step to
    // test in the first case and leaves the flag down, so it is raised here with the hero's cell
    // as the start.
    if (coarse[0] == 0) {
        searchFlag.store(true, std::memory_order_release);
        restart = {heroX, heroY};
    }
    if (searchFlag.load(std::memory_order_acquire)) {
        waitNotice = true;
        // Here restart is still the cell where refinement stopped, and it is passed by value; it
        // is set back to the hero's cell below, where StepPath begins.
        StartWorker({restart.x / kCoarseCellW, restart.y / kCoarseCellH}, {x / kCoarseCellW, y / kCoarseCellH});
        restartFlag = false;
    }

    sentCount = 0;
    if (route[0] != 0) {
        restart = {heroX, heroY};
        StepPath(search, autoFight, plan.digits, kRouteBytes - 1);
        if (sentCount >= static_cast<int>(std::strlen(route))) route[0] = 0;
    }
    plan.kind = plan.digits[0] != 0 ? WalkPlan::kSteps : WalkPlan::kNoStep;
    return plan;
}

// Each coarse step passes if a fine search reaches a free cell of the next coarse cell and its
// replay ends exactly there. The next step is tested from that cell.
void WorldMap::RefineCoarsePath(GridPathSearch& search, int fromX, int fromY, int toX, int toY, char* coarse) {
    int curX = fromX, curY = fromY;
    int cx = fromX / kCoarseCellW, cy = fromY / kCoarseCellH;
    int freeX = 0, freeY = 0;
    const int n = static_cast<int>(strnlen(coarse, kRouteBytes));
    for (int i = 0; i < n; ++i) {
        int dx, dy;
        bool broke = !DirectionStepOf(coarse[i], &dx, &dy);
        if (!broke) {
            cx += dx;
            cy += dy;
            FreeCellIn(cx, cy, &freeX, &freeY);
            // The last step aims at the wanted cell itself instead of a free cell near the middle.
            // If that cell is blocked, the replay fails and the step counts as broken.
            if (i == n - 1) {
                freeX = toX;
                freeY = toY;
            } else if (Blocked(freeX, freeY)) {
                broke = true;
            }
        }
        if (!broke) {
            char fine[kRouteBytes] = {};
            search.FindPath(curX, curY, freeX, freeY, fine, kRouteBytes - 1);
            int endX = curX, endY = curY;
            broke = fine[0] == 0 || !Replay(curX, curY, fine, &endX, &endY) || endX != freeX || endY != freeY;
        }
        if (broke) {
            // With five digits and the third failing (i = 2), two digits stay and restart is the
            // cell the second one reached, from which the strict search continues.
            restart = {curX, curY};
            coarse[i] = 0;
            searchFlag.store(true, std::memory_order_release);
            return;
        }
        curX = freeX;
        curY = freeY;
    }
}

// Every failure clears the route and sets restartFlag, so the caller sees empty digits with the
// result 1. On success sentCount and restart move on together; the next call relies on both.
int WorldMap::StepPath(GridPathSearch& search, bool autoFight, char* out, int len) {
    out[0] = 0;
    const int n = static_cast<int>(strnlen(route, kRouteBytes));
    int dx = 0, dy = 0;
    if (sentCount < 0 || sentCount >= n || !DirectionStepOf(route[sentCount], &dx, &dy)) {
        route[0] = 0;
        restartFlag = true;
        return 1;
    }
    int goalX = 0, goalY = 0;
    // The goal is counted from where the last step really ended: from restart (17, 7), coarse (2,
    // 1), a step of one column right leads to coarse (3, 1) and tries (24, 7) first.
    FreeCellIn(restart.x / kCoarseCellW + dx, restart.y / kCoarseCellH + dy, &goalX, &goalY);
    if (Blocked(goalX, goalY)) {
        route[0] = 0;
        restartFlag = true;
        return 1;
    }
    // The last digit aims at the target only when no further digits can come from a search. The
    // waiting result is asked last because the worker publishes before it lowers the flag, so a
    // search that ends between these checks is still noticed.
    const bool last =
        sentCount == n - 1 && !searchFlag.load(std::memory_order_acquire) && !WorkerBusy() && !WorkerResultWaiting();
    if (last) goalX = target.x, goalY = target.y;
    search.FindPath(restart.x, restart.y, goalX, goalY, out, len);
    int endX = restart.x, endY = restart.y;
    if (out[0] == 0 || !Replay(restart.x, restart.y, out, &endX, &endY)) {
        out[0] = 0;
        route[0] = 0;
        restartFlag = true;
        return 1;
    }
    // A path may end short of its goal here, unlike in RefineCoarsePath. On the last step that
    // asks for a restart unless the hero ends near the destination, which counts as arrival.
    if ((endX != goalX || endY != goalY) && last && !NearDestination(endX, endY)) restartFlag = true;
    if (last && NearDestination(endX, endY)) {
        if (!autoFight && g_GameChatLog != nullptr) g_GameChatLog->AddMessage("\x1bY寻路完毕", 0);
        restartFlag = false;
        routeActive = false;
        routeCount = 0;
        gatewayEntry = -1;
        destX = destY = destMap = -1;
    }
    ++sentCount;
    // The replayed end, not the goal, is kept, so the next step starts where these digits lead.
    restart = {endX, endY};
    return 0;
}

// Counts from walkStart rather than restart, which moves with every step sent.
void WorldMap::BuildPathPoints() {
    int cx = walkStart.x / kCoarseCellW, cy = walkStart.y / kCoarseCellH;
    Cell p{0, 0};
    pointCount = 0;
    for (int i = 0; i < kRouteBytes && route[i] != 0; ++i) {
        int dx, dy;
        if (!DirectionStepOf(route[i], &dx, &dy)) break;
        cx += dx;
        cy += dy;
        // A coarse cell without a free cell leaves p unchanged and repeats the point before it, so
        // points[i] always belongs to route[i].
        FreeCellIn(cx, cy, &p.x, &p.y);
        points[static_cast<size_t>(i)] = p;
        pointCount = i + 1;
    }
}
