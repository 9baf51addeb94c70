#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/storerevision.h"

class RecordReader;

// The private messages exchanged with one contact: the lines already shown and those
// still unread, oldest first. Each line holds at most 299 bytes; each queue keeps its
// newest 300 lines, so that a chatty contact cannot grow the client without end.
class MessageHistory {
public:
    static constexpr size_t kLineBytes = 299;
    static constexpr size_t kNameBytes = 20;
    static constexpr size_t kQueueLines = 300;

    MessageHistory() = default;
    MessageHistory(int32_t id, const char* name);
    virtual ~MessageHistory() = default;
    MessageHistory(const MessageHistory&) = delete;
    MessageHistory& operator=(const MessageHistory&) = delete;

    // Each returns the new number of lines of its queue.
    size_t AddUnread(const char* text);
    size_t AddRead(const char* text);
    // The oldest unread line joins the read ones.
    void MarkOneRead();
    void ClearUnread() { unread.clear(); }
    void ClearRead() { read.clear(); }

    int32_t id = 0;            // 0: the system contact
    char name[kNameBytes] = {};
    std::deque<std::string> read;
    std::deque<std::string> unread;
    int32_t rowIcon = -1;  // the icon of the contact's list row, -1 none
};

// A friend as the server reports him, with his message history.
class FriendEntry : public MessageHistory {
public:
    using MessageHistory::MessageHistory;

    uint8_t mark = 0;
    uint8_t online = 0;
    uint8_t sex = 0;              // 1 male; 0 and 2 female
    uint8_t notify = 0;           // tell the player when he comes online
    uint8_t extra = 0;
    int16_t level = 0;
    int32_t friendliness = 0;
    int32_t friendlinessBound = 0;  // 1 or more: the friendliness is known and shown
    char relation[10] = {};
    char profession[7] = {};
    char tribe[11] = {};
    uint32_t rowColour = 0;  // the row's colour, 0 for the list's default
};

// A sender of private messages who is not a friend; only the client keeps them.
class StrangerEntry : public MessageHistory {
public:
    using MessageHistory::MessageHistory;
};

// A black-listed player.
struct BlacklistEntry {
    int32_t id = 0;
    char name[20] = {};
};

// The chat window as the contacts see it: whose conversation it holds (-1 when it was
// never made) and whether it is shown. A line it shows is read at once.
struct ChatView {
    int32_t partner = -1;
    bool shown = false;
    bool Shows(int32_t id) const { return shown && partner == id; }
};

// A friend record (message 70/1) as the server sent it; texts without control bytes, the
// name in display form.
struct FriendRecord {
    int32_t id = 0;
    uint8_t notify = 0;
    uint8_t sex = 0;
    uint8_t extra = 0;
    int16_t level = 0;
    char profession[7] = {};
    char tribe[11] = {};
    char name[20] = {};
};
// The payload from the byte after the id (offset 0: unread byte, 1 notify, 2 sex, 3 extra,
// 4 level, 6 profession, 12 tribe, 22 name; the two middle fields blank-padded).
FriendRecord ReadFriendRecord(int32_t id, const RecordReader& payload);

// A friend's details (message 70/12): friendliness, its bound and the relation text.
struct FriendDetails {
    int32_t friendliness = 0;
    int32_t bound = 0;
    char relation[10] = {};
};
// The payload from the byte after the id (offset 0 friendliness, 4 its bound, 8 the text).
FriendDetails ReadFriendDetails(const RecordReader& payload);

// A private message (message 77) as the server delivered it: the kind (0: the last one
// waiting), the sender, whether the name field is exactly the system contact's, and the
// name, time and text in display form.
struct ReceivedMail {
    uint8_t kind = 0;
    int32_t senderId = 0;
    bool fromSystem = false;
    std::string name, time, text;
};

// The player's contacts: the friends and the black list as the server keeps them, the
// strangers who wrote, their message histories, and which contact has unread lines. The
// friend window shows them, the chat window reads and writes the lines.
class Contacts : public StoreRevision {
public:
    static constexpr int kBlacklistLimit = 50;
    // The strangers kept: past it the oldest stranger without unread lines goes (the
    // oldest of all when every one has some).
    static constexpr size_t kStrangerLimit = 200;
    // Row colours of the friend list.
    static constexpr uint32_t kSystemColour = 0xFB3919, kMarkedOnlineColour = 0xC49F00, kOnlineColour = 0x297A11,
                              kOfflineColour = 0xA0A0A0;
    // Friend row icons (the stranger list has only the message icon, its 0).
    enum RowIcon : int32_t { kNoIcon = -1, kNoticeIcon = 0, kMessageIcon = 1, kStrangerMessageIcon = 0 };
    enum PendingKind : int32_t { kPendingNone = 0, kPendingFriend = 1, kPendingStranger = 2 };

    // Forgets every contact; the pending contact stays.
    void Clear();

    // ---- the server's records ----
    void RemoveFriend(int32_t id);
    // Adds or updates the friend; a stranger who becomes a friend brings his lines along,
    // all read now. True when such a stranger went.
    bool AddOrUpdateFriend(const FriendRecord& record, const ChatView& chat);
    // Online state and mark; both re-sort.
    void SetFriendOnline(int32_t id, bool on);
    void SetFriendMark(int32_t id, bool on);
    void SetFriendDetails(int32_t id, const FriendDetails& details);
    // Appends the entry (its name shown in display form) and drops the id from the friends.
    void AddToBlacklist(const BlacklistEntry& entry);
    void RemoveFromBlacklist(int32_t id);

    // ---- queries ----
    int FindFriendIndex(int32_t id) const;
    int FindStrangerIndex(int32_t id) const;
    // The friend or stranger at a list index, null outside the list.
    FriendEntry* FriendAt(int index) const;
    StrangerEntry* StrangerAt(int index) const;
    // Whether the id is black-listed (the low byte) and where (the bits above it).
    int32_t FindBlacklisted(int32_t id) const;
    bool IsBlacklisted(int32_t id) const { return (FindBlacklisted(id) & 0xFF) != 0; }
    bool IsFriend(int32_t id) const { return FindFriendIndex(id) >= 0; }
    bool IsStranger(int32_t id) const { return FindStrangerIndex(id) >= 0; }
    // The friend or else the stranger with this id, null for anyone else.
    MessageHistory* Find(int32_t id) const;

    // ---- changes ----
    // Stores a private message line (at most 299 bytes) with its sender: as read when the
    // chat window showed it, else unread. An unknown sender becomes a stranger.
    void AddMessage(int32_t senderId, const char* name, const char* text, bool shownInChat, const ChatView& chat);
    void AddStranger(std::unique_ptr<StrangerEntry> stranger, const ChatView& chat);
    void RemoveStranger(int index);
    // A stranger black-listed from the stranger list: kept locally only (the server hears
    // nothing and the limit does not apply), and the stranger goes.
    void BlacklistStranger(int index);
    // An own line into the history of the contact with this id.
    void AddOwnLine(int32_t id, const char* line);
    // Online friends first (marked before unmarked), then the others; colours the rows.
    void SortFriends();
    // Whether a friend or else a stranger has unread lines that the chat window does not
    // show; remembers the first such contact.
    bool FindPendingMessage(const ChatView& chat);
    // The contact's unread lines become read; its row loses the message icon.
    void MarkAllRead(MessageHistory& contact);

    std::vector<std::unique_ptr<FriendEntry>> friends;
    std::vector<std::unique_ptr<StrangerEntry>> strangers;
    std::vector<BlacklistEntry> blacklist;
    int32_t pendingKind = kPendingNone;
    int32_t pendingId = -1;

private:
    void EvictStranger(const ChatView& chat);
};
