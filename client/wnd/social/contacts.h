#pragma once
#include <cstdint>
#include <deque>
#include <string>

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
