// The caches' report: every cache names its budget, the budgets stay under the stated
// bound, and the line tools/memreport.py reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/cachereport.h"

TEST(CacheReport, EveryCacheHoldsWithinItsBudgetAndTheBudgetsStayUnderTheBound) {
    const std::vector<CacheUse> uses = CacheUses();
    std::set<std::string> names;
    for (const CacheUse& u : uses) {
        EXPECT_TRUE(names.insert(u.name).second) << u.name << " listed twice";
        EXPECT_GT(u.budget, 0u) << u.name;
        EXPECT_LE(u.bytes, u.budget) << u.name;
    }
    for (const char* name : {"figures", "composed", "figure poses", "sprite colours", "text stamps", "kept texts",
                             "log lines", "ground", "sounds", "map objects", "item icons", "glyphs", "skill effects",
                             "portraits", "state icons", "skill icons", "area grids"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(uses.size(), 17u);
    EXPECT_LE(CacheBudgetTotal(uses), kCacheBudgetBound);
}

TEST(CacheReport, LineGivesEachCacheTheTotalAndTheResidentMemory) {
    const std::vector<CacheUse> uses = {{"figures", 10, 20}, {"text stamps", 3, 4}};
    EXPECT_EQ(DescribeCacheUses(uses, 4096), "figures 10/20, text stamps 3/4; total 13/24; rss 4096");
    EXPECT_EQ(DescribeCacheUses({}, 0), "; total 0/0; rss 0");
    EXPECT_GT(ResidentBytes(), 0u);
}
