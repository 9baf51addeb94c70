#pragma once
#include <cstdint>

// One-shot timers on the process clock (timeGetTime, a TestClock in tests): the owner
// starts one with a delay and polls it each frame; it fires once, on the first poll at
// or after its time, unless it was cancelled first. Timers are numbered by their owner
// (the world map's marker click is timer 16); a started number restarts.
class TimerService {
public:
    static constexpr int kTimers = 32;

    // Starts (or restarts) timer id to fire delay ms from now; false for an id outside 0..31.
    bool Start(int id, uint32_t delay);
    void Cancel(int id);
    bool Running(int id) const;
    // True once when timer id is due; it stops then.
    bool Fire(int id);

private:
    struct Entry {
        bool running = false;
        uint32_t start = 0;
        uint32_t delay = 0;
    };
    Entry timers_[kTimers];
};
