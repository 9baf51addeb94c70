#pragma once
#include <cstdint>
#include <ctime>

// Milliseconds since an arbitrary start, 32 bits wrapping, monotonic (winmm's timeGetTime).
uint32_t timeGetTime();

// Sleeps the calling thread. Under a driven test clock it advances that clock instead.
void Sleep(uint32_t milliseconds);

// Calendar time in seconds (the C library's time()).
std::time_t CalendarTime();

// Tests drive time: while a TestClock exists, timeGetTime returns its value and
// CalendarTime a calendar second that moves with it (from now, or from SetCalendar).
class TestClock {
public:
    explicit TestClock(uint32_t start = 1000);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    void Set(uint32_t now);
    void Advance(uint32_t milliseconds);
    uint32_t Now() const;
    void SetCalendar(std::time_t seconds);
};
