#pragma once
#include <cstddef>
#include <cstdint>

// What the item texts do to the trade windows of the game screen (g_WinGame); without a
// game screen nothing. Texts arrive display-converted.
// Message 49 around the bag: the trade window's offered items first, then (when the
// bag held no such item) the item window's page hints (a short record's only), the dice
// and the distribution while they are shown.
void SetTradeItemText(int32_t itemId, const char* text);
void SetOtherItemText(int32_t itemId, const char* text, bool shortForm);
