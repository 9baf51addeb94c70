/*
 * Turns text and byte members of data packs into the world map's regions, sub-maps, markers, tips
 * and area grid, and converts between map cells and view pixels. The text parsers share one line
 * walker, and a callback that answers false ends the walk with what was parsed so far kept. Blocks
 * of lines are numbered alike in both region files, so regions[i] and subMaps[i] belong together.
 * The area grids share one byte count, raised by a grid's first fill and lowered by its
 * destructor.
 */
#include "world/worldmapfiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/wcanvas.h"
#include "engine/wfile.h"

namespace {

// Walks the text line by line: f(line, isEmpty) returns false to stop. A line is at most
// 255 bytes; the rest of a longer one is not read.
template <class F>
void WorldMapFilesForEachLine(const char* text, size_t size, F f) {
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        char line[256];
        size_t n = std::min(end - at, sizeof line - 1);
        std::memcpy(line, text + at, n);
        line[n] = 0;
        // A NUL inside the text ends the line there, as the C library would read it.
        const bool empty = n == 0 || line[0] == '\r' || line[0] == '\n';
        if (!f(line, empty)) return;
        // Steps over the newline. Text without a final newline still yields its last line, and a
        // final newline yields no extra empty one.
        at = end + 1;
    }
}

void CopyName(char* out, size_t capacity, const char* from, size_t n) {
    n = std::min(n, capacity - 1);
    std::memcpy(out, from, n);
    out[n] = 0;
}

}  // namespace

bool WorldMapRegion::Contains(int px, int py) const {
    for (const WorldMapRect& r : rects)
        if (r.Contains(px, py)) return true;
    return false;
}

void WorldMapFiles::Load() {
    // An unreadable member gives an empty vector; its parser then clears the old entries and reads
    // no byte.
    std::vector<uint8_t> dollop = ReadPackMember("menu/worldmap.dat", "menu/worldmap/dollop.txt", 65535);
    ParseDollop(reinterpret_cast<const char*>(dollop.data()), dollop.size());
    std::vector<uint8_t> rects = ReadPackMember("menu/worldmap.dat", "menu/worldmap/submaprect.txt", 65535);
    ParseSubMapRects(reinterpret_cast<const char*>(rects.data()), rects.size());
}

int WorldMapFiles::ParseDollop(const char* text, size_t size) {
    for (WorldMapRegion& r : regions) r = WorldMapRegion();
    regionCount_ = 0;
    int block = 0;
    bool blockUsed = false;
    WorldMapFilesForEachLine(text, size, [&](const char* line, bool empty) {
        if (empty) {
            // Empty lines part the blocks; a run of them parts once.
            if (blockUsed) ++block;
            blockUsed = false;
            // The block number grows only at an empty line, so stopping here at 40 keeps
            // regions[block] in range.
            return block < kRegions;
        }
        int x, y, w, h, num;
        char name[10] = {};
        // %3d takes at most three characters: "x=1234" reads 123, finds 4 where the comma belongs
        // and fails. A failing line ends the whole parse, with the lines before it kept.
        if (std::sscanf(line, "x=%3d,y=%3d,w=%3d,h=%3d,num=%3d,name=%9s", &x, &y, &w, &h, &num, name) != 6)
            return false;
        WorldMapRegion& r = regions[block];
        // Rectangles pile up over a block's lines, while the position, number and name below come
        // from its last line.
        r.rects.push_back({x, y, std::max(w, 0), std::max(h, 0)});
        r.x = x;
        r.y = y;
        r.labelX = x - 35;
        r.labelY = y - 16;
        r.num = num;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        blockUsed = true;
        regionCount_ = std::max(regionCount_, block + 1);
        return true;
    });
    return regionCount_;
}

int WorldMapFiles::ParseSubMapRects(const char* text, size_t size) {
    for (auto& list : subMaps) list.clear();
    int block = 0, used = 0;
    bool blockUsed = false;
    WorldMapFilesForEachLine(text, size, [&](const char* line, bool empty) {
        if (empty) {
            if (blockUsed) ++block;
            blockUsed = false;
            return block < kRegions;
        }
        WorldMapSubMap m;
        char name[40] = {};
        if (std::sscanf(line, "num=%4d (%3d,%3d) (x=%3d,y=%3d,w=%3d,h=%3d) %39s", &m.num, &m.width, &m.height,
                        &m.rect.x, &m.rect.y, &m.rect.w, &m.rect.h, name) != 8)
            return false;
        // The area grid holds 700 x 501 cells, and the picture's scale divides by both.
        m.width = std::clamp(m.width, 1, kMaxWidth);
        m.height = std::clamp(m.height, 1, kMaxHeight);
        m.rect.w = std::max(m.rect.w, 0);
        m.rect.h = std::max(m.rect.h, 0);
        std::snprintf(m.name, sizeof m.name, "%s", name);
        subMaps[block].push_back(m);
        blockUsed = true;
        used = std::max(used, block + 1);
        return true;
    });
    return used;
}

// Searches the regions in order, so the first record wins if an id occurs twice. Without a match
// neither output is written.
bool WorldMapFiles::FindMapRecord(int mapId, int* region, int* index) const {
    for (int r = 0; r < kRegions; ++r) {
        for (size_t i = 0; i < subMaps[r].size(); ++i) {
            if (subMaps[r][i].num != mapId) continue;
            *region = r;
            *index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int WorldMapFiles::RegionOfMap(int mapId) const {
    int region, index;
    return FindMapRecord(mapId, &region, &index) ? region : -1;
}

int ParseMarkers(const char* text, size_t size, WorldMapMarker* out, int capacity) {
    int count = 0;
    WorldMapFilesForEachLine(text, size, [&](const char* line, bool) {
        if (count >= capacity) return false;
        int kind, x, y;
        char rest[160] = {};
        // An empty line fails this pattern and ends the reading. So does a marker without text, as
        // the last field needs at least one character.
        if (std::sscanf(line, "%9d (%5d,%5d) %159[^\r\n]", &kind, &x, &y, rest) != 4) return false;
        WorldMapMarker& m = out[count++];
        m = WorldMapMarker();
        m.kind = kind;
        m.x = x;
        m.y = y;
        // "a,b,c" gives the name "a,b" and the extra "c"; without a comma extra stays empty from
        // the reset above.
        const char* comma = std::strrchr(rest, ',');
        if (comma != nullptr) {
            CopyName(m.name, sizeof m.name, rest, static_cast<size_t>(comma - rest));
            CopyName(m.extra, sizeof m.extra, comma + 1, std::strlen(comma + 1));
        } else {
            CopyName(m.name, sizeof m.name, rest, std::strlen(rest));
        }
        return true;
    });
    return count;
}

void CopyTips(const char* text, size_t size, char* out, size_t capacity) {
    if (capacity == 0) return;
    size_t n = std::min(size, capacity - 1);
    // A cut never splits a double-byte character.
    size_t at = 0;
    while (at < n) {
        if (static_cast<uint8_t>(text[at]) >= 0x80) {
            // With capacity 4, three bytes may be kept: two letters and a double-byte character
            // give two, one letter and the character give three.
            if (at + 1 >= n) break;
            at += 2;
        } else {
            ++at;
        }
    }
    if (at > 0) std::memcpy(out, text, at);
    out[at] = 0;
}

namespace {

// The grids of every grid cache (main thread only, as the world map window is).
size_t g_areaGridBytes = 0;

}  // namespace

size_t AreaGridBytes() { return g_areaGridBytes; }

AreaGridCache::~AreaGridCache() {
    // Mirrors the one addition in FillAreaGrid; a cache never filled was never counted.
    if (area) g_areaGridBytes -= kAreaBytes;
}

void FillAreaGrid(const uint8_t* data, size_t size, int width, int height, AreaGridCache* grid) {
    if (!grid->area) {
        grid->area = std::make_unique<uint8_t[]>(AreaGridCache::kAreaBytes);
        g_areaGridBytes += AreaGridCache::kAreaBytes;
    }
    // A refill reuses the buffer, so the old map's ids must go; cells the data does not reach stay
    // 0.
    std::memset(grid->area.get(), 0, AreaGridCache::kAreaBytes);
    width = std::clamp(width, 0, AreaGridCache::kW);
    height = std::clamp(height, 0, AreaGridCache::kH);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The data runs row by row, the grid column by column: at width 10, cell (3, 2) is
            // byte 23 and goes to 3 * 501 + 2 = 1505.
            const size_t at = static_cast<size_t>(y) * width + x;
            if (at >= size) return;
            grid->area[static_cast<size_t>(x) * AreaGridCache::kH + y] = data[at];
        }
    }
}

MapViewGeometry MapViewGeometry::For(int width, int height) {
    MapViewGeometry g;
    g.w = std::max(width, 1);
    g.h = std::max(height, 1);
    // Two thirds of the view's width tall, centred down the view.
    g.t = 2 * WCanvas::kViewWidth * g.h / (3 * g.w);
    // A 700 x 501 grid gives t = 381 and top = 109. A picture taller than the view gets a negative
    // top.
    g.top = (WCanvas::kViewHeight - g.t) / 2;
    return g;
}

// Cell rows count upwards: y = 0 lies at the picture's bottom edge, y = h at its top.
void MapViewGeometry::CellToScreen(int x, int y, int* px, int* py) const {
    *px = WCanvas::kViewWidth * x / w;
    *py = t * (h - y) / h + top;
}

bool MapViewGeometry::ScreenToCell(int mx, int my, int* x, int* y) const {
    // t is 0 in a default geometry and for very flat grids, and is a divisor below. Both edges
    // count as inside: my == top gives y == h, my == top + t gives 0.
    if (t <= 0 || my < top || my > top + t) {
        *x = *y = -1;
        return false;
    }
    *x = w * mx / WCanvas::kViewWidth;
    *y = h - h * (my - top) / t;
    return true;
}

std::vector<uint8_t> ReadPackMember(const char* pack, const char* member, size_t limit) {
    // Remembers whether this call opened the pack: the load is tried either way, but only a
    // successful open is closed again.
    const bool open = WFile::OpenOptionalDataFile(pack) == 0;
    std::vector<uint8_t> data;
    WFile file;
    if (file.Load(member) == 0) data.assign(file.Data().begin(), file.Data().begin() + std::min(limit, file.Data().size()));
    if (open) WFile::CloseDataFile(pack);
    return data;
}
