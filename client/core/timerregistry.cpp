/*
 * Keeps a fixed table of keyed entries that callers change while one worker thread walks it. A
 * single mutex guards the table, its counts and the stop flag, and the worker gives it up only
 * while waiting on wake_. Add and Shutdown signal that condition after their change, and Remove
 * does so when the last entry goes. Shutdown is final: stopping_ is never cleared, so later calls
 * to Add fail.
 */
#include "core/timerregistry.h"

// Durations come with <condition_variable>; <chrono> itself does not build with the GBK charset.

TimerRegistry& TimerRegistry::Instance() {
    static TimerRegistry registry;
    return registry;
}

// The thread starts inside this constructor and uses the other members at once, so worker_ has to
// stay the last member declared.
TimerRegistry::TimerRegistry() : worker_([this] { Run(); }) {}

TimerRegistry::~TimerRegistry() { Shutdown(); }

void TimerRegistry::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot check its condition, miss the change and then
        // sleep through the signal.
        stopping_ = true;
        for (Slot& slot : slots_) slot = Slot{};
        keyCount_ = 0;
        entryCount_ = 0;
    }
    wake_.notify_all();
    // Joined with the mutex released, because the worker needs it to wake and return. A repeated
    // call finds nothing to join, and a thread never joins itself.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

// The caller holds the mutex. The used test matters because a free slot has key 0, which is also a
// valid key.
int TimerRegistry::FindLocked(uint32_t key) const {
    for (int i = 0; i < kKeys; ++i)
        if (slots_[i].used && slots_[i].key == key) return i;
    return -1;
}

bool TimerRegistry::Add(uint32_t key, int32_t value, uintptr_t data) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        int index = FindLocked(key);
        if (index < 0) {
            for (int i = 0; i < kKeys && index < 0; ++i)
                if (!slots_[i].used) index = i;
            if (index < 0) return false;
            slots_[index].used = true;
            slots_[index].key = key;
            slots_[index].count = 0;
            ++keyCount_;
        }
        Slot& slot = slots_[index];
        // A slot claimed just above has count 0 and passes, so no key is left without entries.
        if (slot.count >= kEntriesPerKey) return false;
        slot.entries[slot.count++] = Entry{value, data};
        ++entryCount_;
    }
    wake_.notify_all();
    return true;
}

bool TimerRegistry::Remove(uint32_t key, int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    int index = FindLocked(key);
    if (index < 0) return false;
    Slot& slot = slots_[index];
    for (int i = 0; i < slot.count; ++i) {
        if (slot.entries[i].value != value) continue;
        // Later entries move down one place, which keeps their order, so Remove goes on taking the
        // oldest of equal values.
        for (int j = i + 1; j < slot.count; ++j) slot.entries[j - 1] = slot.entries[j];
        --slot.count;
        --entryCount_;
        if (slot.count == 0) {
            slot = Slot{};
            --keyCount_;
        }
        // With the table empty the worker leaves its walk and waits again.
        if (entryCount_ == 0) wake_.notify_all();
        return true;
    }
    return false;
}

int TimerRegistry::EntryCount(uint32_t key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int index = FindLocked(key);
    return index < 0 ? 0 : slots_[index].count;
}

int TimerRegistry::KeyCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keyCount_;
}

uint64_t TimerRegistry::WalkCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return walks_;
}

void TimerRegistry::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    auto stopOrEmpty = [this] { return stopping_ || entryCount_ == 0; };
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || entryCount_ > 0; });
        if (stopping_) return;
        bool complete = true;
        for (int i = 0; i < kKeys && complete; ++i) {
            if (stopping_) return;
            // Each free slot costs a 10 ms wait with the mutex released, so with one key in use a
            // walk takes at least 99 * 10 = 990 ms. The table may change between slots.
            if (entryCount_ == 0) complete = false;  // emptied meanwhile: back to waiting
            else if (!slots_[i].used) wake_.wait_for(lock, std::chrono::milliseconds(10), stopOrEmpty);
        }
        if (stopping_) return;
        if (!complete) continue;
        ++walks_;
        // A pause between walks, so a full table does not keep the thread (and the lock) busy.
        wake_.wait_for(lock, std::chrono::milliseconds(10), stopOrEmpty);
    }
}
