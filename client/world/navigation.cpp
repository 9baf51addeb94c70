// Routes between maps: the gateway table by region, the shortest route of maps inside a
// region from its route file, and the exit cells of the maps' ".jmp" members.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/wfile.h"
#include "model/herodata.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

// Reads the next decimal integer; false at the end or on anything else.
bool NextInt(const char*& p, const char* end, int* value) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    if (p == end) return false;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // A sign without a digit fails, with p already past the sign.
    if (p == end || *p < '0' || *p > '9') return false;
    long long v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Once the value has reached 1000000000, further digits are consumed but not added, so v
        // cannot overflow.
        if (v < 1000000000) v = v * 10 + (*p - '0');
        ++p;
    }
    *value = static_cast<int>(negative ? -v : v);
    return true;
}

int IndexOf(const WorldMap::RegionTable& t, int map) {
    for (int i = 0; i < t.count && i < WorldMap::kRegionMaps; ++i)
        if (t.ids[i] == map) return i;
    return -1;
}

// A file that does not open gives an empty result, which ParseRegionRoute then refuses.
std::vector<char> ReadLooseFile(const char* path) {
    std::vector<char> data;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return data;
    char buffer[4096];
    size_t n;
    // A route file is a few hundred bytes; anything past 64 KB is not one.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && data.size() < 65536) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

// The ".jmp" member of a map's pack, read whole (the pack registered for the time of it).
std::vector<char> ReadExitMember(int map) {
    // Map 105 is read from "map/0105/0105.jmp" in "map/0105.dat".
    char pack[32], member[40];
    std::snprintf(pack, sizeof pack, "map/%04d.dat", map);
    std::snprintf(member, sizeof member, "map/%04d/%04d.jmp", map, map);
    // The member is looked for even when the pack does not open, and the pack is closed only if
    // this call opened it.
    const bool open = WFile::OpenDataFile(pack) == 0;
    std::vector<char> data;
    WFile file;
    if (file.Load(member) == 0) data.assign(file.Data().begin(), file.Data().end());
    if (open) WFile::CloseDataFile(pack);
    return data;
}

int HeroMapNumber() { return g_HeroData != nullptr ? g_HeroData->mapNumber : -1; }

}  // namespace

// The text holds the map count, that many map numbers, then a square of weights with one row per
// starting map. "2 101 102 0 5 5 0" links 101 and 102 both ways at weight 5. The table is built in
// t, so out is untouched on failure.
bool ParseRegionRoute(const char* text, size_t size, WorldMap::RegionTable* out) {
    const char* p = text;
    const char* end = text + size;
    WorldMap::RegionTable t;
    // The count is checked before it serves as a bound for the fixed arrays.
    if (!NextInt(p, end, &t.count) || t.count < 1 || t.count > WorldMap::kRegionMaps) return false;
    for (int i = 0; i < t.count; ++i)
        if (!NextInt(p, end, &t.ids[i])) return false;
    for (int i = 0; i < t.count; ++i) {
        for (int j = 0; j < t.count; ++j) {
            int w;
            if (!NextInt(p, end, &w)) return false;
            // Zero, negative and too large weights all become kNoLink, so the search has one value
            // to test. A diagonal written as 0 becomes kNoLink too.
            t.weight[i][j] = w <= 0 || w >= WorldMap::kNoLink ? WorldMap::kNoLink : w;
        }
    }
    *out = t;
    return true;
}

// Dijkstra's search over the region's maps; returns the number of maps written to out, both ends
// included, or 0 without a route. With 101 to 102 at 3, 102 to 103 at 4 and 101 to 103 at 9, the
// way through 102 costs 7 and the result is 101, 102, 103. The same map at both ends gives one
// entry.
int ShortestRegionRoute(const WorldMap::RegionTable& t, int fromMap, int toMap, int32_t* out, int capacity) {
    const int n = t.count;
    const int s = IndexOf(t, fromMap), target = IndexOf(t, toMap);
    if (s < 0 || target < 0 || capacity < 2) return 0;
    int distance[WorldMap::kRegionMaps];
    bool done[WorldMap::kRegionMaps] = {};
    std::vector<int> via[WorldMap::kRegionMaps];
    // Direct links are the starting distances, so their via lists stay empty.
    for (int j = 0; j < n; ++j) distance[j] = t.weight[s][j];
    done[s] = true;
    for (int round = 1; round < n; ++round) {
        int u = -1;
        for (int j = 0; j < n; ++j)
            if (!done[j] && distance[j] < WorldMap::kNoLink && (u < 0 || distance[j] < distance[u])) u = j;
        // The maps left over cannot be reached.
        if (u < 0) break;
        done[u] = true;
        for (int j = 0; j < n; ++j) {
            if (done[j] || t.weight[u][j] >= WorldMap::kNoLink) continue;
            if (t.weight[u][j] + distance[u] < distance[j]) {
                distance[j] = t.weight[u][j] + distance[u];
                // u is settled, so its list is final: the way to j is the way to u, then u itself.
                // The ends are not in via.
                via[j] = via[u];
                via[j].push_back(u);
            }
        }
    }
    // The start is excepted because its own distance is the diagonal weight, usually kNoLink.
    if (target != s && distance[target] >= WorldMap::kNoLink) return 0;
    int count = 0;
    out[count++] = fromMap;
    if (target != s) {
        for (int u : via[target])
            if (count < capacity - 1) out[count++] = t.ids[u];
        out[count++] = toMap;
    }
    return count;
}

// Lines end at CR, LF or byte 0xFF; the empty line between CR and LF fails the scan and is passed
// over. The first matching line wins, and x and y are untouched without one.
bool FindExitLine(const char* text, size_t size, int toMap, int* x, int* y) {
    size_t i = 0;
    while (i < size) {
        char line[1001];
        size_t n = 0;
        while (i < size && text[i] != '\r' && text[i] != '\n' && static_cast<unsigned char>(text[i]) != 0xFF) {
            // Bytes past 1000 are dropped but still consumed, so the rest of a long line is not
            // taken for a new one.
            if (n < sizeof line - 1) line[n++] = text[i];
            ++i;
        }
        ++i;
        line[n] = 0;
        char kind[1001], word[1001], letter;
        int unused1, unused2, unused3, exitX, exitY, map, unused4;
        // "J 1 a 2,3,40,50 b 102 7" gives exit cell (40, 50) for map 102. All ten fields must be
        // present.
        const int read = std::sscanf(line, "%1000s %d %1000s %d,%d,%d,%d %c %3d %d", kind, &unused1, word, &unused2,
                                     &unused3, &exitX, &exitY, &letter, &map, &unused4);
        if (read != 10 || (kind[0] != 'J' && kind[0] != '>') || map != toMap) continue;
        *x = exitX;
        *y = exitY;
        return true;
    }
    return false;
}

// The hundreds of a map number are its region. The result is the map to leave the hero's region by
// and the map entered from it, which may belong to a region on the way: from 105 to 703 it is 109
// and 401, and the next leg starts in region 4.
bool GatewayFor(int heroMap, int destMap, int* exitMap, int* entryMap) {
    const int h = heroMap / 100, t = destMap / 100;
    int exit = -1, entry = -1;
    switch (h) {
    case 1:
        switch (t) {
        case 2: exit = 101, entry = 201; break;
        case 4: exit = 109, entry = 401; break;
        case 5: exit = 109, entry = 501; break;
        case 6: exit = 101, entry = 601; break;
        case 7: exit = 109, entry = 401; break;
        case 8: exit = 108, entry = 801; break;
        case 9: exit = 109, entry = 902; break;
        default: break;
        }
        break;
    case 2:
        if (t == 1 || t == 6) exit = 201, entry = 101;
        else if (t == 4 || t == 5 || t == 7 || t == 8 || t == 9) exit = 204, entry = 105;
        break;
    case 4:
        // Towards region 7 the exact map decides the pair; a number other than 701 to 704 has no
        // gateway.
        if (t == 1 || t == 2 || t == 5 || t == 6 || t == 8 || t == 9) exit = 401, entry = 109;
        else if (t == 7 && (destMap == 701 || destMap == 702)) exit = 402, entry = 702;
        else if (t == 7 && destMap == 703) exit = 402, entry = 703;
        else if (t == 7 && destMap == 704) exit = heroMap == 404 ? 404 : 402, entry = 704;
        break;
    case 5: exit = 501, entry = 109; break;
    case 6: exit = 601, entry = 101; break;
    case 7: exit = heroMap == 701 || heroMap == 702 ? 702 : heroMap, entry = 402; break;
    case 8: exit = 801, entry = 108; break;
    case 9: exit = 902, entry = 109; break;
    default: break;
    }
    if (exit < 0) return false;
    *exitMap = exit;
    *entryMap = entry;
    return true;
}

// Leaves destMap, destX and destY alone, so the destination outlives the dropped route.
void WorldMap::DropRoute() {
    restartFlag = false;
    routeActive = false;
    routeCount = 0;
    gatewayEntry = -1;
}

// Only the first entry of route is looked at, so a finished route must have it zeroed.
bool WorldMap::Navigating() const {
    return route[0] != 0 || destMap != -1 || routeActive || searchFlag.load(std::memory_order_acquire);
}

void WorldMap::CancelNavigation() {
    CancelSearch();
    DropRoute();
    std::memset(route, 0, sizeof route);
    sentCount = 0;
    pointCount = 0;
    waitNotice = false;
    destX = destY = destMap = -1;
}

// Returns the cell to walk to on the hero's present map, or nothing when there is no way. The dest
// fields keep the final target while the local mapId, x and y are replaced by the gateway's exit
// map and cell.
std::optional<WorldMap::Cell> WorldMap::NavigateTo(int mapId, int x, int y) {
    destX = x;
    destY = y;
    destMap = mapId;
    if (mapId == -1) return std::nullopt;
    const int heroMap = HeroMapNumber();
    if (mapId / 100 != heroMap / 100) {
        PickGateway(&mapId, &x, &y);
        if (x == -1) return std::nullopt;
    }
    int wx = x, wy = y;
    if (mapId != heroMap) {
        LoadRegionRoute(heroMap, mapId);
        // Must be set before the exit lookup, which hands savedTarget out at the end of the route.
        // It may be a gateway's exit cell rather than the final target.
        if (routeActive) savedTarget = {x, y};
        FindExitToNextMap(0, &wx, &wy);
    }
    BuildCoarseGrid();
    // A failed lookup has dropped the route, so routeActive tells here whether wx and wy were
    // found.
    if (routeActive || mapId == heroMap) return Cell{wx, wy};
    return std::nullopt;
}

void WorldMap::PickGateway(int* mapId, int* x, int* y) {
    int exitMap, entryMap;
    if (!GatewayFor(HeroMapNumber(), *mapId, &exitMap, &entryMap)) {
        *x = -1;
        DropRoute();
        return;
    }
    *mapId = exitMap;
    gatewayEntry = entryMap;
    // Reads the exit map's own member, which need not be the map the hero is on.
    FindExitBetween(exitMap, entryMap, x, y);
    if (*x == -1) DropRoute();
}

// Maps 100 to 199 share "map/auto/1.mif". The members are replaced only when a route was found.
void WorldMap::LoadRegionRoute(int fromMap, int toMap) {
    char path[32];
    std::snprintf(path, sizeof path, "map/auto/%d.mif", fromMap / 100);
    const std::vector<char> text = ReadLooseFile(path);
    RegionTable table;
    int32_t list[kRouteBytes];
    const int count = ParseRegionRoute(text.data(), text.size(), &table)
                          ? ShortestRegionRoute(table, fromMap, toMap, list, kRouteBytes)
                          : 0;
    if (count == 0) {
        routeCount = 0;
        DropRoute();
        return;
    }
    region = table;
    std::memcpy(routeList, list, sizeof(int32_t) * static_cast<size_t>(count));
    routeCount = count;
    routeActive = true;
}

// The hero must be on routeList[index], because the exits are read from the hero's map. For 101,
// 102, 103, index 0 finds the exit to 102 and index 2 gives savedTarget and ends the route.
// Without an exit, x and y keep the caller's values.
void WorldMap::FindExitToNextMap(int index, int* x, int* y) {
    if (index == routeCount - 1) {
        *x = savedTarget.x;
        *y = savedTarget.y;
        routeActive = false;
        return;
    }
    if (index < 0 || index >= routeCount) return;
    const std::vector<char> text = ReadExitMember(HeroMapNumber());
    if (!FindExitLine(text.data(), text.size(), routeList[index + 1], x, y)) DropRoute();
}

void WorldMap::FindExitBetween(int fromMap, int toMap, int* x, int* y) {
    const std::vector<char> text = ReadExitMember(fromMap);
    if (!FindExitLine(text.data(), text.size(), toMap, x, y)) {
        *x = -1;
        DropRoute();
    }
}

// Finds the hero's place by map number rather than by counting steps, so skipping ahead or going
// back along the route still works. A map off the route ends it.
std::optional<WorldMap::Cell> WorldMap::CarryRouteOn() {
    if (!routeActive) return std::nullopt;
    const int heroMap = HeroMapNumber();
    int at = -1;
    for (int i = 0; i < routeCount && i < kRouteBytes; ++i)
        if (routeList[i] == heroMap) {
            at = i;
            break;
        }
    if (at < 0) {
        routeActive = false;
        return std::nullopt;
    }
    BuildCoarseGrid();
    // Stays -1 if no exit is found, which the test below relies on.
    int x = -1, y = -1;
    FindExitToNextMap(at, &x, &y);
    if (x < 0) return std::nullopt;
    return Cell{x, y};
}

// True when the hero has reached the gateway's entry map and the destination lies further on, so
// another leg is needed. On the destination map the route is cleared first, gatewayEntry with it,
// and the result is false.
bool WorldMap::SettleEnteredMap() {
    const int heroMap = HeroMapNumber();
    if (heroMap == destMap) {
        restartFlag = false;
        routeActive = false;
        routeCount = 0;
        gatewayEntry = -1;
    }
    return heroMap == gatewayEntry && destMap != -1;
}
