#include "core/itemquality.h"

#include <gtest/gtest.h>

// The three places an item's name is drawn share one table and differ in how many tiers
// they show and in the colour of any other quality.
TEST(ItemQualityColour, EachPlaceShowsItsTiersAndItsDefault) {
    struct Case {
        int quality;
        uint32_t item, listed, ground;
    } cases[] = {
        {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},   // plain
        {1, 0x00FFFF, 0x00FFFF, 0x00FFFF},
        {2, 0xFFFF00, 0xFFFF00, 0xFFFF00},
        {3, 0xF076FC, 0xF076FC, 0xF076FC},
        {4, 0x00FF00, 0x00FF00, 0x00FF00},
        {5, 0x9B170A, 0xFFFFFF, 0xFFFF00},   // the rare tiers only in the bag and the look window
        {6, 0xE8240F, 0xFFFFFF, 0xFFFF00},
        {9, 0xFC6805, 0xFFFFFF, 0xFFFF00},
        {10, 0xFFFFFF, 0xFFFFFF, 0xFFFF00},  // past the table
        {-1, 0xFFFFFF, 0xFFFFFF, 0xFFFF00},
        {255, 0xFFFFFF, 0xFFFFFF, 0xFFFF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemQualityColour(c.quality), c.item) << c.quality;
        EXPECT_EQ(ListedQualityColour(c.quality), c.listed) << c.quality;
        EXPECT_EQ(GroundItemQualityColour(c.quality), c.ground) << c.quality;
    }
}
