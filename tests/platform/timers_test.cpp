// One-shot timers on the driven clock: they fire once at their time, restart, cancel and
// survive the clock's 32-bit wrap.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/timers.h"

TEST(TimerService, FiresOnceAtItsTimeAndNotAfterCancel) {
    TestClock clock(5000);
    TimerService timers;
    ASSERT_TRUE(timers.Start(16, 500));
    clock.Advance(499);
    EXPECT_FALSE(timers.Fire(16));
    EXPECT_TRUE(timers.Running(16));
    clock.Advance(1);
    EXPECT_TRUE(timers.Fire(16));
    EXPECT_FALSE(timers.Fire(16)) << "one shot";
    EXPECT_FALSE(timers.Running(16));

    timers.Start(16, 500);
    clock.Advance(300);
    timers.Start(16, 500);  // a restart counts from now
    clock.Advance(300);
    EXPECT_FALSE(timers.Fire(16));
    timers.Cancel(16);
    clock.Advance(1000);
    EXPECT_FALSE(timers.Fire(16));

    EXPECT_FALSE(timers.Start(-1, 10));
    EXPECT_FALSE(timers.Start(TimerService::kTimers, 10));
    EXPECT_FALSE(timers.Fire(99));
}

TEST(TimerService, TheClockWrapDoesNotFireEarly) {
    TestClock clock(0xFFFFFF00u);
    TimerService timers;
    timers.Start(0, 500);
    clock.Advance(0x100);  // the clock wrapped to 0
    EXPECT_FALSE(timers.Fire(0));
    clock.Advance(244);
    EXPECT_TRUE(timers.Fire(0));
}
