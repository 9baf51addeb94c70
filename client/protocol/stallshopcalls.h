#pragma once
#include <cstdint>

// What the hero's attribute records do to the bag, shop and stall windows of the game
// screen (g_WinGame); without a game screen nothing. Texts arrive display-converted.
// Attribute 72: the bag keeps the page flags, the item and repair windows draw them.
void SetBagPageFlags(int32_t flags);
// The own money changed: the shop hears of it while it is shown.
void ShopMoneyChanged(int32_t money);
// Attribute 80: the stall window's name.
void SetStallName(const char* name);
