#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The world map's data: the regions of the world picture ("dollop.txt"), the maps of each
// region ("submaprect.txt"), a map's markers (".pos"), area grid (".are", ".co") and tips,
// and the geometry of a map's picture. Every read is bounded: fields are parsed with
// width limits, sizes are clamped to what the area grid holds, texts are cut to their
// buffers.

struct WorldMapRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct WorldMapRegion {
    int32_t x = 0, y = 0;            // icon position
    int32_t labelX = 0, labelY = 0;  // x - 35, y - 16
    int32_t num = -1;                // the region's main map
    char name[10] = {};
    std::vector<WorldMapRect> rects;
    bool Contains(int px, int py) const;
};

struct WorldMapSubMap {
    int32_t num = 0;
    int32_t width = 1, height = 1;  // walking grid, clamped to 1..700 x 1..501
    WorldMapRect rect;
    char name[40] = {};
};

struct WorldMapMarker {
    int32_t kind = 0;
    int32_t x = 0, y = 0;
    char name[40] = {};
    char extra[40] = {};
};

// The area ids of one map's walking cells and the names of areas 1..20.
struct AreaGridCache {
    static constexpr int kW = 700, kH = 501;
    static constexpr size_t kAreaBytes = size_t{kW} * kH;
    AreaGridCache() = default;
    ~AreaGridCache();
    AreaGridCache(const AreaGridCache&) = delete;
    AreaGridCache& operator=(const AreaGridCache&) = delete;
    int32_t key = -1;  // region * 10 + sub-map index
    std::unique_ptr<uint8_t[]> area;  // [x * kH + y]
    char names[20][100] = {};
    int Area(int x, int y) const {
        if (!area || x < 0 || y < 0 || x >= kW || y >= kH) return 0;
        return area[static_cast<size_t>(x) * kH + y];
    }
};

// The bytes the area grids of every grid cache hold: kAreaBytes each, made on a grid's first
// fill and kept until the grid goes.
size_t AreaGridBytes();

class WorldMapFiles {
public:
    static constexpr int kRegions = 40;
    static constexpr int kMarkers = 100;
    static constexpr int kTipsBytes = 2048;
    static constexpr int kMaxWidth = 700, kMaxHeight = 501;

    // Reads both files from the registered packs (dollop and sub-map rectangles); what
    // is missing stays empty.
    void Load();
    // The parsers: the number of regions that took at least one line.
    int ParseDollop(const char* text, size_t size);
    int ParseSubMapRects(const char* text, size_t size);

    int RegionCount() const { return regionCount_; }
    WorldMapRegion regions[kRegions];
    std::vector<WorldMapSubMap> subMaps[kRegions];

    // The region whose sub-maps hold mapId, or -1; with its index in that list.
    bool FindMapRecord(int mapId, int* region, int* index) const;
    int RegionOfMap(int mapId) const;

private:
    int regionCount_ = 0;
};

// The ".pos" lines "kind (x,y) text" into markers (at most capacity); reading stops at
// the first line that does not match. The text splits at its last ',' into name and extra.
int ParseMarkers(const char* text, size_t size, WorldMapMarker* out, int capacity);
// The tips member cut to the 2047 bytes the tips text holds (terminated).
void CopyTips(const char* text, size_t size, char* out, size_t capacity);
// The ".are" member: height rows of width bytes, into the grid (clamped to its size).
void FillAreaGrid(const uint8_t* data, size_t size, int width, int height, AreaGridCache* grid);

// A map's picture on the 800 x 600 view: 800 px wide, T = 1600 H / (3 W) high, centred.
struct MapViewGeometry {
    int w = 1, h = 1;  // walking grid
    int t = 0, top = 0;
    static MapViewGeometry For(int width, int height);
    // Screen point of a cell.
    void CellToScreen(int x, int y, int* px, int* py) const;
    // Cell under a screen point; false, with (-1, -1), off the picture.
    bool ScreenToCell(int mx, int my, int* x, int* y) const;
};

// Reads a member of a pack whole (the pack registered for the time of it); empty when
// it cannot be read. At most limit bytes are kept.
std::vector<uint8_t> ReadPackMember(const char* pack, const char* member, size_t limit);
