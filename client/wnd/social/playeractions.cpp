/*
 * Sends single actions on another player and offers them together in a popup menu. OpenFor stores
 * the player and fills the menu, a chosen entry comes back through OnEntry, and Run carries it out
 * on the stored player, either through the functions here or through the owner's SocialRequests.
 */
#include "wnd/social/playeractions.h"

#include "commands/gamecommands.h"
#include "core/textconv.h"
#include "wnd/social/socialrequests.h"

namespace playeractions {

void InviteToTeam(int32_t playerId) { SendTeamInvite(playerId); }
void AddFriend(int32_t playerId) { SendFriendAdd(playerId); }
void Describe(int32_t playerId) { SendDescribePlayer(playerId); }
void Blacklist(int32_t playerId, const char* name) { SendBlacklistAdd(playerId, name); }

}  // namespace playeractions

namespace {

// The menu calls back on its owner window plus the offset of this object inside it.
void OnEntry(void* object, int action, int) { static_cast<PlayerActionMenu*>(object)->Run(action); }

}  // namespace

PlayerActionMenu::PlayerActionMenu(GameWindowBase* owner, SocialRequests& social) : menu(owner, 1), social_(social) {
    menu.rowHeight = 17;
}

void PlayerActionMenu::OpenFor(int32_t id, const char* playerName, int x, int y) {
    playerId = id;
    // The name is copied because Run needs it after this call has returned; a null name becomes an
    // empty one.
    CopyGbkText(name, sizeof name, playerName != nullptr ? playerName : "");
    menu.Clear();
    // Adding this byte distance to the owner's address gives back this object, which OnEntry then
    // casts to PlayerActionMenu.
    const intptr_t offset = reinterpret_cast<char*>(this) - reinterpret_cast<char*>(menu.Owner());
    struct Entry {
        const char* text;
        int action;
    };
    static constexpr Entry kEntries[] = {{"聊天", kChat},           {"悄悄话", kWhisper},     {"邀请组队", kInviteToTeam},
                                         {"加为好友", kAddFriend}, {"查询玩家", kDescribe}, {"列入黑名单", kBlacklist},
                                         {"取消", 0}};
    for (const Entry& e : kEntries) {
        // Callback and value are stored at index count, so both must be set before AddItem moves
        // on to the next entry. The cancel entry has action 0 and gets no callback.
        menu.entryCallbacks[menu.count] = PopupMenu::EntryCallback{e.action != 0 ? OnEntry : nullptr, offset};
        menu.values[menu.count] = e.action;
        menu.AddItem(e.text, 0);
    }
    menu.Show(x, y);
}

void PlayerActionMenu::Run(int action) {
    // Closes the menu first, whichever action follows; an unknown action does nothing more.
    menu.open = 0;
    switch (action) {
    case kChat: social_.ChatWith(playerId, name); break;
    case kWhisper: social_.Whisper(playerId); break;
    case kInviteToTeam: playeractions::InviteToTeam(playerId); break;
    case kAddFriend: playeractions::AddFriend(playerId); break;
    case kDescribe: playeractions::Describe(playerId); break;
    case kBlacklist: playeractions::Blacklist(playerId, name); break;
    default: break;
    }
}
