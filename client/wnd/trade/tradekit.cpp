/*
 * Looks up g_WinGame on each call, so the answers follow the current game screen.
 */
#include "wnd/trade/tradekit.h"

#include "game/wingame.h"

namespace tradekit {

Bag* GameBag() { return g_WinGame != nullptr ? g_WinGame->bag.get() : nullptr; }
Cursor* GameCursor() { return g_WinGame != nullptr ? &g_WinGame->cursor : nullptr; }

}  // namespace tradekit
