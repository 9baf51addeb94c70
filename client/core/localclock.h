#pragma once
#include <cstddef>
#include <ctime>

// A snapshot of the local time, taken again on Update.
class LocalClock {
public:
    LocalClock();
    void Update();

    int Year() const { return local_.tm_year + 1900; }
    int Month() const { return local_.tm_mon + 1; }  // 1..12
    int Day() const { return local_.tm_mday; }
    int Hour() const { return local_.tm_hour; }
    int Minute() const { return local_.tm_min; }
    int Second() const { return local_.tm_sec; }
    std::time_t Time() const { return time_; }
    const std::tm& Local() const { return local_; }

    // strftime of the snapshot into buffer; the number of bytes written (0 when it does
    // not fit, with the buffer then holding an empty text).
    size_t Format(char* buffer, size_t size, const char* format) const;

private:
    std::time_t time_ = 0;
    std::tm local_{};
};
