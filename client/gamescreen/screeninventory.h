#pragma once
#include <cstdint>

// Message 45 as the program's game screen takes it: an item used up leaves the bag and
// also the crafting window's extra material slots.
void ScreenBagItemUsedUp(int32_t itemId);
