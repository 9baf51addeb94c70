/*
 * Exercises ObjectPool as raw storage through Alloc and Free and as a maker of objects through
 * Create and Destroy, first on one thread and then on eight. Storage arrives in chunks of 32, so
 * each expected free count is 32 times the chunk count less what is still held.
 */
#include "core/objectpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {
struct Small {
    explicit Small(int v) : value(v) {}
    ~Small() { ++destroyed; }
    int value;
    // Atomic because the thread test destroys objects concurrently. The count is shared by all
    // tests, so a test that checks it resets it first.
    static inline std::atomic<int> destroyed{0};
};

struct Wide {
    double a;
    long long b[5];
};
}  // namespace

TEST(ObjectPool, RefillsInChunksOf32AndReusesFreedObjects) {
    ObjectPool<Small> pool;
    EXPECT_EQ(pool.ChunkCount(), 0);
    std::vector<void*> held;
    // Alloc runs no constructor, so these slots go back through Free; Destroy would run a
    // destructor on an object that was never made.
    for (int i = 0; i < 32; ++i) held.push_back(pool.Alloc());
    EXPECT_EQ(pool.ChunkCount(), 1);
    EXPECT_EQ(pool.FreeCount(), 0);
    held.push_back(pool.Alloc());
    EXPECT_EQ(pool.ChunkCount(), 2);
    // Two chunks hold 64 slots and 33 are taken, which leaves 31.
    EXPECT_EQ(pool.FreeCount(), 31);
    EXPECT_EQ(std::set<void*>(held.begin(), held.end()).size(), held.size());

    void* last = held.back();
    pool.Free(last);
    // The same slot is handed out again and is still listed once in held, so the loop below frees
    // each slot exactly once.
    EXPECT_EQ(pool.Alloc(), last);  // the free list hands back the latest first
    for (void* p : held) pool.Free(p);
    pool.Free(nullptr);
    EXPECT_EQ(pool.FreeCount(), 64);
}

TEST(ObjectPool, CreatesAndDestroysObjects) {
    ObjectPool<Small> pool;
    Small::destroyed = 0;
    Small* a = pool.Create(41);
    Small* b = pool.Create(42);
    EXPECT_EQ(a->value, 41);
    EXPECT_EQ(b->value, 42);
    pool.Destroy(a);
    pool.Destroy(nullptr);
    EXPECT_EQ(Small::destroyed, 1);
    Small* c = pool.Create(43);
    // a's slot was the last one freed, so c gets it, and from here on only c may be destroyed.
    EXPECT_EQ(c, a);
    pool.Destroy(b);
    pool.Destroy(c);
    EXPECT_EQ(pool.FreeCount(), 32);

    ObjectPool<Wide> wide;
    Wide* w = wide.Create();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % alignof(Wide), 0u);
    wide.Destroy(w);
}

TEST(ObjectPool, IsSafeAcrossThreads) {
    ObjectPool<Small> pool;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &clashes, t] {
            std::vector<Small*> mine;
            for (int round = 0; round < kRounds; ++round) {
                // The value names its owner: thread 3 in round 5 stores 3 * 2000 + 5 = 6005, and
                // 6005 / 2000 is 3 again.
                mine.push_back(pool.Create(t * kRounds + round));
                // Three objects are made for every two given back, so each thread both reuses
                // slots and keeps forcing refills; 668 remain at its end.
                if (round % 3 == 2) {
                    // Give two back; an object shared with another thread would have changed.
                    for (int k = 0; k < 2; ++k) {
                        Small* s = mine.back();
                        mine.pop_back();
                        // The check comes before Destroy, since afterwards the slot may already
                        // belong to another thread.
                        if (s->value / kRounds != t) ++clashes;
                        pool.Destroy(s);
                    }
                }
            }
            for (Small* s : mine) {
                if (s->value / kRounds != t) ++clashes;
                pool.Destroy(s);
            }
        });
    }
    // The counts below are exact only once every thread has returned its objects.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(clashes, 0);
    EXPECT_EQ(pool.FreeCount(), pool.ChunkCount() * ObjectPool<Small>::kChunkObjects);
}
