/*
 * Takes the local time with tzset and localtime_r; when the conversion fails, the broken-down time
 * from the last success stays.
 */
#include "core/localclock.h"

#include "platform/clock.h"

LocalClock::LocalClock() {
    tzset();
    Update();
}

void LocalClock::Update() {
    time_ = CalendarTime();
    std::tm result{};
    if (localtime_r(&time_, &result) != nullptr) local_ = result;
}

size_t LocalClock::Format(char* buffer, size_t size, const char* format) const {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    if (format == nullptr) return 0;
    size_t written = std::strftime(buffer, size, format, &local_);
    // A return of 0 leaves the buffer's contents unspecified.
    if (written == 0) buffer[0] = '\0';
    return written;
}
