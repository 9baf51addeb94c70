/*
 * Checks the random sequence and the clock functions against fixed values. The generator keeps its
 * state per thread, so a test that expects exact numbers first seeds its own thread or starts a
 * new one. A TestClock takes over timeGetTime and Sleep while it exists, and its destruction gives
 * them back to the real clock.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/winrand.h"

TEST(WinRand, SequenceOfTheWindowsLibrary) {
    win::srand(1);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(win::rand());
    EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    win::srand(12345);
    got.clear();
    for (int i = 0; i < 3; ++i) got.push_back(win::rand());
    EXPECT_EQ(got, (std::vector<int>{7584, 19164, 25795}));

    // Reseeding restarts the sequence; results stay in 15 bits.
    win::srand(1);
    EXPECT_EQ(win::rand(), 41);
    for (int i = 0; i < 100000; ++i) {
        int r = win::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, win::kRandMax);
    }
}

TEST(WinRand, EachThreadStartsWithSeedOne) {
    win::srand(999);
    win::rand();
    int first = -1;
    // 41 is the first value after srand(1), so getting it here shows that the seed 999 stayed with
    // the calling thread.
    std::thread t([&] { first = win::rand(); });
    t.join();
    EXPECT_EQ(first, 41);
}

TEST(Clock, TestClockDrivesTimeAndSleep) {
    {
        TestClock clock(5000);
        EXPECT_EQ(timeGetTime(), 5000u);
        clock.Advance(250);
        EXPECT_EQ(timeGetTime(), 5250u);
        Sleep(10000);  // returns at once, moving the driven clock
        EXPECT_EQ(timeGetTime(), 15250u);
        EXPECT_EQ(clock.Now(), 15250u);
        clock.Set(0xFFFFFFF0u);
        clock.Advance(0x20);  // wraps like the 32-bit counter
        EXPECT_EQ(timeGetTime(), 0x10u);
        uint32_t before = 0xFFFFFFF0u;
        // Unsigned subtraction still gives the elapsed time across the wrap: 0x10 - 0xFFFFFFF0 is
        // 0x20 in 32 bits.
        EXPECT_EQ(timeGetTime() - before, 0x20u);
    }
    // Back on the real clock: monotonic, and Sleep really waits.
    uint32_t a = timeGetTime();
    Sleep(20);
    uint32_t b = timeGetTime();
    EXPECT_GE(b - a, 19u);
    EXPECT_LT(b - a, 5000u);
}

TEST(Clock, CalendarTimeIsTheCLibraryTime) {
    std::time_t before = std::time(nullptr);
    std::time_t now = CalendarTime();
    EXPECT_GE(now, before);
    // Both values are whole seconds, so a second may tick over between the two calls.
    EXPECT_LE(now - before, 2);
}
