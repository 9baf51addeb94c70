/*
 * Works out whole-number facings and steps for flying effects, and keeps the sorted list of ground
 * effects. The functions share no state and answer from their arguments and constant tables alone.
 * The list holds the only changing data: an update with a nonzero mode adds one node, and nodes
 * stay until Clear.
 */
#include "app/performfx.h"

#include <cmath>

const int32_t kFixedPerformEffectIds[kFixedPerformEffects] = {540010, 530130, 530110, 530060, 530040, 520070,
                                                              520050, 520040, 520030, 520020, 520010};

int FixedPerformEffectSlot(int32_t effectId) {
    for (int i = 0; i < kFixedPerformEffects; ++i)
        if (kFixedPerformEffectIds[i] == effectId) return i;
    return -1;
}

int MissileFacing(int dx, int dy, int current) {
    if (dx == 0) {
        if (dy > 0) return 3;
        if (dy < 0) return 7;
        return current;
    }
    if (dy == 0) return dx > 0 ? 5 : 1;
    // 64-bit: a long flight's dy x 100 does not fit an int32.
    int64_t t = static_cast<int64_t>(dy) * 100 / dx;
    // Division truncates toward zero, so slopes under one percent land here: dx 4800 with dy 32
    // gives 0 and keeps current.
    if (t == 0) return current;
    if (dy > 0) {
        // With dy positive, t has the sign of dx: dx 48, dy 64 gives 133 and facing 4, while dx
        // -48 gives -133 and facing 2.
        if (t > 0 && t < 41) return 5;
        if (t >= 41 && t < 241) return 4;
        if (t >= 241 || t <= -241) return 3;
        if (t > -241 && t < -41) return 2;
        return 1;  // -41 <= t < 0
    }
    if (t > 0 && t < 41) return 1;
    if (t >= 41 && t < 241) return 0;
    if (t >= 241 || t <= -241) return 7;
    if (t > -241 && t < -41) return 6;
    return 5;  // -41 <= t < 0
}

MissileMotion ComputeMissileMotion(int dx, int dy, bool arc) {
    MissileMotion m;
    const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (d2 <= 0) return m;
    // Ten times the direction cosines, rounded down (the square root of the whole quotient
    // rounds down to the same integer as that of the rounded-down quotient).
    const int32_t cx = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(dx) * dx * 100.0 / d2)));
    const int32_t cy = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(dy) * dy * 100.0 / d2)));
    const int speed = arc ? 26 : 35;
    // Without an arc, dx 48 and dy 64 make cx 6 and cy 8, so the steps become 21 and -28: stepY
    // runs opposite to dy.
    m.stepX = cx * speed / 10;
    m.stepY = cy * speed / 10;
    if (dx < 0) m.stepX = -m.stepX;
    if (dy > 0) m.stepY = -m.stepY;
    if (!arc) return m;
    m.arc = true;
    if (dx == 0) return m;
    const int64_t product = static_cast<int64_t>(dx) * dy;
    m.arcA = cy * 26 / 10;
    if (product > 0) m.arcA = -m.arcA;
    m.arcB = -(cx * 26 / 10);
    // This is 1352 over the distance, rounded down: 16 at 80 pixels, and 0 beyond 1352, which
    // leaves arcP and arcQ at 0.
    const int32_t k = static_cast<int32_t>(std::floor(std::sqrt(1827904.0 / d2)));
    m.arcP = k * cy / 10;
    if (product < 0) m.arcP = -m.arcP;
    m.arcQ = k * cx / 10;
    return m;
}

int CastFacing(int digit) {
    static const int kFacing[8] = {5, 6, 7, 0, 1, 2, 3, 4};
    if (digit < 1 || digit > 8) digit = 1;
    return kFacing[digit - 1];
}

void GroundEffectList::Update(const void* animation, int x, int y, int mode, int value, int state) {
    if (mode == 0) {
        for (GroundEffectNode& n : nodes_) {
            if (n.x == x && n.y == y && n.animation == animation) {
                // Every match is marked, duplicates included, and keeps its place in the list.
                n.mode = 1;
                n.time = 10000;
                n.phase = 0;
            }
        }
        return;
    }
    GroundEffectNode node;
    node.animation = animation;
    node.x = x;
    node.y = y;
    node.value = value;
    node.mode = mode;
    node.state = state;
    node.time = 0;
    node.phase = -1;
    const int64_t order = static_cast<int64_t>(y) - x;
    auto it = nodes_.begin();
    while (it != nodes_.end() && static_cast<int64_t>(it->y) - it->x <= order) ++it;
    nodes_.insert(it, node);
}
