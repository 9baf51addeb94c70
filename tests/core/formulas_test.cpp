/*
 * Pins down the free functions of the formulas header with tables of inputs and expected results:
 * skill costs, animation and weapon class choices, and the trimming of a cut double-byte
 * character. The point-in-area function is checked in three ways: against a drawn picture, at
 * extreme coordinates, and against a slower stepwise walk defined here, over random rectangles.
 * The tests share no state, so each can be read and run alone.
 */
#include "core/formulas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

TEST(SkillCost, ReadsTheTableAndClampsLevelsFromOutside) {
    // Levels outside the table take the nearest end: -1 and INT_MIN cost the same as 0, 151 and
    // INT_MAX the same as 150. The two extremes also catch arithmetic done on the level before it
    // is clamped.
    struct Case {
        int level;
        int32_t experience;
        int32_t money;
    } cases[] = {
        {0, 20, 2},           {9, 637, 86},           {10, 887, 129},       {75, 2110895, 625538},
        {149, 32861960, 21031231}, {150, 33753020, 21702114},
        {-1, 20, 2},          {INT_MIN, 20, 2},        {151, 33753020, 21702114}, {INT_MAX, 33753020, 21702114},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkillExpCost(c.level), c.experience) << c.level;
        EXPECT_EQ(SkillMoneyCost(c.level), c.money) << c.level;
    }
    // Costs only grow with the level.
    for (int level = 1; level <= kMaxSkillLevel; ++level) {
        // The loop has to stop at the maximum level: clamped levels cost the same (150 and 151
        // both give 33753020), so strict growth would fail beyond it.
        EXPECT_GT(SkillExpCost(level), SkillExpCost(level - 1)) << level;
        EXPECT_GT(SkillMoneyCost(level), SkillMoneyCost(level - 1)) << level;
    }
}

TEST(SkillCost, PotentialAndContribution) {
    // The rows fit (level + 1) squared plus 1: 9 gives 101. Unlike the table costs this one is not
    // clamped to level 0, so -1 gives 1 and not 2.
    EXPECT_EQ(SkillPotentialCost(0), 2);
    EXPECT_EQ(SkillPotentialCost(9), 101);
    EXPECT_EQ(SkillPotentialCost(150), 151 * 151 + 1);
    EXPECT_EQ(SkillPotentialCost(-1), 1);
    EXPECT_EQ(SkillPotentialCost(INT_MAX), INT32_MAX);  // saturates instead of wrapping

    // The ordinary rows fit ((level + 1) / 10 + 1) * 10: 9 gives 20, 19 gives 30. The special rows
    // are 40 lower with a floor of 10: 49 gives 60 - 40 = 20, and 0 gives 10. For INT_MAX the
    // ordinary result would be 2147483650, past int32_t, while the special one is 2147483610 and
    // fits, so the 40 must come off before saturating.
    struct Case {
        int level;
        bool special;
        int32_t cost;
    } cases[] = {
        {9, false, 20},  {10, false, 20}, {19, false, 30}, {0, false, 10}, {150, false, 160},
        {45, true, 10},  {49, true, 20},  {0, true, 10},   {39, true, 10}, {59, true, 30},
        {INT_MAX, false, INT32_MAX},  // saturates instead of wrapping
        {INT_MAX, true, 2147483610},
    };
    for (const Case& c : cases) EXPECT_EQ(SkillContributionCost(c.level, c.special), c.cost) << c.level << c.special;
}

TEST(AnimationForAction, MapsActionsAndStates) {
    // For action 6 the state matters: bit 2 selects 7, bits 2 and 1 together select 8, and bit 4
    // changes nothing (2 and 6 agree, 3 and 7 agree). Actions below 1 give animation 1.
    struct Case {
        int action;
        int state;
        int animation;
    } cases[] = {
        {6, 2, 7}, {6, 6, 7}, {6, 3, 8}, {6, 7, 8}, {6, 0, 6}, {6, 4, 6},
        {10, 0, 9}, {10, 3, 9}, {1, 0, 1}, {5, 2, 5}, {11, 0, 11}, {0, 0, 1}, {-4, 2, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(AnimationForAction(c.action, c.state), c.animation) << c.action << "/" << c.state;
}

TEST(WeaponClassForCode, LettersModelsAndHundredsParity) {
    // An odd number of hundreds adds 10 to most classes: 'E' gives 5 at 200 and 15 at 100. Codes
    // 62 and 72 start from 2 and gain 4 at model 40000, so 40100 gives 2 + 4 + 10 = 16 but 39900
    // gives 12. The row with -100 matters because -1 % 2 is -1 in C++, so a parity test written as
    // == 1 would miss it.
    struct Case {
        int code;
        int model;
        int weaponClass;
    } cases[] = {
        {'E', 100, 15}, {'E', 200, 5}, {62, 40000, 6},  // class 2 plus 4, hundreds digit 0
        {'O', 0, 5},    {'O', 100, 15}, {'A', 0, 5},    {'A', 300, 15},
        {62, 100, 12},  {62, 40100, 16}, {72, 40000, 6}, {72, 40100, 16}, {72, 39900, 12},
        {71, 0, 1},     {70, 0, 10},    {70, 100, 10},  {60, 0, 0},     {60, -100, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(WeaponClassForCode(c.code, c.model), c.weaponClass) << c.code << "/" << c.model;
}

// Bytes have to be paired from the front to tell a lone lead byte: in D6 D0 the last byte is a
// trail and stays, in D6 D0 CE the CE has no partner and goes.
TEST(TrimBrokenDbcsTail, RemovesOnlyALoneLeadByte) {
    struct Case {
        std::string text;
        std::string result;
    } cases[] = {
        {"abc\xD6", "abc"},
        {"ab\xD6\xD0", "ab\xD6\xD0"},
        {"\xD6\xD0\xCE", "\xD6\xD0"},
        {"\xD6", ""},
        {"a\xD6\xD0z", "a\xD6\xD0z"},
        {"", ""},
        {"\xD6z\xD6", "\xD6z"},  // z is the trail of the first character
    };
    for (Case& c : cases) {
        // The function edits in place, so it gets a copy. The comparison goes through c_str()
        // because a terminator written into the buffer does not change text.size().
        std::string text = c.text;
        TrimBrokenDbcsTail(text.data());
        EXPECT_EQ(std::string(text.c_str()), c.result);
    }
    TrimBrokenDbcsTail(nullptr);
}

namespace {
// The walk across the diamond, step by step, as a reference for the direct computation.
bool WalkDiamond(int x, int y, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    // Plain int arithmetic is enough for the small corners used here, -40 to 40; the INT_MIN to
    // INT_MAX areas must not be passed to this walk.
    int cx = x1 + (x2 - x1) / 2, cy = y1 + (y2 - y1) / 2;
    int w = cx - x1 + 1, h = cy - y1 + 1;
    // The centre row and column span the whole rectangle. The walk below does not produce them,
    // since k is already 1 at its first match.
    if (x == cx || y == cy) return true;
    // Each step along the longer half adds the shorter half to acc, and each overflow moves k one
    // line away from the centre. For 0..8 by 0..4, w is 5 and h is 3: c = 1 brings acc to 6, so k
    // = 1 and rows 1 and 3 span 1..7; c = 3 brings it to 7, so k = 2 and rows 0 and 4 span 3..5.
    int acc = 0, k = 0;
    if (w >= h) {
        for (int c = x1; c <= cx; ++c) {
            acc += h;
            if (acc > w) {
                acc -= w;
                ++k;
                if (cy + k == y || cy - k == y) return c <= x && x <= 2 * cx - c;
            }
        }
    } else {
        // The same walk with the axes exchanged, for areas taller than wide.
        for (int r = y1; r <= cy; ++r) {
            acc += w;
            if (acc > h) {
                acc -= h;
                ++k;
                if (cx + k == x || cx - k == x) return r <= y && y <= 2 * cy - r;
            }
        }
    }
    // Reached when no step lands on the point's line. With y from 0 to 5, cy is 2 and k ends at 2,
    // so row 5 keeps only its centre column.
    return false;
}
}  // namespace

TEST(IsPointInArea, DrawsADiamondInsideTheRectangle) {
    const char* expected[] = {
        "...###...",
        ".#######.",
        "#########",
        ".#######.",
        "...###...",
    };
    for (int y = -1; y <= 5; ++y) {
        std::string row;
        // The corners are passed bottom-right first and shifted by 100 and 50, so the picture also
        // shows that corner order and position do not matter.
        for (int x = -1; x <= 9; ++x) row += IsPointInArea(x + 100, y + 50, 1, 108, 54, 100, 50) ? '#' : '.';
        std::string want = (y < 0 || y > 4) ? std::string(11, '.') : "." + std::string(expected[y]) + ".";
        EXPECT_EQ(row, want) << "row " << y;
    }
}

TEST(IsPointInArea, KindsAndEdges) {
    EXPECT_TRUE(IsPointInArea(0, 0, 0, 0, 0, 8, 4));   // the corner is inside the rectangle
    EXPECT_FALSE(IsPointInArea(0, 0, 1, 0, 0, 8, 4));  // but outside the diamond
    EXPECT_TRUE(IsPointInArea(8, 4, 0, 8, 4, 0, 0));
    EXPECT_FALSE(IsPointInArea(9, 4, 0, 0, 0, 8, 4));
    EXPECT_FALSE(IsPointInArea(4, 2, 2, 0, 0, 8, 4));  // unknown kind
    EXPECT_FALSE(IsPointInArea(4, 2, -1, 0, 0, 8, 4));
    EXPECT_TRUE(IsPointInArea(3, 3, 1, 3, 3, 3, 3));   // a single point
    // A huge area from a bad file answers at once and without overflow.
    EXPECT_TRUE(IsPointInArea(0, 0, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // The width INT_MAX - INT_MIN is 4294967295, more than an int holds. Half of it added to
    // INT_MIN puts the centre column at -1, where this point lies.
    EXPECT_TRUE(IsPointInArea(-1, 0, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_FALSE(IsPointInArea(INT_MIN, INT_MIN, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_TRUE(IsPointInArea(INT_MAX, INT_MAX, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
}

TEST(IsPointInArea, MatchesTheStepwiseWalk) {
    // A fixed seed repeats the same areas on each run. Corners are drawn unordered and may
    // coincide, so swapped and one-line areas are covered too.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> corner(-40, 40);
    for (int round = 0; round < 400; ++round) {
        int x1 = corner(random), y1 = corner(random), x2 = corner(random), y2 = corner(random);
        for (int y = std::min(y1, y2) - 1; y <= std::max(y1, y2) + 1; ++y)
            for (int x = std::min(x1, x2) - 1; x <= std::max(x1, x2) + 1; ++x)
                ASSERT_EQ(IsPointInArea(x, y, 1, x1, y1, x2, y2), WalkDiamond(x, y, x1, y1, x2, y2))
                    << x << "," << y << " in " << x1 << "," << y1 << "-" << x2 << "," << y2;
    }
}
