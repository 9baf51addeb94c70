/*
 * Checks a fixed-size table of random numbers against a second implementation of its formula and
 * against the bounds of several ranges. Expected draws the reference values from win::rand, and
 * the table must give them back in the same order for the same seed. Later tests change the range
 * on a live table and read a run of values after each change.
 */
#include "core/randomtable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/winrand.h"

namespace {
// The value formula, drawn from the same generator.
std::vector<int32_t> Expected(unsigned int seed, int64_t minimum, int64_t maximum) {
    win::srand(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < RandomTable::kSize; ++i) {
        // Separate statements fix the order of the three draws. With 0 to 65535 the modulus is
        // 65536, so a drops out and b + c remains.
        int64_t a = win::rand();
        int64_t b = win::rand();
        int64_t c = win::rand();
        values.push_back(static_cast<int32_t>(minimum + (a * 65536 + b + c) % (maximum - minimum + 1)));
    }
    return values;
}
}  // namespace

TEST(RandomTable, FollowsTheFormulaAndCycles) {
    RandomTable table;
    table.Reseed(1234);
    std::vector<int32_t> expected = Expected(1234, 0, 65535);
    // The cursor moves before it reads: a fresh table starts at the second value.
    for (int i = 1; i <= RandomTable::kSize; ++i) EXPECT_EQ(table.Next(), expected[i % RandomTable::kSize]) << i;
    // After kSize reads the cursor is back at slot 0, so the next read repeats slot 1 with no new
    // draws.
    EXPECT_EQ(table.Next(), expected[1]);
}

TEST(RandomTable, StaysInsideItsRange) {
    RandomTable table;
    struct Range {
        int32_t minimum;
        int32_t maximum;
    } ranges[] = {{5, 5}, {0, 1}, {-10, 10}, {100, 65535}, {0, INT32_MAX}, {INT32_MIN, INT32_MAX}, {INT32_MIN, -1}};
    for (const Range& range : ranges) {
        table.SetRange(range.minimum, range.maximum);
        std::set<int32_t> seen;
        for (int i = 0; i < RandomTable::kSize; ++i) {
            int32_t value = table.Next();
            ASSERT_GE(value, range.minimum);
            ASSERT_LE(value, range.maximum);
            seen.insert(value);
        }
        if (range.minimum != range.maximum) {
            EXPECT_GT(seen.size(), 1u) << range.minimum << ".." << range.maximum;
        }
    }
}

TEST(RandomTable, ASingleValueRangeAndAReversedOneGiveTheMinimum) {
    RandomTable table;
    table.SetRange(5, 5);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(table.Next(), 5);
    }
    table.SetRange(7, 3);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(table.Next(), 7);
    }
}

TEST(RandomTable, NextNonNegativeFoldsNegativeValues) {
    RandomTable table;
    // INT32_MIN has no positive int32 counterpart, so plain negation could not fold the lowest
    // value.
    table.SetRange(INT32_MIN, -1);
    for (int i = 0; i < RandomTable::kSize; ++i) {
        ASSERT_GE(table.NextNonNegative(), 0);
    }
    table.SetRange(3, 9);
    for (int i = 0; i < 100; ++i) {
        int32_t value = table.NextNonNegative();
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 9);
    }
}
