#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Several threads increment a plain counter under the lock word; without mutual exclusion
// (or without acquire/release ordering) increments get lost, which ThreadSanitizer or the
// count shows.
TEST(LockWord, ExcludesUnderContention) {
    WLockWord word{0};
    long counter = 0;
    int inside = 0;
    std::atomic<bool> overlap{false};
    constexpr int kThreads = 8, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                WLockGuard guard(&word);
                if (++inside != 1) overlap = true;
                ++counter;
                --inside;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(word.load(), 0);
}

TEST(LockWord, HolderBlocksOthersUntilUnlock) {
    WLockWord word{0};
    WThreadLock(&word);
    EXPECT_EQ(word.load(), 1);
    std::atomic<bool> got{false};
    std::thread other([&] {
        WThreadLock(&word);
        got = true;
        WThreadUnlock(&word);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(got.load());
    WThreadUnlock(&word);
    other.join();
    EXPECT_TRUE(got.load());
}

TEST(AutoResetEvent, SetBeforeWaitIsKeptForOneWaitOnly) {
    AutoResetEvent ev;
    EXPECT_FALSE(ev.Wait(0));
    ev.Set();
    ev.Set();  // setting a set event changes nothing
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_FALSE(ev.Wait(10));  // reset by the first wait
}

TEST(AutoResetEvent, EachSetReleasesExactlyOneWaiter) {
    AutoResetEvent ev;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (ev.Wait(5000)) released++;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released.load(), 0);
    for (int expected = 1; expected <= 3; ++expected) {
        ev.Set();
        for (int spin = 0; spin < 500 && released.load() < expected; ++spin)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(released.load(), expected);
    }
    for (auto& w : waiters) w.join();
    EXPECT_FALSE(ev.Wait(0));
}

TEST(AutoResetEvent, InfiniteWaitWakesOnSet) {
    AutoResetEvent ev;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ev.Set();
    });
    EXPECT_TRUE(ev.Wait(-1));
    setter.join();
}

TEST(ThreadPriority, RaisingNeverFails) {
    std::thread t([] { RaiseCurrentThreadPriority(); });
    t.join();
    SUCCEED();
}
