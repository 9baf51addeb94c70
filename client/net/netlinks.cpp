#include "net/netlinks.h"

#include "core/links.h"
#include "net/startscreens.h"

namespace {

StartScreens* g_screens = nullptr;
GameLink* g_game = nullptr;
CharacterWindowLink* g_characterWindows = nullptr;

}  // namespace

void ConnectNet(StartScreens& screens, GameLink& game, CharacterWindowLink& characterWindows) {
    g_screens = &screens;
    g_game = &game;
    g_characterWindows = &characterWindows;
}

StartScreens& NetScreens() { return ConnectedLink(g_screens, "StartScreens"); }
GameLink& NetGame() { return ConnectedLink(g_game, "GameLink"); }
CharacterWindowLink& NetCharacterWindows() { return ConnectedLink(g_characterWindows, "CharacterWindowLink"); }
