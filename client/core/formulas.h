#pragma once
#include <cstdint>

// Skill levels run from 0 to kMaxSkillLevel; the cost tables have one row per level
// (the cost of reaching the next level).
constexpr int kMaxSkillLevel = 150;
constexpr int kSkillCostRows = kMaxSkillLevel + 1;

// Experience and money for raising a skill from level to level + 1. A level from the
// server outside 0..150 is clamped to that range.
int32_t SkillExpCost(int level);
int32_t SkillMoneyCost(int level);
// (level + 1)^2 + 1, saturated at INT32_MAX.
int32_t SkillPotentialCost(int level);
// The smallest multiple of 10 above the base: (level + 1) for ordinary skills, and for
// the special skills the levels past 39 (0 below level 40).
int32_t SkillContributionCost(int level, bool special);

// Animation number of the person renderer for an action in a state.
int AnimationForAction(int action, int state);
// Weapon class index for a weapon code letter and a body model number.
int WeaponClassForCode(int code, int model);

// Removes a lone lead byte left at the end of a GBK text by a cut.
void TrimBrokenDbcsTail(char* text);

// Hit test of a point against an area given by two corners (any order). Kind 0 is the
// whole rectangle, kind 1 the diamond inscribed in it; other kinds never hit.
bool IsPointInArea(int x, int y, int kind, int x1, int y1, int x2, int y2);
