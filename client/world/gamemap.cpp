/*
 * Keeps one scene's map: tile and walking-cell layers, the persons filed by cell and by tile, the
 * view origin, and areas, tips, sounds and positions read from a pack. Load opens the pack, checks
 * the two required members, empties the old state and then hands each member to its reader;
 * ambient creatures come late, because they are filed in the tile index emptied earlier. The two
 * person indexes share one list-node pool and hold bare person pointers, so a person must be
 * unfiled before it is freed. A bitmap beside the tile index records which tiles have a list and
 * must change together with it.
 */
#include "world/gamemap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/formulas.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wfile.h"
#include "engine/wsound.h"
#include "platform/winrand.h"
#include "ui/chatlog.h"
#include "world/mapfiles.h"
#include "world/person.h"

GameMap* g_GameMap = nullptr;

namespace {

// 700 * 501 = 350700 entries in every layer, whatever the size of the loaded map, so a change of
// size needs no new allocation.
constexpr size_t kEntries = static_cast<size_t>(GameMap::kMaxX) * GameMap::kMaxY;

// Floor division: cells left of or above the map give negative tiles.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division drops the fraction towards zero, so a nonzero remainder with differing signs
    // needs one less: -5 / 64 gives 0 and becomes -1, while -128 / 64 is exact and stays -2.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Copies a text into a fixed field: bounded, terminated, never half a character.
void GameMapCopyField(char* out, size_t size, const char* text) {
    // snprintf cuts at size - 1 bytes, which can split a two-byte character; the trim after it
    // removes the half left at the end.
    std::snprintf(out, size, "%s", text);
    TrimBrokenDbcsTail(out);
}

void ChatLine(const char* text) {
    if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage(ToDisplayText(text), 0);
}

// A member of a registered pack (or a loose file) read whole; empty when it is missing.
struct Member {
    WFile file;
    bool ok = false;
    // Load returns 0 on success. After a failure the accessors give null and size 0, which is what
    // the member readers receive for a missing member.
    explicit Member(const std::string& path) { ok = file.Load(path.c_str()) == 0; }
    const uint8_t* Bytes() const { return ok ? file.Data().data() : nullptr; }
    const char* Text() const { return reinterpret_cast<const char*>(Bytes()); }
    size_t Size() const { return ok ? file.Data().size() : 0; }
};

// "map/0104" names the pack "map/0104.dat" and its members "map/0104/0104.<ext>".
struct PackNames {
    std::string base, tail;
    // The tail is what follows the four characters of "map/", so "map/0104" gives "0104". The
    // length test keeps substr from throwing on a shorter base, whose tail is then empty.
    explicit PackNames(const char* b) : base(b), tail(base.size() >= 4 ? base.substr(4) : std::string()) {}
    std::string Pack() const { return base + ".dat"; }
    std::string Member(const char* suffix) const { return base + "/" + tail + suffix; }
};

// Registers a pack for the time of a load.
class PackScope {
public:
    // Remembers whether the registration succeeded, so the destructor closes only a pack that this
    // object opened.
    explicit PackScope(const std::string& pack) : pack_(pack), open_(WFile::OpenDataFile(pack.c_str()) == 0) {}
    ~PackScope() {
        if (open_) WFile::CloseDataFile(pack_.c_str());
    }
    PackScope(const PackScope&) = delete;
    PackScope& operator=(const PackScope&) = delete;

private:
    std::string pack_;
    bool open_;
};

}  // namespace

// ---- Ambient areas ----

void AmbientArea::Clear() {
    for (int i = 0; i < count; ++i) {
        // The tile index holds bare pointers, so each creature is unfiled from its stored tile
        // before it is deleted.
        Person* p = creatures[i];
        if (map) map->RemoveFromTileIndex(p->cur_x2, p->cur_y2, p);
        delete p;
        creatures[i] = nullptr;
    }
    count = 0;
    x1 = y1 = x2 = y2 = 0;
}

void AmbientArea::SetRect(int ax, int ay, int bx, int by) {
    x1 = std::min(ax, bx);
    x2 = std::max(ax, bx);
    y1 = std::min(ay, by);
    y2 = std::max(ay, by);
}

bool AmbientArea::Contains(int x, int y) const { return IsPointInArea(x, y, shape, x1, y1, x2, y2); }

void AmbientArea::AddCreature(int variant, int x, int y) {
    // Contains reads the shape and the rectangle, so both must be set before creatures are added.
    if (count >= kMaxCreatures || !Contains(x, y)) return;
    Person* p = new Person();
    p->Reset();
    p->id = 0;
    p->cloth = 100;
    p->hair = variant;
    p->LoadAppearance();
    // The id was set to 0 above, so -1 here can only come from LoadAppearance and marks a failed
    // appearance. The creature is not yet filed anywhere, so deleting it is enough.
    if (p->id == -1) {
        delete p;
        return;
    }
    p->x = x;
    p->y = y;
    if (variant < 20) p->alpha = 100;
    if (map) map->MoveInTileIndex(x, y, p, 1);
    // A creature wanders inside its area: the rectangle in its move cells, the shape in
    // its move kind.
    p->rush_bx = x1;
    p->rush_by = y1;
    p->rush_ex = x2;
    p->rush_ey = y2;
    p->rush = shape;
    p->rush_dx = p->rush_dy = 0;
    // The max keeps the modulus from being zero; the direction falls in 0..maxdir - 1, or is 0
    // when maxdir is below 1.
    p->cur_dir = win::rand() % std::max(p->maxdir, 1);
    p->CountChar = 0;
    creatures[count++] = p;
}

// ---- The map ----

GameMap::GameMap()
    : ground_(new int32_t[kEntries]),
      objects_(new int32_t[kEntries]()),
      block_(new int32_t[kEntries]()),
      areaIds_(new uint8_t[kEntries]()),
      tipZones_(new uint8_t[kEntries]()),
      cells_(new CellEntry[kEntries]),
      tileIndex_(new CellEntry[kEntries]),
      listedBits_(new uint64_t[kDiagonals * kDiagonalWords]()),
      objectBits_(new uint64_t[kDiagonals * kDiagonalWords]()) {
    // Plain tile 1 everywhere, each diamond a random one of its 13.
    for (size_t i = 0; i < kEntries; ++i) ground_[i] = (win::rand() % 13) << 10;
    std::memset(tipPending, 1, sizeof tipPending);
    // Set before any creature exists, because AddCreature and Clear reach the tile index through
    // this pointer.
    for (AmbientArea& area : ambientAreas) area.map = this;
}

GameMap::~GameMap() {
    // The creatures leave the tile index before it goes; the sounds before their player.
    for (AmbientArea& area : ambientAreas) area.Clear();
    for (AmbientSoundSource& source : ambientSounds) source.music.reset();
    // Clearing moves the list nodes to the free list rather than deleting them, so the loop that
    // deletes the free list has to come after both indexes are cleared.
    ClearEntries(cells_.get());
    ClearTileIndex();
    while (freeNodes_ != nullptr) {
        PersonNode* next = freeNodes_->next;
        delete freeNodes_;
        freeNodes_ = next;
    }
}

void GameMap::SetSize(int width, int height) {
    w = std::clamp(width, 50, kMaxX);
    h = std::clamp(height, 50, kMaxY - 1);
    // For 100 x 80 tiles the walking grid is 2 * 180 / 3 + 1 = 121 by 180 / 2 + 1 = 91 cells.
    SetWalkGridSize(2 * (w + h) / 3 + 1, (w + h) / 2 + 1);
}

void GameMap::SetWalkGridSize(int width, int height) {
    walkW = std::clamp(width, 50, kMaxX);
    walkH = std::clamp(height, 50, kMaxY - 1);
}

void GameMap::SetObjectCell(int x, int y, int32_t value) {
    // The clamped cell serves both the layer and the bitmap, so the bit that ObjectTiles reports
    // stays in step with the stored code.
    const int cx = std::clamp(x, 0, w - 1), cy = std::clamp(y, 0, h - 1);
    objects_[At(cx, cy)] = value;
    SetDiagonalBit(objectBits_.get(), cx, cy, NamesObject(value));
}

void GameMap::SetGroundTile(int x, int y, int tile, int variant) {
    const int32_t t = std::clamp(tile - 1, 0, 31);
    // A plain diamond has the same tile in both 5-bit fields, counted from 0, with the variant
    // above them: tile 3, variant 5 gives 5 << 10 | 2 << 5 | 2 = 5186.
    const int32_t low = (variant & 63) << 10 | t << 5 | t;
    SetGroundCell(x, y, static_cast<int32_t>((static_cast<uint32_t>(GetGroundCell(x, y)) & 0xFFFF0000u) |
                                             static_cast<uint32_t>(low)));
}

void GameMap::SetGroundPair(int x, int y, int tileA, int tileB, int variant) {
    const int32_t a = std::clamp(tileA - 1, 0, 31);
    const int32_t b = std::clamp(tileB - 1, 0, 31);
    // An out-of-range variant becomes 0 here, whereas SetGroundTile keeps its low 6 bits. Tile A
    // goes in the low field and B above it: A 1, B 2, variant 3 gives 3104.
    if (variant < 0 || variant > 59) variant = 0;
    const int32_t low = variant << 10 | b << 5 | a;
    SetGroundCell(x, y, static_cast<int32_t>((static_cast<uint32_t>(GetGroundCell(x, y)) & 0xFFFF0000u) |
                                             static_cast<uint32_t>(low)));
}

void GameMap::TileOfCell(int x, int y, int* tileX, int* tileY) const {
    *tileX = static_cast<int>(FloorDiv(48LL * x + 32LL * w - 64LL * y, 64));
    *tileY = static_cast<int>(FloorDiv(48LL * x + 64LL * y - 32LL * w, 64));
}

void GameMap::SetViewCenter(int x, int y) {
    // The TileOfCell formula for a point 486 pixels left of and 320 above the hero's cell: -486 -
    // 2 * 320 = -1126 here and -486 + 2 * 320 = 154 below. The 320 pixels are also the 10 rows of
    // 32 added to y for the view cell.
    const int64_t a = 48LL * x + 32LL * w - 64LL * y - 1126;
    const int64_t b = 48LL * x + 64LL * y - 32LL * w + 154;
    viewTileX = static_cast<int32_t>(FloorDiv(a, 64));
    viewTileY = static_cast<int32_t>(FloorDiv(b, 64));
    const int64_t left = 48LL * x - 486;
    SetViewCell(static_cast<int32_t>(left / 48), static_cast<int32_t>(static_cast<int64_t>(y) + 10));
    viewPixelX = static_cast<int32_t>(32LL * (static_cast<int64_t>(viewTileX) + viewTileY) - left);
    viewPixelY = static_cast<int32_t>(16LL * (static_cast<int64_t>(viewTileY) - viewTileX + w) -
                                      32LL * (static_cast<int64_t>(y) + 10) + (w % 2 != 0 ? 16 : 0));

    // Nothing is asked for while the ground is drawn directly, or while a render or a synchronous
    // redraw is under way.
    if (ground.noDraw != 0 || ground.request.load() != 0) return;
    const int64_t ox = ground.originX.load();
    if (ox == GroundRequest::kNoOrigin) return;
    const int64_t oy = ground.originY.load();
    // The layer reaches 768 x 384 pixels past the view; it still covers the view inside
    // this window of offsets.
    const int64_t dx = 32 * ((ox + oy) - (static_cast<int64_t>(viewTileX) + viewTileY));
    const int64_t dy = 16 * ((ox - oy) - (static_cast<int64_t>(viewTileX) - viewTileY));
    // The window's middle is (-384, -192), leaving 256 pixels either way in x and 128 in y. Moving
    // the view by one tile in both coordinates lowers dx by 64 and leaves dy alone.
    if (dx > -640 && dx < -128 && dy > -320 && dy < -64) return;
    int32_t idle = 0;
    // Only a request still at 0 becomes 1, so a synchronous redraw that set it to 2 since the test
    // above is not overwritten, and the worker is woken only for a request made here.
    if (ground.request.compare_exchange_strong(idle, 1)) ground.wake.Set();
}

bool GameMap::HeroStepEnded(int x, int y) {
    bool entered = false;
    const int area = GetAreaId(x, y);
    // Cells with area 0 leave the current area alone, so going from area 3 over unnamed ground and
    // back into 3 is no new entry. Numbers above 20 use the last name.
    if (area > 0 && area != currentArea) {
        currentArea = static_cast<uint8_t>(area);
        GameMapCopyField(currentAreaName, sizeof currentAreaName, ToDisplayText(areaNames[std::min(area, kAreaNames) - 1]));
        entered = true;
    }
    const int zone = GetTipZone(x, y);
    // Zones above 20 share the last flag, so one tip among them uses it up for all of them, though
    // the zone number sent is the real one.
    if (zone > 0 && tipPending[std::min(zone, kAreaNames) - 1] == 1) {
        SendZoneTip(zone);
        tipPending[std::min(zone, kAreaNames) - 1] = 0;
    }
    return entered;
}

// ---- Loading ----

bool GameMap::Load(const char* base, int, int) {
    if (base == nullptr) return false;
    const PackNames names(base);
    PackScope pack(names.Pack());

    Member groundMember(names.Member(".map"));
    Member objectMember(names.Member(".obj"));
    // Both required members are checked before anything is changed, which is what lets a failed
    // load keep the previous map. A member under 8 bytes counts as missing.
    if (groundMember.Size() < 8 || objectMember.Size() < 8) {
        std::string line = "打开" + names.base + "地图失败";
        ChatLine(line.c_str());
        return false;
    }

    // Every person leaves the map.
    for (Person* p : PersonTable)
        if (p) p->id = -1;
    ClearEntries(cells_.get());
    // This also drops the nodes of the old ambient creatures; when their areas are cleared further
    // down, the removal finds nothing and only the creatures are freed.
    ClearTileIndex();
    std::memset(block_.get(), 0, kEntries * sizeof(int32_t));
    std::memset(areaIds_.get(), 0, kEntries);
    std::memset(tipZones_.get(), 0, kEntries);

    GroundHeader header;
    // The ground member is read first because reading the objects needs the header it fills.
    ReadGroundMember(groundMember.Bytes(), groundMember.Size(), *this, &header);
    ReadObjectMember(objectMember.Bytes(), objectMember.Size(), header, *this);

    const Member blockMember(names.Member(".block"));
    ReadBlockMember(blockMember.Bytes(), blockMember.Size(), *this);
    const Member areaMember(names.Member(".are"));
    ReadAreaMember(areaMember.Bytes(), areaMember.Size(), *this);
    const Member tipMember(names.Member(".hlp"));
    ReadTipMember(tipMember.Bytes(), tipMember.Size(), *this);

    std::memset(tipPending, 1, sizeof tipPending);
    // With no current area, the first area entered on the new map is announced even if its number
    // equals the last one of the old map.
    currentArea = 0;
    currentAreaName[0] = '\0';
    const Member nameMember(names.Member(".co"));
    ReadAreaNames(nameMember.Text(), nameMember.Size(), *this);

    // Only sources whose sound file exists are kept; no sound object is made for them.
    const Member soundMember(names.Member(".mp"));
    for (const SoundLine& line : ParseSoundLines(soundMember.Text(), soundMember.Size())) {
        if (ambientSoundCount >= kAmbientSounds) break;
        // The slot is claimed only by the increment at the end, so a line without a path or an
        // existing file leaves it to be overwritten by the next line.
        AmbientSoundSource& source = ambientSounds[ambientSoundCount];
        SoundPathForId(line.soundId, source.path, sizeof source.path);
        if (source.path[0] == '\0') continue;
        FILE* f = std::fopen(source.path, "rb");
        if (f == nullptr) continue;
        std::fclose(f);
        source.x = line.x;
        source.y = line.y;
        source.soundId = line.soundId;
        source.music.reset();
        ++ambientSoundCount;
    }

    // The old areas are cleared before the count is reset, since the count says which of them hold
    // creatures.
    for (int i = 0; i < ambientAreaCount; ++i) ambientAreas[i].Clear();
    ambientAreaCount = 0;
    std::memset(ambientIds, 0, sizeof ambientIds);
    ambientIdCount = 0;
    const Member aniMember(names.Member(".ani"));
    const AniMember ani = ParseAniMember(aniMember.Text(), aniMember.Size());
    for (int32_t id : ani.ids) ambientIds[ambientIdCount++] = id;
    for (const AniArea& line : ani.areas) {
        AmbientArea& area = ambientAreas[ambientAreaCount++];
        // Shape and rectangle go first: AddCreature tests the cell against them and copies them
        // into the creature as its wandering bounds.
        area.shape = line.shape;
        area.SetRect(line.x1, line.y1, line.x2, line.y2);
        for (const AniCreature& c : line.creatures) area.AddCreature(c.variant, c.x, c.y);
    }

    const Member positionMember(names.Member(".pos"));
    ReadPositions(positionMember.Text(), positionMember.Size());
    ++loadSerial;
    return true;
}

void GameMap::LoadAltPositions(const char* base) {
    if (base == nullptr) return;
    const PackNames names(base);
    PackScope pack(names.Pack());
    // For "map/0104" this is "map/0104/01040.pos".
    const Member member(names.Member("0.pos"));
    ReadPositions(member.Text(), member.Size());
    ++loadSerial;
}

void GameMap::ReadPositions(const char* text, size_t size) {
    // Every slot is reset, so a shorter list leaves no old entries behind its end; the parser is
    // given the table size as its limit.
    for (MapPosition& p : positions) p = MapPosition();
    positionCount = 0;
    for (const PositionLine& line : ParsePositionLines(text, size, kPositions)) {
        MapPosition& p = positions[positionCount++];
        p.id = line.id;
        p.x = line.x;
        p.y = line.y;
        GameMapCopyField(p.name, sizeof p.name, line.name.c_str());
    }
}

WMusic* GameMap::OpenAmbientSound(int index) {
    if (index < 0 || index >= ambientSoundCount) return nullptr;
    if (!ambientPlayer_) ambientPlayer_ = std::make_unique<WSound>(nullptr, 1000000);
    AmbientSoundSource& source = ambientSounds[index];
    // A failed open leaves the source empty, so the next call tries again; a successful one is
    // reused.
    if (!source.music) source.music.reset(ambientPlayer_->OpenMusic(source.path));
    return source.music.get();
}

// ---- Person indexes ----

void GameMap::ClearEntries(CellEntry* entries) {
    // Covers the whole block rather than the current walking grid, so entries filed under a larger
    // grid are released too.
    for (size_t i = 0; i < kEntries; ++i) {
        CellEntry& e = entries[i];
        while (e.list != nullptr) {
            // The next pointer is saved first because FreeNode overwrites it to chain the node
            // into the free list.
            PersonNode* next = e.list->next;
            FreeNode(e.list);
            e.list = next;
        }
        e.main = nullptr;
    }
}

GameMap::PersonNode* GameMap::NewNode(Person* person) {
    if (freeNodes_ == nullptr) return new PersonNode{person, nullptr};
    PersonNode* node = freeNodes_;
    freeNodes_ = node->next;
    *node = PersonNode{person, nullptr};
    return node;
}

void GameMap::FreeNode(PersonNode* node) {
    node->next = freeNodes_;
    freeNodes_ = node;
}

void GameMap::Unlink(CellEntry& e, Person* person) {
    // One call removes one filing: a person who is both the main person and in the list loses only
    // the main place.
    if (e.main == person) {
        e.main = nullptr;
        return;
    }
    // Walking the links instead of the nodes lets the first node be removed like any other.
    for (PersonNode** link = &e.list; *link != nullptr; link = &(*link)->next) {
        if ((*link)->person == person) {
            PersonNode* gone = *link;
            *link = gone->next;
            FreeNode(gone);
            return;
        }
    }
}

void GameMap::AddPerson(int x, int y, Person* person, int mode) {
    if (person == nullptr || x < 0 || x >= walkW || y < 0 || y >= walkH) return;
    // The old cell is not cleaned up here, so a caller moving a person must first call
    // RemovePerson with the old cell.
    person->cur_x = x;
    person->cur_y = y;
    CellEntry& e = cells_[At(x, y)];
    if (mode == 2) {
        e.main = person;
        return;
    }
    PersonNode** link = &e.list;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->person == person) return;
    *link = NewNode(person);
}

void GameMap::RemovePerson(int x, int y, Person* person) {
    if (person == nullptr || x < 0 || x >= walkW || y < 0 || y >= walkH) return;
    Unlink(cells_[At(x, y)], person);
}

const GameMap::CellEntry* GameMap::CellPersons(int x, int y) const {
    if (x < 0 || x >= walkW || y < 0 || y >= walkH) return nullptr;
    return &cells_[At(x, y)];
}

void GameMap::MoveInTileIndex(int x, int y, Person* person, int mode) {
    if (person == nullptr || x < 0 || x >= walkW || y < 0 || y >= walkH) return;
    // Runs after the grid test, so a move to a cell off the walking grid leaves the person filed
    // where it was.
    RemoveFromTileIndex(person->cur_x2, person->cur_y2, person);
    int tx, ty;
    TileOfCell(x, y, &tx, &ty);
    // Stored even for a tile outside the index; the next removal then sees that it is outside and
    // does nothing.
    person->cur_x2 = tx;
    person->cur_y2 = ty;
    if (!InIndex(tx, ty)) return;
    CellEntry& e = tileIndex_[At(tx, ty)];
    // No bit is set for a main person, because the bitmap speaks only of lists.
    if (mode == 2) {
        e.main = person;
        return;
    }
    PersonNode** link = &e.list;
    while (*link != nullptr) link = &(*link)->next;
    *link = NewNode(person);
    SetDiagonalBit(listedBits_.get(), tx, ty, true);
}

void GameMap::RemoveFromTileIndex(int tileX, int tileY, Person* person) {
    if (person == nullptr || !InIndex(tileX, tileY)) return;
    CellEntry& e = tileIndex_[At(tileX, tileY)];
    Unlink(e, person);
    // Tested after unlinking, so the bit stays while others are still listed on the tile.
    if (e.list == nullptr) SetDiagonalBit(listedBits_.get(), tileX, tileY, false);
}

const GameMap::CellEntry* GameMap::TileEntry(int tileX, int tileY) const {
    if (!InIndex(tileX, tileY)) return nullptr;
    return &tileIndex_[At(tileX, tileY)];
}

void GameMap::ClearTileIndex() {
    ClearEntries(tileIndex_.get());
    std::memset(listedBits_.get(), 0, sizeof(uint64_t) * kDiagonals * kDiagonalWords);
}

void GameMap::SetDiagonalBit(uint64_t* bits, int x, int y, bool on) {
    // The row is x - y + 500, from 0 to 1199, with 8 words of 64 bits indexed by y. Tile (3, 70)
    // is in row 433, word 433 * 8 + 1 = 3465, bit 6.
    const size_t word = static_cast<size_t>(x - y + kMaxY - 1) * kDiagonalWords + static_cast<size_t>(y >> 6);
    const uint64_t bit = uint64_t{1} << (y & 63);
    bits[word] = on ? bits[word] | bit : bits[word] & ~bit;
}

uint64_t GameMap::DiagonalBits(const uint64_t* bits, int diagonal, int tileY0, int count) {
    const int64_t d = static_cast<int64_t>(diagonal) + kMaxY - 1;
    if (d < 0 || d >= kDiagonals || count <= 0) return 0;
    // The run is clipped to tileY 0..500: tileY0 -3 with count 10 gives lo 0 and hi 7, so 7 bits
    // are read and then shifted up by 3, leaving the three tiles above the index as zero bits.
    const int64_t lo = std::max<int64_t>(tileY0, 0);
    const int64_t hi = std::min<int64_t>(static_cast<int64_t>(tileY0) + std::min(count, 64), kMaxY);
    if (lo >= hi) return 0;
    const uint64_t* run = bits + d * kDiagonalWords;
    const int word = static_cast<int>(lo >> 6), shift = static_cast<int>(lo & 63);
    uint64_t v = run[word] >> shift;
    // A run starting inside a word takes its upper bits from the next one. Shift 0 is excluded
    // because shifting a 64-bit value by 64 is undefined; the same holds for the mask when n is
    // 64.
    if (shift != 0 && word + 1 < kDiagonalWords) v |= run[word + 1] << (64 - shift);
    const int n = static_cast<int>(hi - lo);
    if (n < 64) v &= (uint64_t{1} << n) - 1;
    return v << (lo - tileY0);
}

bool GameMap::DebugFindPerson(int32_t id) {
    bool found = false;
    for (int x = 0; x < walkW; ++x) {
        for (int y = 0; y < walkH; ++y) {
            int n = 0;
            // Only the lists are searched, not the main persons; n is the person's place in the
            // cell's list, counted from 1.
            for (const PersonNode* node = cells_[At(x, y)].list; node != nullptr; node = node->next) {
                ++n;
                if (node->person->id != id) continue;
                char line[128];
                std::snprintf(line, sizeof line, "在直角系(%d, %d) 第%d个，有此人物(id:%d)", x, y, n, id);
                ChatLine(line);
                found = true;
            }
        }
    }
    return found;
}
