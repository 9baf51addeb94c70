#pragma once

// The C library generator whose range and sequence the client's random tables and
// formulas assume: 15-bit results (0..32767), the Windows linear congruential sequence,
// state per thread, seed 1 until srand.
namespace win {
constexpr int kRandMax = 0x7FFF;
int rand();
void srand(unsigned int seed);
}  // namespace win
