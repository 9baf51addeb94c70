/*
 * Keeps a non-owning pointer to the connected GameLink; a later ConnectNet replaces it.
 */
#include "net/netlinks.h"

#include "core/links.h"

namespace {

GameLink* g_game = nullptr;

}  // namespace

void ConnectNet(GameLink& game) { g_game = &game; }

GameLink& NetGame() { return ConnectedLink(g_game, "GameLink"); }
