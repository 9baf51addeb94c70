#pragma once
#include <cstdint>

#include "ui/popupmenu.h"

class SocialRequests;

// What the player can do to another player from any list or person menu: whisper, invite
// to the party, befriend, look up, black-list, or open the private chat. Windows call the
// single actions that send a line (the others are the social requests'), or own a
// PlayerActionMenu that offers them all for one player.
namespace playeractions {

// "team + %d".
void InviteToTeam(int32_t playerId);
// "friend + %d".
void AddFriend(int32_t playerId);
// "desc char %d".
void Describe(int32_t playerId);
// "black + %d %s" with the name sanitised and cut to 19 bytes.
void Blacklist(int32_t playerId, const char* name);

}  // namespace playeractions

// A popup menu of the actions above for one player, kept by the window that shows it.
class PlayerActionMenu {
public:
    enum Action : int { kChat = 1, kWhisper, kInviteToTeam, kAddFriend, kDescribe, kBlacklist };
    static constexpr int kNameBytes = 20;

    PlayerActionMenu(GameWindowBase* owner, SocialRequests& social);
    PlayerActionMenu(const PlayerActionMenu&) = delete;
    PlayerActionMenu& operator=(const PlayerActionMenu&) = delete;

    // Fills the menu for the player and opens it at the screen point.
    void OpenFor(int32_t playerId, const char* name, int x, int y);
    // Runs an action on the player the menu was last opened for.
    void Run(int action);

    PopupMenu menu;
    int32_t playerId = 0;
    char name[kNameBytes] = {};

private:
    SocialRequests& social_;
};
