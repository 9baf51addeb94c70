// The arithmetic of flying and standing perform effects and the ground-effect order.
#include <climits>
#include <random>

#include <gtest/gtest.h>

#include "world/performfx.h"

TEST(MissileFacing, Table) {
    struct Case {
        int dx, dy, facing;
    } cases[] = {
        {0, 32, 3},    {0, -32, 7},    {48, 0, 5},     {-48, 0, 1},    // axes
        {1, 40, 3},    {-1, 40, 3},    // t = +-4000: steep, either side
        {100, 40, 5},  {100, 41, 4},   {100, 240, 4},  {100, 241, 3},  // dy > 0
        {-100, 240, 2}, {-100, 241, 3}, {-100, 42, 2},  {-100, 41, 1},  {-100, 1, 1},
        {100, -40, 5}, {100, -41, 5},  {100, -42, 6},  {100, -241, 7}, // dy < 0
        {-100, -40, 1}, {-100, -41, 0}, {-100, -240, 0}, {-100, -241, 7},
        {1000, 1, 9},  // t = 0 keeps the current facing
        {0, 0, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(MissileFacing(c.dx, c.dy, 9), c.facing) << c.dx << "," << c.dy;
    // Long flights do not overflow.
    EXPECT_EQ(MissileFacing(1, INT_MAX / 2, 0), 3);
}

TEST(MissileMotion, StraightAndArc) {
    MissileMotion m = ComputeMissileMotion(48, 0, false);
    EXPECT_EQ(m.stepX, 35);
    EXPECT_EQ(m.stepY, 0);
    m = ComputeMissileMotion(48, 32, false);
    EXPECT_EQ(m.stepX, 28);
    EXPECT_EQ(m.stepY, -17);  // y grows upward: negated for dy > 0
    EXPECT_FALSE(m.arc);
    m = ComputeMissileMotion(48, 32, true);
    EXPECT_TRUE(m.arc);
    EXPECT_EQ(m.stepX, 20);
    EXPECT_EQ(m.stepY, -13);
    EXPECT_EQ(m.arcA, -13);
    EXPECT_EQ(m.arcB, -20);
    EXPECT_EQ(m.arcP, 11);
    EXPECT_EQ(m.arcQ, 18);
    m = ComputeMissileMotion(-48, 32, true);
    EXPECT_EQ(m.stepX, -20);
    EXPECT_EQ(m.arcA, 13);
    EXPECT_EQ(m.arcP, -11);
    m = ComputeMissileMotion(0, 32, true);  // straight up: no arc words
    EXPECT_EQ(m.stepY, -26);
    EXPECT_EQ(m.arcA, 0);
    EXPECT_EQ(m.arcB, 0);
    EXPECT_EQ(m.arcP, 0);
    EXPECT_EQ(m.arcQ, 0);
    std::mt19937 rng(9);
    for (int i = 0; i < 10000; ++i) {
        int dx = static_cast<int>(rng() % 20001) - 10000, dy = static_cast<int>(rng() % 20001) - 10000;
        if (dx == 0 && dy == 0) continue;
        MissileMotion r = ComputeMissileMotion(dx * 48, dy * 32, i & 1);
        EXPECT_LE(std::abs(r.stepX), 35);
        EXPECT_LE(std::abs(r.stepY), 35);
    }
}

TEST(CastEffects, FacingAndFixedIds) {
    const int expected[] = {5, 5, 6, 7, 0, 1, 2, 3, 4, 5};
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(CastFacing(d), expected[d]) << d;
    EXPECT_EQ(FixedPerformEffectSlot(540010), 0);
    EXPECT_EQ(FixedPerformEffectSlot(520010), 10);
    EXPECT_EQ(FixedPerformEffectSlot(520011), -1);
}

TEST(PlacedEffects, KeptInDiamondOrderEndedInPlaceAndBounded) {
    EffectList list;
    const int32_t a = 10000 + 1, b = 10000 + 2;  // slot values of two built-in effects
    list.Update(a, 5, 5, 2, 1, 0);    // order 0
    list.Update(a, 10, 5, 2, 2, 0);   // -5
    list.Update(b, 0, 7, 2, 3, 0);    // 7
    list.Update(b, 3, 3, 2, 4, 0);    // 0, after the equal one
    ASSERT_EQ(list.Nodes().size(), 4u);
    EXPECT_EQ(list.Nodes()[0].layer, 2);
    EXPECT_EQ(list.Nodes()[1].layer, 1);
    EXPECT_EQ(list.Nodes()[2].layer, 4);
    EXPECT_EQ(list.Nodes()[3].layer, 3);
    EXPECT_EQ(list.Nodes()[1].followUp, -1);
    list.Update(a, 5, 5, 0, 0, 0);  // ends the node of that animation at that cell only
    EXPECT_EQ(list.Nodes()[1].mode, 1);
    EXPECT_EQ(list.Nodes()[1].counter, 10000);
    EXPECT_EQ(list.Nodes()[1].followUp, 0);
    EXPECT_EQ(list.Nodes()[2].mode, 2);
    list.Update(b, 5, 5, 0, 0, 0);  // another animation: nothing
    EXPECT_EQ(list.Nodes()[2].mode, 2);

    // A server placing loops without end fills the list only to its bound.
    for (size_t i = 0; i < 2 * EffectList::kMaxNodes; ++i) list.Update(a, 1, 1, 2, 0, 1);
    EXPECT_EQ(list.Size(), EffectList::kMaxNodes);
}
