/*
 * Thread helpers: a spin lock on a caller's word (0 free, 1 held), an event whose flag changes
 * only under its mutex, so a Set before the Wait is kept, and a priority raise.
 */
#include "platform/threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

void WThreadLock(WLockWord* word) {
    if (!word) return;
    for (;;) {
        // Reset on each try, because a failed exchange stores the word's current value here. A
        // holder that locks again spins forever.
        int32_t expected = 0;
        if (word->compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        // Wait for the word to look free before trying again; the holder may need our core.
        for (int spins = 0; word->load(std::memory_order_relaxed) != 0; ++spins) {
            if (spins >= 64) std::this_thread::yield();
        }
    }
}

void WThreadUnlock(WLockWord* word) {
    if (word) word->store(0, std::memory_order_release);
}

void AutoResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Several Sets before a Wait merge into one release.
        signalled_ = true;
    }
    cv_.notify_one();
}

bool AutoResetEvent::Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return signalled_; };
    if (timeoutMs < 0) {
        cv_.wait(lock, ready);
    } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return false;
    }
    signalled_ = false;
    return true;
}

void RaiseCurrentThreadPriority() {
    // Lowering the nice value needs a privilege or RLIMIT_NICE; without them nothing happens.
    pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
    // -1 is also a valid nice value, so only errno tells an error.
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno != 0) return;
    // From nice 0 this tries -5, then -4 up to -1, and keeps the first one allowed.
    for (int target = nice - 5; target < nice; ++target) {
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target) == 0) return;
    }
}
