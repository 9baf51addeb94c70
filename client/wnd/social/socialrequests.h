#pragma once
#include <cstdint>

#include "model/contacts.h"

struct MasterEntry;

// What the social windows ask of the game screen: the chat window's state as the contacts
// see it, and the windows one of them opens for another.
class SocialRequests {
public:
    virtual ~SocialRequests() = default;
    // The chat window's partner and whether it shows.
    virtual ChatView Chat() const = 0;
    // The chat window on this player's conversation: a contact's (its unread lines read
    // now, the mail button following), anyone else's on empty views.
    virtual void OpenConversation(int32_t id, const char* name) = 0;
    // Shows or hides the auto-reply window, the friend filter, the player search in a mode
    // (a FindWnd::Mode; a shown search just hides).
    virtual void ToggleAutoReply() = 0;
    virtual void ToggleFriendFilter() = 0;
    virtual void TogglePlayerSearch(int32_t mode) = 0;
    // The merit exchange shown; the apprentice reward window hidden when it was made.
    virtual void ShowMeritExchange() = 0;
    virtual void HideApprenticeReward() = 0;

    // The tribe windows.
    // Shows the player search in the mode it was last in, or hides it.
    virtual void TogglePlayerSearchAsLeft() = 0;
    // The reader's level of the life skill of that name, 0 without one.
    virtual int LifeSkillLevel(const char* name) const = 0;
    // Player actions, gourd and master lists:
    // the chat line opened with "/tell %d " typed and the keyboard on it;
    virtual void Whisper(int32_t playerId) = 0;
    // the private chat window on the player, titled "与%s聊天中" (a conversation already
    // showing with him stays as it is);
    virtual void ChatWith(int32_t playerId, const char* name) = 0;
    // the gourd's level band shown; the claim list shown (emptied, true) or hidden (false);
    virtual void ShowGourdLevel() = 0;
    virtual bool ToggleGourdList() = 0;
    // the details window on a listed master.
    virtual void ShowMasterDetails(const MasterEntry& master) = 0;
};
