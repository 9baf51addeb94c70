#pragma once
#include <cstdint>

// The text colours the game windows share, as 0xRRGGBB.
namespace wndkit {

inline constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace wndkit
