#include "platform/timers.h"

#include "platform/clock.h"

bool TimerService::Start(int id, uint32_t delay) {
    if (id < 0 || id >= kTimers) return false;
    timers_[id] = Entry{true, timeGetTime(), delay};
    return true;
}

void TimerService::Cancel(int id) {
    if (id >= 0 && id < kTimers) timers_[id].running = false;
}

bool TimerService::Running(int id) const { return id >= 0 && id < kTimers && timers_[id].running; }

bool TimerService::Fire(int id) {
    if (!Running(id)) return false;
    Entry& e = timers_[id];
    // Unsigned difference: the clock's 32-bit wrap does not fire a timer early.
    if (timeGetTime() - e.start < e.delay) return false;
    e.running = false;
    return true;
}
