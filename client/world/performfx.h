#pragma once
#include <cstdint>
#include <vector>

#include "world/person.h"

class TcpAnimation;
class WCanvas;

// The arithmetic of the perform effects (skills and spells) that the spawners give the
// effect persons, and the ground-effect list the game screen draws under the persons.

// The eleven effects with a preloaded directional animation ("perform/%d.tcp"), in slot
// order; their index, or -1 for any other id.
constexpr int kFixedPerformEffects = 11;
inline constexpr int32_t kFixedPerformEffectIds[kFixedPerformEffects] = {
    540010, 530130, 530110, 530060, 530040, 520070, 520050, 520040, 520030, 520020, 520010};
int FixedPerformEffectSlot(int32_t effectId);

// The facing (0..7) of a missile flying dx, dy pixels (dx = cells x 48, dy = cells x 32);
// directions the rule leaves open keep `current`.
int MissileFacing(int dx, int dy, int current);

// Steps per frame and the arc words of a flying effect.
struct MissileMotion {
    int32_t stepX = 0, stepY = 0;
    bool arc = false;
    int32_t arcA = 0, arcB = 0;  // arc words
    int32_t arcP = 0, arcQ = 0;  // arc increments
};
// dx, dy as for MissileFacing; not both 0.
MissileMotion ComputeMissileMotion(int dx, int dy, bool arc);

// A cast effect's direction digit '1'..'8' as 1..8 (anything else counts as 1) to the facing.
int CastFacing(int digit);

// One placed effect animation: drawn at its cell, one image per framesPerImage frames;
// at its end it chains to its follow-up, loops (mode 2) or goes. The animation is held by
// its perform-cache slot value, looked up at each draw (a slot's animation may be replaced).
struct EffectNode {
    int32_t slot = 0;
    int32_t counter = 0;
    int32_t framesPerImage = 1;
    int32_t cellX = 0, cellY = 0;
    int32_t mode = 0;       // 2 loops
    int32_t layer = 0;      // above the persons when greater than 1
    int32_t followUp = -1;  // perform id played next; -1 or 0 none
};

// The placed effects in diamond drawing order (ascending cell y - cell x, a new node after
// the nodes of equal order). The frame draws them in two passes: the layers above the
// persons before the scene, the layers 0 and 1 after it.
class EffectList {
public:
    // More than this many live nodes at once and new ones are dropped: a server that keeps
    // placing loops cannot grow the list without end.
    static constexpr size_t kMaxNodes = 1024;

    // Mode 0 ends every node at (x, y) with that slot (mode 1, counter 10000, follow-up 0);
    // any other mode adds a node {slot, x, y, layer, mode, framesPerImage, counter 0,
    // follow-up -1}.
    void Update(int32_t slot, int x, int y, int mode, int layer, int framesPerImage);
    void Add(const EffectNode& node) {
        if (nodes_.size() < kMaxNodes) nodes_.push_back(node);
    }
    void Clear() { nodes_.clear(); }
    size_t Size() const { return nodes_.size(); }
    const std::vector<EffectNode>& Nodes() const { return nodes_; }
    // Draws and advances the nodes of one pass; (wx, wy) the world origin, (hx, hy) the
    // hero's cell.
    void DrawPass(WCanvas* canvas, bool above, int wx, int wy, int hx, int hy);

private:
    std::vector<EffectNode> nodes_;
};

// The effects the game screen draws (emptied at the session's reset and at exit).
EffectList& PlacedEffects();

// ---- Spawning perform effects into the person table ----

// The fixed effect animation of a slot 0..10 ("perform/%d.tcp" in "perform.dat"),
// loaded on first use; null for other slots. A member that does not load leaves an
// empty animation (no frames) and is not tried again.
TcpAnimation* FixedPerformAnimation(int slot);

// Effects and creatures take their table slot with TakeFreePersonSlot (world/person.h).

// Plays "music/pf/<id>.mp3" through the person's sound object, only while the settings
// window exists with its sound on: mode 1 once, 2 repeating, anything else stops it.
void PlayPerformSound(Person* person, int mode, int32_t performId);

// A flying effect (kind 4) from one cell to another: facing, steps and arc words from
// the cell distance, filed in the map's tile index. Equal cells spawn nothing.
void SpawnMissileEffect(int32_t ownerId, int fromX, int fromY, int toX, int toY, int32_t effectId, int32_t value1,
                        int32_t value2, int32_t value3, int32_t value4, int arc);
// A standing effect (kind 5) at a cell: only the fixed effects are shown; the person of
// that id and the effect turn to the direction digit (1..8, anything else 1).
void SpawnCastEffect(int32_t personId, int x, int y, int digit, int32_t effectId, int32_t value1, int32_t value2,
                     int32_t value3, int32_t value4);
// The ground-effect list with the perform-cache animation of the effect id. The nodes'
// animation is the slot value of AcquirePerformAnimation (as a pointer-sized key: it
// names built-in effects too, which have no animation object); PerformAnimation gives
// the frames.
void UpdateEffectList(int x, int y, int32_t effectId, int mode, int value, int state);

// ---- Ambient creatures near the own person ----

// The ambient creatures in diamond drawing order (ascending cell y - cell x).
const std::vector<Person*>& AmbientPersons();
int AmbientCount();
// A creature of the variant (50 and above) at a random place about 13 cells from the own
// person; a variant below 50 only takes a free slot.
void SpawnAmbientPerson(int variant);
// Takes a person off the creature list when its slot is taken for someone else.
void ForgetAmbientPerson(const Person* person);
// Drops every creature that is gone or 30 or more cells from the own person in x or y
// (its slot becomes free).
void PruneNearPersons();
// Draws the creatures in state 8 (flag 0) or 1 (flag not 0), stamping the frame, and
// drops those of them that are gone or far.
void DrawNearPersons(WCanvas* canvas, int x, int flag);

// At exit: empties both lists and frees the fixed animations.
void ReleasePerformEffects();
