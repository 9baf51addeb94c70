#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"
#include "wnd/social/contacts.h"

// The player's contacts on three tabs: the friends and the black list as the server keeps
// them, and the strangers who sent a private message. Friends and strangers carry their
// message histories. The game screen makes it with the screen.
class FriendWnd : public PackWindow {
public:
    static constexpr int kBlacklistLimit = 50;
    enum PendingKind : int32_t { kPendingNone = 0, kPendingFriend = 1, kPendingStranger = 2 };

    FriendWnd(void* instance, int x, int y, int w, int h);
    FriendWnd() : FriendWnd(nullptr, 0, 0, 0, 0) {}

    // Forgets every contact; the pending contact stays.
    int Reset(int unused) override;

    int FindFriendIndex(int32_t id) const;
    int FindStrangerIndex(int32_t id) const;
    // The friend at a list index, null outside the list.
    FriendEntry* GetFriendEntry(int index) const;
    // Whether the id is black-listed (the low byte) and where (the bits above it).
    int32_t FindBlacklisted(int32_t id) const;
    bool IsFriend(int32_t id) const { return FindFriendIndex(id) >= 0; }
    bool IsStranger(int32_t id) const { return FindStrangerIndex(id) >= 0; }
    // Bumped on every change of the friend list.
    uint32_t ListRevision() const { return listRevision_; }

    // Stores a private message line (at most 299 bytes) with its sender: as read when the
    // chat window showed it, else unread. An unknown sender becomes a stranger.
    void AddMessage(int32_t senderId, const char* name, const char* text, bool shownInChat);
    // Whether a friend or else a stranger has unread lines that the chat window does not
    // show right now; remembers the first such contact.
    bool FindPendingMessage();
    // Selects the remembered contact's row and opens the conversation with it.
    void SelectPendingEntry();
    // Opens the conversation with the selected friend or stranger: its unread lines go to
    // the chat window's conversation and become read, all its read lines to the history.
    void ChatWithFriend();
    void ChatWithStranger();

    std::vector<std::unique_ptr<FriendEntry>> friends;
    std::vector<std::unique_ptr<StrangerEntry>> strangers;
    std::vector<BlacklistEntry> blacklist;
    int32_t selectedFriend = -1;
    int32_t selectedStranger = -1;
    int32_t selectedBlacklisted = -1;
    int32_t pendingKind = kPendingNone;
    int32_t pendingId = -1;

private:
    void OpenConversation(MessageHistory& contact);
    uint32_t listRevision_ = 0;
};

template <>
struct WindowSlotOf<FriendWnd> {
    static constexpr WindowSlot value = WindowSlot::kFriendWnd;
};
