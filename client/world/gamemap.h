#pragma once
#include <cstdint>
#include <memory>

#include "app/core/globals.h"

class Person;

// The map of the current scene: the walking grid the persons move on and the index of
// the diamond tiles they are drawn under: its sizes and the tile index.
class GameMap {
public:
    static constexpr int kMaxX = 700;  // both grids are 700 x 501 entries
    static constexpr int kMaxY = 501;

    // A node of a cell's person list (the map owns the nodes, never the persons).
    struct PersonNode {
        Person* person;
        PersonNode* next;
    };
    struct CellEntry {
        PersonNode* list = nullptr;
        Person* main = nullptr;
    };

    // Sizes 700 x 500 tiles and a 700 x 501 walking grid, an empty tile index.
    GameMap();
    ~GameMap();
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;

    // Tile size w x h (clamped into the index).
    void SetSize(int w, int h);
    // Walking grid size (clamped into the index).
    void SetWalkGridSize(int walkW, int walkH);

    // The diamond tile under walking cell (x, y):
    // (floor((48x + 32w - 64y) / 64), floor((48x + 64y - 32w) / 64)).
    void TileOfCell(int x, int y, int* tileX, int* tileY) const;

    // Re-files the person under the tile of walking cell (x, y): a cell outside the
    // walking grid is ignored; the person leaves the tile it was filed under; its tile
    // becomes the new one even outside the index, and inside the index it is filed there
    // (mode 2 as the entry's main person, other modes at the end of the entry's list).
    void MoveInTileIndex(int x, int y, Person* person, int mode);
    // Unlinks the person from tile (tileX, tileY); outside the index nothing happens.
    void RemoveFromTileIndex(int tileX, int tileY, Person* person);
    // The tile index entry, or null outside it.
    const CellEntry* TileEntry(int tileX, int tileY) const;
    // Empties the tile index (every node released).
    void ClearTileIndex();

    int32_t w = 700, h = 500, walkW = 700, walkH = 501;

private:
    static bool InIndex(int x, int y) { return x >= 0 && x < kMaxX && y >= 0 && y < kMaxY; }
    CellEntry& Entry(int x, int y) { return tileIndex_[static_cast<size_t>(x) * kMaxY + y]; }

    std::unique_ptr<CellEntry[]> tileIndex_;
};

