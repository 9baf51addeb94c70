#pragma once
#include <cstdint>
#include <vector>

// The arithmetic of the perform effects (skills and spells) that the spawners give the
// effect persons, and the ground-effect list the game screen draws under the persons.

// The eleven effects with a preloaded directional animation ("perform/%d.tcp"), in slot
// order; their index, or -1 for any other id.
constexpr int kFixedPerformEffects = 11;
extern const int32_t kFixedPerformEffectIds[kFixedPerformEffects];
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

// The ground effects in diamond drawing order: ascending (cell y - cell x), a new node
// after the nodes of equal order.
struct GroundEffectNode {
    const void* animation = nullptr;
    void* person = nullptr;
    int32_t time = 0;
    int32_t value = 0;
    int32_t x = 0, y = 0;
    int32_t mode = 0;
    int32_t state = 0;
    int32_t phase = 0;
};
class GroundEffectList {
public:
    // Mode 0 ends every node at (x, y) with that animation (mode 1, time 10000, phase 0);
    // any other mode adds a node {animation, x, y, value, mode, state, time 0, phase -1}.
    void Update(const void* animation, int x, int y, int mode, int value, int state);
    void Clear() { nodes_.clear(); }
    const std::vector<GroundEffectNode>& Nodes() const { return nodes_; }

private:
    std::vector<GroundEffectNode> nodes_;
};
