#pragma once
#include <cstdint>

// 6000 random numbers drawn ahead of time in a range, handed out in a cycle.
class RandomTable {
public:
    static constexpr int kSize = 6000;

    // Range 0..65535, seeded with the current time.
    RandomTable();
    // Draws the table again for the new range (the generator is not reseeded). When the
    // maximum is below the minimum, every value is the minimum.
    void SetRange(int32_t minimum, int32_t maximum);
    // Seeds the generator and draws the table again.
    void Reseed(unsigned int seed);

    // The next value: the cursor moves on by one, wrapping after the last value.
    int32_t Next();
    // Next, made non-negative when the range reaches below 0.
    int32_t NextNonNegative();

    int32_t Minimum() const { return minimum_; }
    int32_t Maximum() const { return maximum_; }

private:
    void Fill();

    int32_t values_[kSize];
    int cursor_ = 0;
    int32_t minimum_ = 0;
    int32_t maximum_ = 65535;
};
