/*
 * Answers the chat menu's questions about friends and team members and opens the windows it leads
 * to, through the window table of g_WinGame. A query returns a neutral value when the game screen,
 * the window or the slot is not there. The open calls fetch their window with Ensure and do
 * nothing without one.
 */
#include "app/chatmenulinks.h"

#include "core/globals.h"
#include "game/gamewindowtable.h"
#include "game/wingame.h"
#include "screens/quitwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/teamroster.h"
#include "wnd/trade/givewnd.h"

namespace {

const TeamRoster* Roster() {
    return g_WinGame != nullptr ? g_WinGame->windows.FindHeld<TeamRoster>(WindowSlot::kTeamRoster) : nullptr;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < TeamRoster::kSlots; }

template <class W>
W* Ensured(WindowSlot slot) {
    // The cast gives null when the slot's window is of another class, so callers need only one
    // test.
    return g_WinGame != nullptr ? dynamic_cast<W*>(g_WinGame->windows.Ensure(slot)) : nullptr;
}

}  // namespace

bool GameChatMenuWindows::IsFriend(int32_t playerId) {
    const FriendWnd* friends = g_WinGame != nullptr ? g_WinGame->windows.Find<FriendWnd>() : nullptr;
    return friends != nullptr && friends->IsFriend(playerId);
}

bool GameChatMenuWindows::IsBlacklisted(int32_t playerId) {
    const FriendWnd* friends = g_WinGame != nullptr ? g_WinGame->windows.Find<FriendWnd>() : nullptr;
    // Only the low byte of the result decides: 0x100 would count as not blacklisted.
    return friends != nullptr && (friends->FindBlacklisted(playerId) & 0xFF) != 0;
}

int32_t GameChatMenuWindows::TeamMemberId(int slot) {
    const TeamRoster* roster = Roster();
    return roster != nullptr && ValidSlot(slot) ? roster->memberId[slot] : 0;
}

const char* GameChatMenuWindows::TeamMemberName(int slot) {
    const TeamRoster* roster = Roster();
    return roster != nullptr && ValidSlot(slot) ? roster->name[slot] : "";
}

int32_t GameChatMenuWindows::TeamRowMode(int slot) {
    const TeamRoster* roster = Roster();
    return roster != nullptr && ValidSlot(slot) ? roster->displayMode[slot] : 1;
}

void GameChatMenuWindows::OpenPrivateChat(int32_t playerId, const char* name) {
    if (ChatWnd* chat = Ensured<ChatWnd>(WindowSlot::kChatWnd)) chat->OpenWith(playerId, name);
}

void GameChatMenuWindows::OpenGiveFor(const Person& person) {
    if (GiveWnd* give = Ensured<GiveWnd>(WindowSlot::kGiveWnd)) give->OpenFor(person);
    // The item window is shown even when no give window could be had.
    if (g_WinGame != nullptr)
        if (GameWindowBase* items = g_WinGame->windows.Ensure(WindowSlot::kItemWnd)) items->Show(true);
}

void GameChatMenuWindows::OpenPlayerSearch(int32_t mode) {
    if (FindWnd* find = Ensured<FindWnd>(WindowSlot::kFindWnd)) find->OpenWithMode(mode);
}

// The leading :: picks the global function; without it this method would call itself without end.
void GameChatMenuWindows::QuitGame() { ::QuitGame(); }
