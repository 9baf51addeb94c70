#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Registration of timed entries under keys: up to 100 keys with up to 10 (value, data)
// entries each, and a worker thread that walks the table while it holds anything and
// waits, without spinning, while it is empty. Kept for completeness; the client does
// not register timers today.
class TimerRegistry {
public:
    static constexpr int kKeys = 100;
    static constexpr int kEntriesPerKey = 10;

    // The process-wide registry (made on first use, stopped at exit).
    static TimerRegistry& Instance();

    TimerRegistry();
    ~TimerRegistry();
    TimerRegistry(const TimerRegistry&) = delete;
    TimerRegistry& operator=(const TimerRegistry&) = delete;

    // Adds an entry under key; false when the key already has 10 entries, or when the key
    // is new and all 100 keys are taken, or after Shutdown.
    bool Add(uint32_t key, int32_t value, uintptr_t data);
    // Removes the first entry of key with this value; a key left empty frees its place.
    bool Remove(uint32_t key, int32_t value);
    int EntryCount(uint32_t key) const;
    int KeyCount() const;
    // Number of complete walks of the table the worker has made.
    uint64_t WalkCount() const;
    // Stops and joins the worker; the table is cleared. Called by the destructor too.
    void Shutdown();

private:
    struct Entry {
        int32_t value;
        uintptr_t data;
    };
    struct Slot {
        bool used = false;
        uint32_t key = 0;
        int count = 0;
        Entry entries[kEntriesPerKey]{};
    };

    void Run();
    int FindLocked(uint32_t key) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Slot slots_[kKeys];
    int keyCount_ = 0;
    int entryCount_ = 0;
    uint64_t walks_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};
