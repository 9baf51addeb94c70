/*
 * Builds map packs in memory for tests and can write them to disk. A fixture holds two layers on
 * the tile grid (ground and objects) and three on the walking grid (block, areas and tips), plus
 * optional texts. The member functions turn these into file bytes, Members names and collects
 * them, and WriteTo saves the packed result. Ready-made town, plain and maze fixtures fill the
 * layers, and whatever is changed in a fixture must be changed before its members are taken.
 */
#include "support/mappack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Appends the low byte first whatever the host's byte order: 50 becomes 32 00 00 00 in hex. The
// shifts work on an unsigned copy so that negative values keep their bit pattern.
void PutInt32(std::string& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Width, height, then the values in the order they are stored. The count is not checked against w
// * h, so the caller passes a full layer.
std::string TileLayer(int32_t w, int32_t h, const std::vector<int32_t>& values) {
    std::string out;
    out.reserve(8 + values.size() * 4);
    PutInt32(out, w);
    PutInt32(out, h);
    for (int32_t v : values) PutInt32(out, v);
    return out;
}

// The generator both writers share: the C library's 15-bit sequence from the seed.
struct Lcg {
    uint32_t state;
    // Yields 0 to 32767; the state wraps modulo 2^32. From seed 1 the first number is 41.
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

}  // namespace

// The size is clamped before the sums, and the results once more. A 50 x 50 map gives 2 * 100 / 3
// + 1 = 67 by 100 / 2 + 1 = 51; 700 x 500 would give 801 x 601 and is held to 700 x 500.
void WalkGridFor(int32_t w, int32_t h, int* walkW, int* walkH) {
    w = std::clamp(w, 50, 700);
    h = std::clamp(h, 50, 500);
    *walkW = std::clamp(2 * (w + h) / 3 + 1, 50, 700);
    *walkH = std::clamp((w + h) / 2 + 1, 50, 500);
}

// The variant's low six bits sit from bit 10 up, and tile - 1 is stored twice, in bits 5 to 9 and
// 0 to 4, so tile must be 1 to 32. Tile 2 with variant 3 gives 3072 + 32 + 1 = 3105.
int32_t PlainGround(int tile, int variant) { return (variant & 63) << 10 | (tile - 1) << 5 | (tile - 1); }

MapPackFixture::MapPackFixture(int32_t width, int32_t height) : w(width), h(height) {
    WalkGridFor(w, h, &walkW, &walkH);
    // A negative side counts as 0 here, since casting it to size_t would ask for a huge layer.
    const size_t tiles = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    ground.resize(tiles);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Ground(x, y) = PlainGround(1, (x * 7 + y * 3) % 13);
    objects.assign(tiles, 0);
    const size_t cells = static_cast<size_t>(walkW) * static_cast<size_t>(walkH);
    block.assign(cells, 0);
    areas.assign(cells, 0);
    tips.assign(cells, 0);
}

std::string MapPackFixture::GroundMember() const { return TileLayer(w, h, ground); }
std::string MapPackFixture::ObjectMember() const { return TileLayer(w, h, objects); }

// The header carries the tile size, not the walking size the rows are laid out by. Two whole
// planes follow, cells with bit 2 first and then those with bit 1. Each row is cut into words of
// 15 cells, written low byte first, the leftmost cell in bit 14 and bit 15 left clear. A row of 67
// cells takes five words, the last holding 7 cells in bits 14 to 8.
std::string MapPackFixture::BlockMember() const {
    std::string out;
    PutInt32(out, w);
    PutInt32(out, h);
    for (int plane = 0; plane < 2; ++plane) {
        const uint8_t bit = plane == 0 ? 2 : 1;
        for (int y = 0; y < walkH; ++y) {
            for (int x0 = 0; x0 < walkW; x0 += 15) {
                unsigned word = 0;
                for (int k = 0; k < 15 && x0 + k < walkW; ++k)
                    if (block[static_cast<size_t>(y) * walkW + x0 + k] & bit) word |= 1u << (14 - k);
                out += static_cast<char>(word & 0xFF);
                out += static_cast<char>(word >> 8);
            }
        }
    }
    return out;
}

// The file name is the base without its first four characters: "abcd12" with ".map" gives
// "abcd12/12.map". A shorter base leaves only the suffix after the slash.
std::string MapMemberName(const std::string& base, const std::string& suffix) {
    return base + "/" + (base.size() >= 4 ? base.substr(4) : std::string()) + suffix;
}

ZipMembers MapPackFixture::Members(const std::string& base) const {
    ZipMembers m;
    m.emplace_back(MapMemberName(base, ".map"), GroundMember());
    m.emplace_back(MapMemberName(base, ".obj"), ObjectMember());
    if (withBlock) m.emplace_back(MapMemberName(base, ".block"), BlockMember());
    if (withAreas) m.emplace_back(MapMemberName(base, ".are"), AreaMember());
    if (withTips) m.emplace_back(MapMemberName(base, ".hlp"), TipMember());
    // An empty text adds no member at all, rather than an empty one.
    const std::pair<const char*, const std::string*> texts[] = {{".co", &co}, {".mp", &mp}, {".ani", &ani}, {".pos", &pos}};
    for (const auto& [suffix, text] : texts)
        if (!text->empty()) m.emplace_back(MapMemberName(base, suffix), *text);
    return m;
}

// Folders named inside base are created too, and an existing pack is replaced. The stream is a
// temporary, so the file is closed before its path is returned.
std::string MapPackFixture::WriteTo(const std::string& dir, const std::string& base) const {
    const std::filesystem::path path = std::filesystem::path(dir) / (base + ".dat");
    std::filesystem::create_directories(path.parent_path());
    const std::string bytes = Pack(base);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string AltPositionsPack(const std::string& base, const std::string& text) {
    return StoredZip({{MapMemberName(base, "0.pos"), text}});
}

// Carves a maze by a depth-first walk over rooms of corridor x corridor cells, with one-cell walls
// between them. Every room is entered exactly once, so a single route joins any two. Cells start
// as 2, a wall in the first plane, and a grid too small for one room stays solid. The same seed
// and sizes give the same maze.
std::vector<uint8_t> MazeCells(int walkW, int walkH, uint32_t seed, int corridor) {
    std::vector<uint8_t> cells(static_cast<size_t>(walkW) * walkH, 2);
    const int pitch = corridor + 1;
    // The spare cell taken off each side keeps the last column and row as wall: the last room ends
    // at roomsX * pitch - 1, at most walkW - 2.
    const int roomsX = (walkW - 1) / pitch, roomsY = (walkH - 1) / pitch;
    if (roomsX <= 0 || roomsY <= 0) return cells;
    auto clear = [&](int x0, int y0, int cw, int ch) {
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = x0; x < x0 + cw; ++x) cells[static_cast<size_t>(y) * walkW + x] = 0;
    };
    std::vector<uint8_t> seen(static_cast<size_t>(roomsX) * roomsY, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    clear(1, 1, corridor, corridor);
    Lcg rng{seed};
    while (!stack.empty()) {
        // Copied out of the stack, because the emplace_back below may move its storage.
        const auto [i, j] = stack.back();
        std::pair<int, int> next[4];
        int n = 0;
        // The order of the steps is part of the result: changing it gives another maze for the
        // same seed.
        const std::pair<int, int> steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& [di, dj] : steps) {
            const int ni = i + di, nj = j + dj;
            if (ni >= 0 && ni < roomsX && nj >= 0 && nj < roomsY && !seen[static_cast<size_t>(nj) * roomsX + ni])
                next[n++] = {ni, nj};
        }
        // A dead end steps back to the room before it. It also keeps the modulo below from
        // dividing by zero.
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const auto [ni, nj] = next[rng.Next() % n];
        seen[static_cast<size_t>(nj) * roomsX + ni] = 1;
        // The wall between the two rooms opens over the corridor's width.
        if (ni != i)
            clear(1 + std::max(i, ni) * pitch - 1, 1 + j * pitch, 1, corridor);
        else
            clear(1 + i * pitch, 1 + std::max(j, nj) * pitch - 1, corridor, 1);
        clear(1 + ni * pitch, 1 + nj * pitch, corridor, corridor);
        stack.emplace_back(ni, nj);
    }
    return cells;
}

MapPackFixture TownFixture() {
    MapPackFixture f(50, 50);  // walking grid 67 x 51
    // Ground and objects are placed in tiles; the block, area and tip cells below are on the
    // walking grid.
    for (int y = 23; y <= 26; ++y)
        for (int x = 0; x < f.w; ++x) f.Ground(x, y) = PlainGround(2, (x + y) % 13);
    for (int k = 0; k < 5; ++k) f.Object(8 + 8 * k, 10) = (k + 1) << 10 | 1 << 4;  // group 1, images 1..5
    // A wall round the town (first plane) and a house (second plane) with its door at (25, 30).
    for (int x = 0; x < f.walkW; ++x) f.Block(x, 0) = f.Block(x, f.walkH - 1) = 2;
    for (int y = 0; y < f.walkH; ++y) f.Block(0, y) = f.Block(f.walkW - 1, y) = 2;
    f.Block(0, 25) = 0;  // the west gate
    for (int x = 20; x <= 30; ++x) f.Block(x, 30) = f.Block(x, 38) = 1;
    for (int y = 30; y <= 38; ++y) f.Block(20, y) = f.Block(30, y) = 1;
    // Opened after the walls are drawn, as they would close it again.
    f.Block(25, 30) = 0;
    for (int y = 1; y < f.walkH - 1; ++y)
        for (int x = 1; x < f.walkW - 1; ++x) f.Area(x, y) = x < 33 ? 1 : 2;
    // Overwrites the eastern and western areas' numbers inside the house walls only.
    for (int y = 31; y <= 37; ++y)
        for (int x = 21; x <= 29; ++x) f.Area(x, y) = 25;
    for (int y = 24; y <= 27; ++y)
        for (int x = 0; x <= 3; ++x) f.Tip(x, y) = 1;
    // The cell just outside the door, the same one the second position below names.
    f.Tip(25, 29) = 30;
    f.co = "[area]\r\n1=西市\r\n2=东市\r\n20=后院\r\n";
    f.mp = "(10,10) 3001\r\n(40,20) 3002\r\n";
    f.ani = "#7 #8\r\n0 (5,5,15,12) (1,8,8) (25,10,10)\r\n1 (40,10,50,20) (2,45,15)\r\n";
    f.pos = "1 (33,25) 城中\r\n2 (25,29) 屋门\r\n3 (1,25) 西门\r\n";
    return f;
}

MapPackFixture PlainFixture(int32_t w, int32_t h) { return MapPackFixture(w, h); }

MapPackFixture MazeFixture(uint32_t seed) {
    MapPackFixture f(700, 500);
    // Replaces the whole layer, so its size must stay walkW * walkH, as BlockMember reads it by
    // those.
    f.block = MazeCells(f.walkW, f.walkH, seed);
    f.withAreas = f.withTips = false;
    return f;
}
