/*
 * Keeps a non-owning pointer to the connected game screen link, which must outlive every use.
 */
#include "screens/gamescreenlink.h"

#include "core/links.h"

namespace {
GameScreenLink* g_gameScreenLink = nullptr;
}  // namespace

void ConnectGameScreenLink(GameScreenLink& link) { g_gameScreenLink = &link; }

GameScreenLink& GameScreenOfShell() { return ConnectedLink(g_gameScreenLink, "GameScreenLink"); }
