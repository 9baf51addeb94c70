#include "net/netlinks.h"

#include "core/links.h"

namespace {

GameLink* g_game = nullptr;
CharacterWindowLink* g_characterWindows = nullptr;

}  // namespace

void ConnectNet(GameLink& game, CharacterWindowLink& characterWindows) {
    g_game = &game;
    g_characterWindows = &characterWindows;
}

GameLink& NetGame() { return ConnectedLink(g_game, "GameLink"); }
CharacterWindowLink& NetCharacterWindows() { return ConnectedLink(g_characterWindows, "CharacterWindowLink"); }
