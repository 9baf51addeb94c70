#include "net/netlinks.h"

#include "core/links.h"
#include "net/startscreens.h"

namespace {

StartScreens* g_screens = nullptr;
GameLink* g_game = nullptr;
CharacterWindowLink* g_characterWindows = nullptr;
TradeWindowLink* g_tradeWindows = nullptr;

}  // namespace

void ConnectNet(StartScreens& screens, GameLink& game, CharacterWindowLink& characterWindows,
                TradeWindowLink& tradeWindows) {
    g_screens = &screens;
    g_game = &game;
    g_characterWindows = &characterWindows;
    g_tradeWindows = &tradeWindows;
}

StartScreens& NetScreens() { return ConnectedLink(g_screens, "StartScreens"); }
GameLink& NetGame() { return ConnectedLink(g_game, "GameLink"); }
CharacterWindowLink& NetCharacterWindows() { return ConnectedLink(g_characterWindows, "CharacterWindowLink"); }
TradeWindowLink& NetTradeWindows() { return ConnectedLink(g_tradeWindows, "TradeWindowLink"); }
