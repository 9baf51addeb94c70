/*
 * Stores log lines in one flat character array with a parallel array of per-line flags, both
 * indexed by the same slot number; Allocate must give them a size before Push can store anything.
 */
#include "ui/logring.h"

#include <cstring>

void LogRing::Allocate(int capacity, int lineWidth) {
    capacity_ = ClampSize(capacity);
    width_ = ClampSize(lineWidth);
    data_.assign(static_cast<size_t>(capacity_) * Stride(), '\0');
    flags_.assign(static_cast<size_t>(capacity_), Flags());
    start_ = end_ = 0;
}

void LogRing::Clear() {
    std::fill(data_.begin(), data_.end(), '\0');
    std::fill(flags_.begin(), flags_.end(), Flags());
    start_ = end_ = 0;
}

bool LogRing::Push(const char* bytes, size_t n, size_t from, const Flags& flags) {
    if (capacity_ <= 0) return false;
    char* line = Line(end_);
    std::memset(line, 0, Stride());
    if (from < static_cast<size_t>(width_)) {
        size_t room = static_cast<size_t>(width_) - from;  // the terminator stays
        if (n > room) n = room;
        std::memcpy(line + from, bytes, n);
    }
    if (from > 0) line[0] = static_cast<char>(flags.marker);
    flags_[static_cast<size_t>(end_)] = flags;
    end_ = Next(end_);
    // The new end slot must start blank: when the ring is full it still holds the oldest line,
    // which the test below then drops.
    std::memset(Line(end_), 0, Stride());
    flags_[static_cast<size_t>(end_)] = Flags();
    if (end_ == start_) {
        start_ = Next(start_);
        return true;
    }
    return false;
}
