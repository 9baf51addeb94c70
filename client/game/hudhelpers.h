#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/tcimage.h"
#include "world/persondraw.h"
#include "world/risingnumbers.h"

class HeroData;
class TeamRoster;
class Person;
class WAlphaBitmap;
class WBitmap;
class WCanvas;
struct TargetArea;

// Small drawing services of the game screen: the clockwise grey sweep,
// the attack permission, the portrait caches and the hit tests of the HUD's party rows
// and pet icon.

// Copies source into target, then greys what a clockwise sweep from 12 o'clock by the angle
// covers: whole quadrants first, then the wedge of the next one. Only pixels whose alpha in
// the target is not 0 change. Missing or empty bitmaps: nothing.
void GreySweepBitmap(WAlphaBitmap* target, const WBitmap* source, int angle, int flag = 0);
// The angle brought into 0..360 as the sweep reads it.
int NormaliseSweepAngle(int angle);


// The bytes the pictures of every portrait cache hold, and their budget (kPortraitBudget
// unless set): a picture's size is not bounded by its format, so past the budget a cache
// drops its pictures kept aside, oldest first, and then refuses the picture it just read.
size_t PortraitBytes();
constexpr size_t kPortraitBudget = size_t{4} << 20;
void SetPortraitBudget(size_t bytes);

// A first-in first-out cache of at most 10 portraits. Model 99 names an NPC picture by its
// NPC id (missing: null); other models fall back to the default picture. The pictures of
// the last evicted entries are kept aside: a party of more than ten models cycles through
// the list every frame, and a returning model takes its picture back instead of reading
// the pack again.
class PortraitCache {
public:
    static constexpr int kEntries = 10;
    static constexpr int kKeptAside = 16;
    enum Size { kBig, kSmall };
    explicit PortraitCache(Size size) : size_(size) {}
    ~PortraitCache() { Clear(); }
    PortraitCache(const PortraitCache&) = delete;
    PortraitCache& operator=(const PortraitCache&) = delete;

    // A caller's note of the picture it was given last: asked again for the same model
    // while the cache has changed nothing since (a hit changes nothing), it is given that
    // picture without a search.
    struct Memo {
        uint64_t changes = 0;  // 0: nothing noted
        int32_t model = 0, npcId = 0;
        const TcbImage* shown = nullptr;
    };

    // The picture, loaded on a miss; null when no picture could be loaded.
    const TcbImage* Get(int32_t model, int32_t npcId);
    const TcbImage* Get(int32_t model, int32_t npcId, Memo& memo);
    int Count() const { return static_cast<int>(entries_.size()); }
    // Entries made on misses (hits make none), and the pictures read from the packs for
    // them (an entry whose picture was kept aside reads none), for tests.
    int Loads() const { return loads_; }
    int Reads() const { return reads_; }
    void Clear();

private:
    struct Entry {
        int32_t model = 0, npcId = 0;
        std::unique_ptr<TcbImage> picture;
    };
    // A number no cache has had: a memo of one cache, or of a cache gone, never matches another.
    static uint64_t NextChange();
    // Takes the entry's picture bytes off the count (before the entry goes).
    static void Forget(const Entry& e);
    // Past the budget: the pictures kept aside go, then the newest entry's picture.
    void KeepWithinBudget();
    Size size_;
    uint64_t changes_ = NextChange();  // renewed by every miss and Clear
    std::deque<Entry> entries_;
    std::deque<Entry> keptAside_;  // evicted, newest last
    int loads_ = 0, reads_ = 0;
};

// The party rows as the panel lays them out: members from slot 0 to the first empty slot,
// the own player skipped, row k at y 85 + 67k.
struct PartyRowLayout {
    static constexpr int kFirstRowY = 85;
    static constexpr int kRowStep = 67;
    int slots[12] = {};
    int rowY[12] = {};
    int count = 0;
};
PartyRowLayout LayoutPartyRows(const TeamRoster& roster, int32_t ownPlayer);

// The slot of the member whose portrait area holds the point, -1 for none.
int PartyRowAt(const TeamRoster& roster, int32_t ownPlayer, int x, int y);
// The slot of the expanded member with a pet out whose pet icon holds the point, -1 for none.
int PartyRowIconAt(const TeamRoster& roster, int32_t ownPlayer, int x, int y);
// The id of the hero's shown pet whose icon (33 x 31 at the panel point + (5, 5)) holds the
// point; -1 without pets, with the selection none (-1) or all (99).
int PetIconAt(const HeroData& hero, int panelX, int panelY, int x, int y);

// The ground-target rectangle: its outline and cell fill around the hero's cell (hx, hy)
// with the view scroll (sx, sy), then the highlight of the attackable persons inside.
void DrawTargetArea(WCanvas* canvas, TargetArea& area, int hx, int hy, int sx, int sy);
void SetTargetAreaActive(TargetArea& area, uint8_t keep);
// The persons whose highlight the rectangle sets: in the table, with an id, neither the
// selected target nor the hovered person.
void HighlightTargetArea(const TargetArea& area, bool clearAll);

// Sets the team mark (1 another player, 2 a member of the own team) of the players in view
// with that player number.
void SetTeamMark(int32_t playerId, int8_t mark);

