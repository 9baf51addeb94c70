/*
 * Draws three numbers per entry from win::rand and folds their sum into the range. Filling leaves
 * the cursor alone, so after SetRange or Reseed reading goes on from the same place.
 */
#include "core/randomtable.h"

#include <climits>

#include "platform/clock.h"
#include "platform/winrand.h"

RandomTable::RandomTable() {
    win::srand(static_cast<unsigned int>(CalendarTime()));
    Fill();
}

void RandomTable::SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    Fill();
}

void RandomTable::Reseed(unsigned int seed) {
    win::srand(seed);
    Fill();
}

void RandomTable::Fill() {
    // In 64 bits: the span of a wide range, and minimum + offset, do not fit in 32.
    const int64_t span = static_cast<int64_t>(maximum_) - minimum_ + 1;
    for (int32_t& value : values_) {
        int64_t high = win::rand();
        int64_t low1 = win::rand();
        int64_t low2 = win::rand();
        int64_t raw = high * 65536 + low1 + low2;
        value = span > 0 ? static_cast<int32_t>(minimum_ + raw % span) : minimum_;
    }
}

int32_t RandomTable::Next() {
    // The cursor moves before the read: the first call returns values_[1].
    cursor_ = (cursor_ + 1) % kSize;
    return values_[cursor_];
}

int32_t RandomTable::NextNonNegative() {
    int32_t value = Next();
    // INT32_MIN has no positive counterpart in 32 bits.
    if (minimum_ < 0 && value < 0) value = value == INT32_MIN ? INT32_MAX : -value;
    return value;
}
