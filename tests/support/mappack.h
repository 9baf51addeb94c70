#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/storedzip.h"

// Map packs written as the game ships them, for tests and benchmarks. The pack of map
// base "map/0104" is "map/0104.dat"; its members are "map/0104/0104.map", ".obj",
// ".block", ".are", ".hlp", ".co", ".mp", ".ani" and ".pos".
//
// Layers are given in the member's own order: tile layers as h rows of w values (row y
// first), walking-grid layers as walkH rows of walkW values.
struct MapPackFixture {
    // A map of w x h tiles (as written in the header) with plain tile 1 everywhere, no
    // objects and an empty walking grid of the size the client makes for it.
    MapPackFixture(int32_t w, int32_t h);

    int32_t w, h;
    int walkW, walkH;
    std::vector<int32_t> ground, objects;  // w * h each
    std::vector<uint8_t> block;            // 0 free, 2 first plane, 1 second plane
    std::vector<uint8_t> areas, tips;
    std::string co, mp, ani, pos;  // text members as they are; empty ones are left out
    bool withBlock = true, withAreas = true, withTips = true;

    int32_t& Ground(int x, int y) { return ground[static_cast<size_t>(y) * w + x]; }
    int32_t& Object(int x, int y) { return objects[static_cast<size_t>(y) * w + x]; }
    uint8_t& Block(int x, int y) { return block[static_cast<size_t>(y) * walkW + x]; }
    uint8_t& Area(int x, int y) { return areas[static_cast<size_t>(y) * walkW + x]; }
    uint8_t& Tip(int x, int y) { return tips[static_cast<size_t>(y) * walkW + x]; }

    // The binary members' bytes.
    std::string GroundMember() const;
    std::string ObjectMember() const;
    std::string BlockMember() const;
    std::string AreaMember() const { return std::string(areas.begin(), areas.end()); }
    std::string TipMember() const { return std::string(tips.begin(), tips.end()); }

    // Every member of the pack for the base, and the pack itself.
    ZipMembers Members(const std::string& base) const;
    std::string Pack(const std::string& base) const { return StoredZip(Members(base)); }
    // Writes "<dir>/<base>.dat" and returns its path.
    std::string WriteTo(const std::string& dir, const std::string& base) const;
};

// The name of a member: MapMemberName("map/0104", ".map") is "map/0104/0104.map".
std::string MapMemberName(const std::string& base, const std::string& suffix);
// The pack of alternative positions: "<base>.dat" holding "<base>/<tail>0.pos".
std::string AltPositionsPack(const std::string& base, const std::string& text);
// The walking grid the client makes for a w x h tile map.
void WalkGridFor(int32_t w, int32_t h, int* walkW, int* walkH);
// A ground value: plain diamond variant of a tile (1..32).
int32_t PlainGround(int tile, int variant);

// A maze on a walking grid: rooms of corridor x corridor cells with one-cell walls
// between them, every room reachable from every other, walls (value 2) elsewhere. The
// same seed gives the same maze (the generator of the sample game makes it alike).
std::vector<uint8_t> MazeCells(int walkW, int walkH, uint32_t seed, int corridor = 3);

// The fixtures of the sample game: a 50 x 50 town with walls, areas, tip zones, names,
// sounds, an animated area and positions; a map of the given size with nothing on it;
// a 700 x 500 maze.
MapPackFixture TownFixture();
MapPackFixture PlainFixture(int32_t w, int32_t h);
MapPackFixture MazeFixture(uint32_t seed);
