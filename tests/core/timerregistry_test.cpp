#include "core/timerregistry.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// Waits up to two seconds for a condition.
template <typename F>
bool Eventually(F condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}
}  // namespace

TEST(TimerRegistry, HoldsTenEntriesPerKeyAndAHundredKeys) {
    TimerRegistry registry;
    for (int i = 0; i < TimerRegistry::kEntriesPerKey; ++i) EXPECT_TRUE(registry.Add(7, i, 0));
    EXPECT_FALSE(registry.Add(7, 99, 0));
    EXPECT_EQ(registry.EntryCount(7), 10);
    for (uint32_t key = 100; registry.KeyCount() < TimerRegistry::kKeys; ++key) ASSERT_TRUE(registry.Add(key, 1, 0));
    EXPECT_FALSE(registry.Add(5000, 1, 0));  // a new key with the table full
    EXPECT_TRUE(registry.Remove(7, 3));
    EXPECT_FALSE(registry.Remove(7, 3));
    EXPECT_FALSE(registry.Remove(6, 0));
    EXPECT_TRUE(registry.Add(7, 3, 0));  // room again
    for (int i = 0; i < TimerRegistry::kEntriesPerKey; ++i) EXPECT_TRUE(registry.Remove(7, i));
    EXPECT_EQ(registry.EntryCount(7), 0);
    EXPECT_EQ(registry.KeyCount(), TimerRegistry::kKeys - 1);
    EXPECT_TRUE(registry.Add(5000, 1, 0));  // the emptied key gave its place back
}

TEST(TimerRegistry, WorkerWalksOnlyWhileTheTableHoldsSomething) {
    TimerRegistry registry;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(registry.WalkCount(), 0u);
    // Every key in use: a walk has no empty places to sleep on and finishes at once.
    for (uint32_t key = 0; key < TimerRegistry::kKeys; ++key) ASSERT_TRUE(registry.Add(key, 1, 0));
    EXPECT_TRUE(Eventually([&] { return registry.WalkCount() > 2; }));
    for (uint32_t key = 0; key < TimerRegistry::kKeys; ++key) ASSERT_TRUE(registry.Remove(key, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    uint64_t settled = registry.WalkCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(registry.WalkCount(), settled);
    // Adding again wakes it.
    for (uint32_t key = 0; key < TimerRegistry::kKeys; ++key) ASSERT_TRUE(registry.Add(key, 2, 0));
    EXPECT_TRUE(Eventually([&] { return registry.WalkCount() > settled + 2; }));
}

TEST(TimerRegistry, ShutdownJoinsPromptlyAndRefusesNewEntries) {
    TimerRegistry registry;
    ASSERT_TRUE(registry.Add(1, 1, 0));  // the worker is now sleeping on empty places
    auto start = std::chrono::steady_clock::now();
    registry.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(registry.Add(1, 1, 0));
    EXPECT_EQ(registry.KeyCount(), 0);
    registry.Shutdown();
    EXPECT_EQ(&TimerRegistry::Instance(), &TimerRegistry::Instance());
}
