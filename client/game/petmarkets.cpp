/*
 * Routes callers to the connected windows or an empty default, so the pointer is never null.
 */
#include "game/petmarkets.h"

namespace {
NoPetMarkets g_noMarkets;
PetMarkets* g_markets = &g_noMarkets;
}  // namespace

// Not owned: markets must live until it is disconnected or replaced.
void ConnectPetMarkets(PetMarkets& markets) { g_markets = &markets; }
void DisconnectPetMarkets() { g_markets = &g_noMarkets; }
PetMarkets& GamePetMarkets() { return *g_markets; }
