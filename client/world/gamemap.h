#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/globals.h"
#include "platform/threads.h"

class GameMap;
class Person;
class WMusic;
class WSound;

// One animated area of a map: a rectangle (or the diamond spanned by it) in walking cells
// with up to five ambient creatures wandering inside it. The area owns its creatures and
// files them in its map's tile index.
class AmbientArea {
public:
    static constexpr int kMaxCreatures = 5;

    AmbientArea() = default;
    ~AmbientArea() { Clear(); }
    AmbientArea(const AmbientArea&) = delete;
    AmbientArea& operator=(const AmbientArea&) = delete;

    // Takes every creature out of the tile index and frees it; the rectangle becomes zero.
    void Clear();
    // Stores the corners ordered so that x1 <= x2 and y1 <= y2.
    void SetRect(int x1, int y1, int x2, int y2);
    bool Contains(int x, int y) const;
    // Makes a creature of the variant standing at walking cell (x, y): nothing when the
    // area is full or the cell lies outside it, and the creature is dropped when its
    // pictures cannot be made.
    void AddCreature(int variant, int x, int y);

    Person* creatures[kMaxCreatures] = {};
    int32_t count = 0;
    int32_t shape = 0;  // 0 rectangle, 1 the diamond inside it
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GameMap* map = nullptr;  // the map whose tile index files the creatures
};

// A sound source of the map: a walking cell and a sound id whose file exists. Nothing
// plays them, so loading one makes no sound object; OpenAmbientSound opens one on demand.
struct AmbientSoundSource {
    int32_t x = 0, y = 0, soundId = 0;
    char path[50] = {};
    std::unique_ptr<WMusic> music;
};

// A named position of the map (at most 39 bytes of its name are kept).
struct MapPosition {
    int32_t id = 0, x = 0, y = 0;
    char name[80] = {};
};

// The ground layer's request, shared without a lock by the main thread and the ground
// worker. SetViewCenter asks for a render by moving request from 0 to 1 and setting wake;
// the worker waits on wake, renders while request reads 1, and on finishing sets the
// origin it rendered at and request back to 0. Synchronous redraws on the main thread
// hold request at 2, which also makes a running render give up.
struct GroundRequest {
    static constexpr int32_t kNoOrigin = -1000;

    std::atomic<int32_t> request{0};  // 0 idle, 1 render asked for or running, 2 synchronous redraw
    std::atomic<int32_t> originX{kNoOrigin};  // origin tile of the layer shown; kNoOrigin before the first
    std::atomic<int32_t> originY{0};
    std::atomic<uint8_t> workerPaused{0};  // while set the worker ignores wake-ups
    uint8_t noDraw = 0;                    // "kq.ini" [LOGIN] NoDraw: the ground is drawn directly, never rendered
    AutoResetEvent wake;
};

// The map of the current scene. Every layer is a fixed 700 x 501 block, entry (x, y) at
// x * 501 + y; the map is w x h diamond tiles (64 x 32 pixels), and everything that moves
// stands on the walking grid of walkW x walkH cells (48 x 32 pixels, y growing upward).
// Walking cell (x, y) lies at world pixel (48x, 16w - 32y), tile (ta, tb) at
// (32(ta + tb), 16(ta - tb)).
class GameMap {
public:
    static constexpr int kMaxX = 700;  // both grids are 700 x 501 entries
    static constexpr int kMaxY = 501;
    static constexpr int kAreaNames = 20;
    static constexpr int kAreaNameBytes = 100;
    static constexpr int kAmbientAreas = 10;
    static constexpr int kAmbientSounds = 100;
    static constexpr int kPositions = 100;

    // A node of a cell's person list (the map owns the nodes, never the persons).
    struct PersonNode {
        Person* person;
        PersonNode* next;
    };
    struct CellEntry {
        PersonNode* list = nullptr;
        Person* main = nullptr;
    };

    // Sizes 700 x 500 tiles and a 700 x 501 walking grid; every tile plain tile 1 of a
    // random variant, no objects, no blocks, areas, tips, names, sounds or positions.
    GameMap();
    ~GameMap();
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;

    // Loads the map pack "<base>.dat" (base such as "map/0104"; the members are named
    // "map/0104/0104.map" and so on). Without its ".map" or ".obj" member the chat display
    // says so, false is returned and the previous map stays. Otherwise every table person
    // leaves the map, both person indexes are emptied and the layers, areas, names, tips,
    // animated areas and positions are those of the pack. x and y are not used.
    bool Load(const char* base, int x = 0, int y = 0);
    // Replaces the named positions with those of the member "<base>/<tail>0.pos" of the
    // pack "<base>.dat" (none when it is missing).
    void LoadAltPositions(const char* base);

    // Tile layers; coordinates clamped into the map (w x h).
    int32_t GetGroundCell(int x, int y) const { return ground_[TileAt(x, y)]; }
    void SetGroundCell(int x, int y, int32_t value) { ground_[TileAt(x, y)] = value; }
    int32_t GetObjectCell(int x, int y) const { return objects_[TileAt(x, y)]; }
    void SetObjectCell(int x, int y, int32_t value);
    // Asks the memory for a tile's object code ahead of its reading.
    void AskForObjectCell(int x, int y) const { __builtin_prefetch(&objects_[TileAt(x, y)]); }
    // True when an object code names a standing object: both its group and its index
    // are set.
    static bool NamesObject(int32_t code) { return (code & 0x3FC) != 0 && (code & 0xFC00) != 0; }
    // Plain diamond of a tile (1..32, clamped) and a variant (only its low 6 bits count);
    // the ground value's high 16 bits are kept.
    void SetGroundTile(int x, int y, int tile, int variant);
    // Transition of tile A into tile B (each clamped into 1..32), variant 0..59 (else 0).
    void SetGroundPair(int x, int y, int tileA, int tileB, int variant);

    // Walking-grid layers; coordinates clamped into the walking grid. The block value is
    // 0 free, 2 or 1 blocked (from the first and the second plane of the map's block file);
    // SetBlock replaces the low two bits with value & 3.
    int GetBlock(int x, int y) const { return block_[CellAt(x, y)] & 3; }
    void SetBlock(int x, int y, int value) {
        int32_t& cell = block_[CellAt(x, y)];
        cell = (cell & ~3) | (value & 3);
    }
    int GetAreaId(int x, int y) const { return areaIds_[CellAt(x, y)]; }
    void SetAreaId(int x, int y, int value) { areaIds_[CellAt(x, y)] = static_cast<uint8_t>(value); }
    int GetTipZone(int x, int y) const { return tipZones_[CellAt(x, y)]; }
    void SetTipZone(int x, int y, int value) { tipZones_[CellAt(x, y)] = static_cast<uint8_t>(value); }

    // Tile size clamped into 50..700 x 50..500, and the walking grid that follows from it:
    // trunc(2(w + h) / 3) + 1 by (w + h) / 2 + 1, clamped into 50..700 x 50..500.
    void SetSize(int w, int h);
    // Walking grid size, clamped into 50..700 x 50..500.
    void SetWalkGridSize(int walkW, int walkH);

    // The diamond tile under walking cell (x, y):
    // (floor((48x + 32w - 64y) / 64), floor((48x + 64y - 32w) / 64)).
    void TileOfCell(int x, int y, int* tileX, int* tileY) const;

    // Centres the view on the hero's walking cell: the view tile, cell and pixel offset,
    // and a ground render asked for when the view has left what the current layer covers.
    void SetViewCenter(int x, int y);
    void SetViewCell(int x, int y) {
        viewCellX = x;
        viewCellY = y;
    }

    // The hero ended a step on walking cell (x, y): entering a new area makes it the
    // current one and keeps its name (display form) in currentAreaName; standing in a
    // tip zone not asked for since the load sends "tips <zone>". True when a new area
    // was entered (its name is then for the notice box).
    bool HeroStepEnded(int x, int y);

    // Walking-cell lists: AddPerson files the person at cell (x, y) and stores the cell
    // as the person's list cell (mode 2: as the cell's main person; otherwise at the end
    // of the list, once). RemovePerson takes it out again. Cells off the grid are ignored.
    void AddPerson(int x, int y, Person* person, int mode);
    void RemovePerson(int x, int y, Person* person);
    // The walking-cell entry, or null off the walking grid.
    const CellEntry* CellPersons(int x, int y) const;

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

    // The tiles of one diagonal (tileX - tileY == diagonal, the tiles of one row of the
    // view) whose tile index entry has a person list, and those whose object code names
    // an object: bit k stands for tile (diagonal + tileY0 + k, tileY0 + k), 0 <= k < count
    // <= 64. The scene visits these instead of every tile of the view; tiles outside the
    // index give no bit.
    uint64_t ListedTiles(int diagonal, int tileY0, int count) const {
        return DiagonalBits(listedBits_.get(), diagonal, tileY0, count);
    }
    uint64_t ObjectTiles(int diagonal, int tileY0, int count) const {
        return DiagonalBits(objectBits_.get(), diagonal, tileY0, count);
    }

    // Writes to the chat display every place where a person with the server id is filed
    // in a walking-cell list; true when there was one.
    bool DebugFindPerson(int32_t id);

    // Opens the sound of an ambient source on the map's one sound object, made on first
    // use; null when it cannot be opened. The source keeps the music.
    WMusic* OpenAmbientSound(int index);
    // The sound objects the map has made (0 or 1).
    int SoundObjectCount() const { return ambientPlayer_ ? 1 : 0; }

    int32_t w = 700, h = 500, walkW = 700, walkH = 501;

    char areaNames[kAreaNames][kAreaNameBytes] = {};
    uint8_t tipPending[kAreaNames] = {};  // 1: the tip of that zone was not asked for since the load
    uint8_t currentArea = 0;
    char currentAreaName[kAreaNameBytes] = {};  // display form of the current area's name

    int32_t viewTileX = -5, viewTileY = 10;  // tile at the view origin
    int32_t viewCellX = 0, viewCellY = 0;    // walking cell at the view origin
    int32_t viewPixelX = 0, viewPixelY = 0;  // pixel offset of the view origin tile
    int32_t heroPixelX = 0, heroPixelY = 0;  // the hero's offset inside its walking cell

    AmbientArea ambientAreas[kAmbientAreas];
    int32_t ambientAreaCount = 0;
    int32_t ambientIds[kAmbientAreas] = {};  // the animated-area file's header numbers
    int32_t ambientIdCount = 0;
    AmbientSoundSource ambientSounds[kAmbientSounds];
    int32_t ambientSoundCount = 0;  // kept over loads: sources of later maps are appended
    MapPosition positions[kPositions];
    int32_t positionCount = 0;

    // Goes up by one with every load of a map or of its alternative positions: the frame
    // drops its mini-map pictures when it differs from the value they were made for.
    uint32_t loadSerial = 0;

    GroundRequest ground;

private:
    // One bit a tile, laid out by diagonal so that a row of the view is a run of bits.
    static constexpr int kDiagonals = kMaxX + kMaxY - 1;
    static constexpr int kDiagonalWords = (kMaxY + 63) / 64;
    static uint64_t DiagonalBits(const uint64_t* bits, int diagonal, int tileY0, int count);
    static void SetDiagonalBit(uint64_t* bits, int x, int y, bool on);
    static bool InIndex(int x, int y) { return x >= 0 && x < kMaxX && y >= 0 && y < kMaxY; }
    static size_t At(int x, int y) { return static_cast<size_t>(x) * kMaxY + static_cast<size_t>(y); }
    size_t TileAt(int x, int y) const { return At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); }
    size_t CellAt(int x, int y) const { return At(std::clamp(x, 0, walkW - 1), std::clamp(y, 0, walkH - 1)); }
    void ClearEntries(CellEntry* entries);
    void Unlink(CellEntry& e, Person* person);
    // List nodes come from a free list of nodes given back: persons change cells with every
    // step, and the allocator need not see each one.
    PersonNode* NewNode(Person* person);
    void FreeNode(PersonNode* node);
    PersonNode* freeNodes_ = nullptr;
    void ReadPositions(const char* text, size_t size);

    std::unique_ptr<int32_t[]> ground_;
    std::unique_ptr<int32_t[]> objects_;
    std::unique_ptr<int32_t[]> block_;
    std::unique_ptr<uint8_t[]> areaIds_;
    std::unique_ptr<uint8_t[]> tipZones_;
    std::unique_ptr<CellEntry[]> cells_;      // walking grid
    std::unique_ptr<CellEntry[]> tileIndex_;  // diamond tiles
    std::unique_ptr<uint64_t[]> listedBits_;  // tile index entries with a person list
    std::unique_ptr<uint64_t[]> objectBits_;  // tiles whose object code names an object
    std::unique_ptr<WSound> ambientPlayer_;
};
