/*
 * Serves time from one of two sources, chosen on each call by whether the count of live test
 * clocks is above zero: the system clocks, or process-wide atomics that tests move. All TestClock
 * objects share those atomics, so creating a second one also changes the time seen through the
 * first. In driven mode Sleep does not block but adds to the shared milliseconds, and the calendar
 * second follows from them.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace {
std::atomic<int> g_testClocks{0};
std::atomic<uint32_t> g_testNow{0};
// The calendar second of a driven clock at g_testCalendarMs: it moves with the milliseconds.
std::atomic<int64_t> g_testCalendar{0};
std::atomic<uint32_t> g_testCalendarMs{0};
}  // namespace

uint32_t timeGetTime() {
    if (g_testClocks.load(std::memory_order_acquire) > 0) return g_testNow.load(std::memory_order_acquire);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncation to 32 bits is the wrap callers expect (they subtract unsigned).
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds) {
    if (g_testClocks.load(std::memory_order_acquire) > 0) {
        g_testNow.fetch_add(milliseconds, std::memory_order_acq_rel);
        std::this_thread::yield();
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    timespec req{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept remainder back into req, so an interrupted sleep resumes
    // instead of starting over.
    while (nanosleep(&req, &req) != 0) {
    }
}

std::time_t CalendarTime() {
    if (g_testClocks.load(std::memory_order_acquire) > 0) {
        // Unsigned subtraction keeps the difference right across the 32-bit wrap; 2500 ms after
        // the base adds 2 seconds.
        uint32_t since = g_testNow.load(std::memory_order_acquire) - g_testCalendarMs.load(std::memory_order_acquire);
        return static_cast<std::time_t>(g_testCalendar.load(std::memory_order_acquire) + since / 1000);
    }
    return std::time(nullptr);
}

TestClock::TestClock(uint32_t start) {
    g_testNow.store(start, std::memory_order_release);
    g_testCalendar.store(static_cast<int64_t>(std::time(nullptr)), std::memory_order_release);
    g_testCalendarMs.store(start, std::memory_order_release);
    // Raised last, so that a thread which sees the count above zero also sees the three values
    // stored before it.
    g_testClocks.fetch_add(1, std::memory_order_acq_rel);
}

TestClock::~TestClock() { g_testClocks.fetch_sub(1, std::memory_order_acq_rel); }

void TestClock::Set(uint32_t now) { g_testNow.store(now, std::memory_order_release); }

void TestClock::Advance(uint32_t milliseconds) { g_testNow.fetch_add(milliseconds, std::memory_order_acq_rel); }

uint32_t TestClock::Now() const { return g_testNow.load(std::memory_order_acquire); }

void TestClock::SetCalendar(std::time_t seconds) {
    g_testCalendar.store(static_cast<int64_t>(seconds), std::memory_order_release);
    g_testCalendarMs.store(g_testNow.load(std::memory_order_acquire), std::memory_order_release);
}
