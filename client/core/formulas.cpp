/*
 * Stateless calculations for skills, figures, text and areas. Skill costs come either from a
 * constant table, once the level is brought into its range, or from a formula worked in 64 bits
 * and saturated to 32. The rest turn an action or weapon code into a number, repair cut
 * double-byte text in place, and test a point against a rectangle or its diamond. Nothing is kept
 * between calls, so the order of calls does not matter.
 */
#include "core/formulas.h"

#include <cstring>
#include <utility>

namespace {

struct SkillCost {
    int32_t experience;
    int32_t money;
};

// The cost of the next level, by current level.
constexpr SkillCost kSkillCosts[kSkillCostRows] = {
    {20, 2}, {40, 4}, {61, 5}, {85, 7}, {117, 9},  // 0
    {162, 15}, {226, 24}, {320, 37}, {453, 57}, {637, 86},  // 5
    {887, 129}, {1216, 172}, {1642, 216}, {2184, 285}, {2861, 356},  // 10
    {3695, 500}, {4709, 617}, {5928, 733}, {7378, 893}, {9088, 1055},  // 15
    {11087, 1560}, {13405, 1824}, {16077, 2125}, {19136, 2424}, {22618, 2808},  // 20
    {26562, 3309}, {31005, 3809}, {35989, 4251}, {41557, 4802}, {47752, 5615},  // 25
    {54620, 7886}, {62208, 9017}, {70565, 10270}, {79741, 11784}, {89789, 13180},  // 30
    {100762, 15199}, {112714, 17252}, {125704, 19323}, {139789, 21585}, {155029, 24047},  // 35
    {171487, 30826}, {189224, 34166}, {208306, 37782}, {228800, 41690}, {250773, 45906},  // 40
    {274295, 51544}, {299437, 56525}, {326272, 61876}, {354874, 67615}, {385320, 74307},  // 45
    {417687, 90249}, {452053, 97435}, {488501, 106531}, {527112, 115490}, {567970, 125029},  // 50
    {611162, 139833}, {656773, 151959}, {704893, 163852}, {755613, 176463}, {809024, 189824},  // 55
    {865220, 215871}, {924296, 233070}, {986349, 249869}, {1051477, 267605}, {1119781, 286315},  // 60
    {1191362, 308059}, {1266322, 328941}, {1344768, 350921}, {1426805, 374040}, {1512541, 398340},  // 65
    {1602087, 446036}, {1695552, 471800}, {1793050, 503736}, {1894696, 534706}, {2000605, 567158},  // 70
    {2110895, 625538}, {2225685, 662548}, {2345096, 704539}, {2469250, 745154}, {2598272, 794820},  // 75
    {2732287, 855029}, {2871421, 906482}, {3015805, 964659}, {3165568, 1021241}, {3320842, 1085196},  // 80
    {3481762, 1159559}, {3648461, 1225110}, {3821077, 1299157}, {3999749, 1370852}, {4184616, 1451817},  // 85
    {4375820, 1571567}, {4573504, 1662319}, {4777813, 1749885}, {4988893, 1848733}, {5206893, 1943955},  // 90
    {5431962, 2097683}, {5664250, 2203380}, {5903912, 2322649}, {6151101, 2437191}, {6405973, 2566423},  // 95
    {6668687, 2691839}, {6939400, 2831718}, {7218274, 2965663}, {7505472, 3116750}, {7801157, 3261228},  // 100
    {8105495, 3416214}, {8418653, 3571469}, {8740800, 3732257}, {9072106, 3913548}, {9412744, 4086379},  // 105
    {9762887, 4331138}, {10122709, 4518834}, {10492389, 4712916}, {10872104, 4931673}, {11262034, 5139632},  // 110
    {11662362, 5415889}, {12073269, 5640186}, {12494941, 5892978}, {12927565, 6132750}, {13371328, 6402975},  // 115
    {13826420, 6591426}, {14293032, 6877035}, {14771357, 7147355}, {15261589, 7451995}, {15763925, 7740031},  // 120
    {16278562, 8084147}, {16805698, 8391492}, {17345536, 8737849}, {17898277, 9064686}, {18464125, 9433009},  // 125
    {19043287, 9780244}, {19635968, 10358183}, {20242378, 10733513}, {20862728, 11119551}, {21497229, 11554527},  // 130
    {22146095, 12376287}, {22809541, 12853290}, {23487784, 13301655}, {24181042, 13762341}, {24889536, 14235597},  // 135
    {25613487, 15212397}, {26353117, 15728193}, {27108653, 16257771}, {27880320, 16801405}, {28668346, 17359368},  // 140
    {29472962, 18510388}, {30294397, 19116801}, {31132885, 19738879}, {31988661, 20376921}, {32861960, 21031231},  // 145
    {33753020, 21702114},  // 150
};

// Guards the table index: levels -1 and 151 would read outside kSkillCosts, and use rows 0 and 150
// instead.
int ClampLevel(int level) {
    if (level < 0) return 0;
    if (level > kMaxSkillLevel) return kMaxSkillLevel;
    return level;
}

int32_t Saturate(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t SkillExpCost(int level) { return kSkillCosts[ClampLevel(level)].experience; }

int32_t SkillMoneyCost(int level) { return kSkillCosts[ClampLevel(level)].money; }

int32_t SkillPotentialCost(int level) {
    // Widened before adding, so neither level + 1 nor its square can overflow. Level 46339 still
    // fits with 2147395601; level 46340 gives 2147488282 and is capped.
    int64_t next = static_cast<int64_t>(level) + 1;
    return Saturate(next * next + 1);
}

int32_t SkillContributionCost(int level, bool special) {
    int64_t base;
    if (special)
        base = level >= 40 ? static_cast<int64_t>(level) - 39 : 0;
    else
        base = static_cast<int64_t>(level) + 1;
    // The division drops the last digit before 10 is added, so an exact multiple also moves up:
    // ordinary level 8 has base 9 and costs 10, level 9 has base 10 and costs 20.
    return Saturate(base / 10 * 10 + 10);
}

// Only action 6 depends on the state. Other positive actions except 10 pass through unchanged, and
// zero or negative ones fall back to 1.
int AnimationForAction(int action, int state) {
    if (action == 6) {
        if (state == 2 || state == 6) return 7;
        if (state == 3 || state == 7) return 8;
        return 6;
    }
    if (action == 10) return 9;
    if (action > 0) return action;
    return 1;
}

// The code picks a class and the model's hundreds digit then picks its variant, below 10 for even
// and above 10 for odd. 'E' and 'O' therefore end alike: 5 on an even digit, 15 on an odd one.
int WeaponClassForCode(int code, int model) {
    int weaponClass;
    if (code == 'E')
        weaponClass = 5;
    else if (code == 'O')
        weaponClass = 15;
    else
        weaponClass = static_cast<int>(Saturate(static_cast<int64_t>(code) - 60));
    // Code 'H' (72) starts as 12; model 40000 lifts it to 16, and its even hundreds digit then
    // brings it down to 6.
    if (model >= 40000 && (weaponClass == 2 || weaponClass == 12)) weaponClass += 4;
    // Compared with 0, not 1, because the remainder is negative for a negative model.
    bool odd = (model / 100 % 10) % 2 != 0;
    if (!odd && weaponClass > 10)
        weaponClass -= 10;
    else if (odd && weaponClass < 10)
        weaponClass += 10;
    return weaponClass;
}

void TrimBrokenDbcsTail(char* text) {
    if (text == nullptr) return;
    const size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) i += static_cast<unsigned char>(text[i]) > 0x7F ? 2 : 1;
    // Only an unpaired last byte makes the two-byte step overshoot: bytes 41 B0 move i through 0,
    // 1, 3 with length 2, so B0 is cut. Empty text leaves i at 0 and never reaches length - 1.
    if (i > length) text[length - 1] = '\0';
}

namespace {

// The diamond inscribed in [x1, x2] x [y1, y2] (ordered), walked from one tip: along the
// long axis the half-width grows by one row (or column) each time the accumulated
// short side passes the long side. The walk reaches distance d from the centre line
// at step floor(d * long / short) + 1, so that step is computed directly; a huge area
// from a bad file costs no time.
bool InDiamond(int64_t x, int64_t y, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int64_t cx = x1 + (x2 - x1) / 2;
    const int64_t cy = y1 + (y2 - y1) / 2;
    const int64_t w = cx - x1 + 1;
    const int64_t h = cy - y1 + 1;
    // Both centre lines belong to the diamond over their full length, including the extra end row
    // or column of an even-sized area.
    if (x == cx || y == cy) return true;
    if (w >= h) {
        const int64_t d = y > cy ? y - cy : cy - y;
        // For corners (0,0) and (10,4), w is 6 and h is 3. At y = 1, d is 1, step is 3 and c is 2,
        // so x from 2 to 8 hits.
        const int64_t step = d * w / h + 1;
        // With an even number of rows the far one lies h from the centre, which gives step w + 1:
        // nothing but its centre column hits.
        if (step > w) return false;
        const int64_t c = x1 + step - 1;
        return c <= x && x <= 2 * cx - c;
    }
    const int64_t d = x > cx ? x - cx : cx - x;
    const int64_t step = d * h / w + 1;
    if (step > h) return false;
    const int64_t r = y1 + step - 1;
    return r <= y && y <= 2 * cy - r;
}

}  // namespace

bool IsPointInArea(int x, int y, int kind, int x1, int y1, int x2, int y2) {
    // Ordering the corners first is what lets the bounds test and InDiamond assume x1 <= x2 and y1
    // <= y2. Points on the border count as inside.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    if (kind == 0) return true;
    if (kind != 1) return false;
    return InDiamond(x, y, x1, y1, x2, y2);
}
