#pragma once
#include <atomic>
// <chrono> itself does not compile with -fexec-charset=GBK (a "µs" literal); the
// condition variable brings the duration types we need.
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The 32-bit lock word of the engine's WThreadLock/WThreadUnlock: a spin lock that yields.
using WLockWord = std::atomic<int32_t>;
void WThreadLock(WLockWord* word);
void WThreadUnlock(WLockWord* word);

// RAII holder for a lock word.
class WLockGuard {
public:
    explicit WLockGuard(WLockWord* word) : word_(word) { WThreadLock(word_); }
    ~WLockGuard() { WThreadUnlock(word_); }
    WLockGuard(const WLockGuard&) = delete;
    WLockGuard& operator=(const WLockGuard&) = delete;

private:
    WLockWord* word_;
};

// An auto-reset event: Set releases one waiter (or the next Wait), then the event is clear again.
class AutoResetEvent {
public:
    void Set();
    // Waits up to timeoutMs (negative: forever); true when the event was set.
    bool Wait(int timeoutMs = -1);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

// Raises the calling thread's scheduling priority where the system allows it (no error otherwise).
void RaiseCurrentThreadPriority();
