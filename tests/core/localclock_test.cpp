/*
 * Compares a LocalClock's fields and formatted text with localtime_r applied to the clock's own
 * Time(), not to a fresh reading, so a second passing during the test causes no mismatch.
 */
#include "core/localclock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(LocalClock, FieldsMatchTheLocalTimeOfItsSnapshot) {
    LocalClock clock;
    std::tm expected{};
    std::time_t time = clock.Time();
    ASSERT_NE(localtime_r(&time, &expected), nullptr);
    EXPECT_EQ(clock.Year(), expected.tm_year + 1900);
    EXPECT_EQ(clock.Month(), expected.tm_mon + 1);
    EXPECT_EQ(clock.Day(), expected.tm_mday);
    EXPECT_EQ(clock.Hour(), expected.tm_hour);
    EXPECT_EQ(clock.Minute(), expected.tm_min);
    EXPECT_EQ(clock.Second(), expected.tm_sec);
    EXPECT_GE(clock.Year(), 2024);

    char text[32];
    ASSERT_GT(clock.Format(text, sizeof text, "%Y-%m-%d"), 0u);
    char built[32];
    std::snprintf(built, sizeof built, "%04d-%02d-%02d", clock.Year(), clock.Month(), clock.Day());
    EXPECT_STREQ(text, built);

    std::time_t before = clock.Time();
    clock.Update();
    // Both readings may fall in the same second, so equality has to pass.
    EXPECT_GE(clock.Time(), before);
}

TEST(LocalClock, FormatIntoATooSmallBufferGivesAnEmptyText) {
    LocalClock clock;
    // A date like 2024-01-01 needs 11 bytes with its terminator. The buffer starts as "abc" so
    // that the empty text must come from Format.
    char text[4] = "abc";
    EXPECT_EQ(clock.Format(text, sizeof text, "%Y-%m-%d"), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(clock.Format(nullptr, 8, "%Y"), 0u);
}
