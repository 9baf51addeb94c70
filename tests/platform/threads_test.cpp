#include "platform/threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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
    std::atomic<bool> got{false}, trying{false};
    std::thread other([&] {
        trying = true;
        WThreadLock(&word);
        got = true;
        WThreadUnlock(&word);
    });
    while (!trying.load()) std::this_thread::yield();
    // However long the other thread runs, it cannot pass the held word.
    for (int i = 0; i < 20000; ++i) std::this_thread::yield();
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
    std::atomic<int> released{0}, started{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            ++started;
            if (ev.Wait(-1)) released++;
        });
    while (started.load() < 3) std::this_thread::yield();
    EXPECT_EQ(released.load(), 0);
    for (int expected = 1; expected <= 3; ++expected) {
        ev.Set();
        // One set lets exactly one waiter through: the count reaches expected and stays.
        while (released.load() < expected) std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        EXPECT_EQ(released.load(), expected);
    }
    for (auto& w : waiters) w.join();
    EXPECT_FALSE(ev.Wait(0));
}

TEST(AutoResetEvent, InfiniteWaitWakesOnSet) {
    AutoResetEvent ev;
    std::thread setter([&] { ev.Set(); });
    EXPECT_TRUE(ev.Wait(-1));
    setter.join();
}

// Without the privilege to raise it, the priority stays where it was; it never drops.
TEST(ThreadPriority, RaisingNeverLowersIt) {
    int before = 0, after = 0;
    std::thread t([&] {
        before = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        RaiseCurrentThreadPriority();
        after = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    });
    t.join();
    EXPECT_LE(after, before);
    EXPECT_GE(after, before - 5);
}
