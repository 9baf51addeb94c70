/*
 * Carries the chat menus' requests to the windows of the global game screen's table. The two list
 * questions use Find and answer false when there is no game screen or friend window, so asking
 * never makes one. The opening calls go through Ensured, which makes the window, and do nothing
 * without a game screen.
 */
#include "gamescreen/chatmenulinks.h"

#include "core/globals.h"
#include "game/gamewindowtable.h"
#include "game/wingame.h"
#include "screens/quitwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

// The window of the game screen's table, made when missing; null without a game screen.
template <class W>
W* Ensured() {
    return g_WinGame != nullptr ? &g_WinGame->windows.Get<W>() : nullptr;
}

}  // namespace

bool GameChatMenuWindows::IsFriend(int32_t playerId) {
    const FriendWnd* friends = g_WinGame != nullptr ? g_WinGame->windows.Find<FriendWnd>() : nullptr;
    return friends != nullptr && friends->IsFriend(playerId);
}

bool GameChatMenuWindows::IsBlacklisted(int32_t playerId) {
    const FriendWnd* friends = g_WinGame != nullptr ? g_WinGame->windows.Find<FriendWnd>() : nullptr;
    // Just the low byte of the result decides: 0x100 would count as not blacklisted.
    return friends != nullptr && (friends->FindBlacklisted(playerId) & 0xFF) != 0;
}

void GameChatMenuWindows::OpenPrivateChat(int32_t playerId, const char* name) {
    if (ChatWnd* chat = Ensured<ChatWnd>()) chat->OpenWith(playerId, name);
}

void GameChatMenuWindows::OpenGiveFor(const Person& person) {
    if (GiveWnd* give = Ensured<GiveWnd>()) give->OpenFor(person);
    if (ItemWnd* items = Ensured<ItemWnd>()) items->Show(true);
}

void GameChatMenuWindows::OpenPlayerSearch(int32_t mode) {
    if (FindWnd* find = Ensured<FindWnd>()) find->OpenWithMode(mode);
}

// The leading :: picks the global function; without it this method would call itself forever.
void GameChatMenuWindows::QuitGame() { ::QuitGame(); }
