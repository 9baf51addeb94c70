#include "world/gamemap.h"

#include <algorithm>

#include "world/person.h"

GameMap* g_GameMap = nullptr;

namespace {
// Floor division: cells left of or above the map give negative tiles.
int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}
}  // namespace

GameMap::GameMap() : tileIndex_(new CellEntry[static_cast<size_t>(kMaxX) * kMaxY]) {}

GameMap::~GameMap() { ClearTileIndex(); }

void GameMap::SetSize(int width, int height) {
    w = std::clamp(width, 0, kMaxX);
    h = std::clamp(height, 0, kMaxY);
}

void GameMap::SetWalkGridSize(int width, int height) {
    walkW = std::clamp(width, 0, kMaxX);
    walkH = std::clamp(height, 0, kMaxY);
}

void GameMap::TileOfCell(int x, int y, int* tileX, int* tileY) const {
    *tileX = FloorDiv(48LL * x + 32LL * w - 64LL * y, 64);
    *tileY = FloorDiv(48LL * x + 64LL * y - 32LL * w, 64);
}

void GameMap::MoveInTileIndex(int x, int y, Person* person, int mode) {
    if (person == nullptr || x < 0 || x >= walkW || y < 0 || y >= walkH) return;
    RemoveFromTileIndex(person->tileX, person->tileY, person);
    int tx, ty;
    TileOfCell(x, y, &tx, &ty);
    person->tileX = tx;
    person->tileY = ty;
    if (!InIndex(tx, ty)) return;
    CellEntry& e = Entry(tx, ty);
    if (mode == 2) {
        e.main = person;
        return;
    }
    PersonNode** link = &e.list;
    while (*link != nullptr) link = &(*link)->next;
    *link = new PersonNode{person, nullptr};
}

void GameMap::RemoveFromTileIndex(int tileX, int tileY, Person* person) {
    if (person == nullptr || !InIndex(tileX, tileY)) return;
    CellEntry& e = Entry(tileX, tileY);
    if (e.main == person) {
        e.main = nullptr;
        return;
    }
    for (PersonNode** link = &e.list; *link != nullptr; link = &(*link)->next) {
        if ((*link)->person == person) {
            PersonNode* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

const GameMap::CellEntry* GameMap::TileEntry(int tileX, int tileY) const {
    if (!InIndex(tileX, tileY)) return nullptr;
    return &tileIndex_[static_cast<size_t>(tileX) * kMaxY + tileY];
}

void GameMap::ClearTileIndex() {
    for (size_t i = 0; i < static_cast<size_t>(kMaxX) * kMaxY; ++i) {
        CellEntry& e = tileIndex_[i];
        while (e.list != nullptr) {
            PersonNode* next = e.list->next;
            delete e.list;
            e.list = next;
        }
        e.main = nullptr;
    }
}
