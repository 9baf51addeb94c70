#include "model/contacts.h"

#include <algorithm>
#include <cstring>

#include "core/textconv.h"
#include "net/recordreader.h"

namespace {

std::string Line(const char* text) {
    char line[MessageHistory::kLineBytes + 1];
    CopyGbkText(line, sizeof line, text);
    return line;
}

void Bound(std::deque<std::string>& queue) {
    while (queue.size() > MessageHistory::kQueueLines) queue.pop_front();
}

template <class List>
int IndexOf(const List& list, int32_t id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == id) return static_cast<int>(i);
    return -1;
}

template <class List>
bool RowInside(int row, const List& list) {
    return row >= 0 && static_cast<size_t>(row) < list.size();
}

void Store(MessageHistory& contact, const char* text, bool shown) {
    if (shown) contact.AddRead(text);
    else contact.AddUnread(text);
}

// Control bytes in a server's name or label could only break the rows and the card's lines.
void DropControls(char* text) {
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in)
        if (static_cast<unsigned char>(*in) >= 0x20) *out++ = *in;
    *out = '\0';
}

// A blank-padded server field: its bytes up to the first blank.
void CopyBlankPadded(char* out, size_t size, const RecordReader& r, size_t offset, size_t width) {
    char raw[32] = {};
    r.Bytes(offset, raw, std::min(width, sizeof raw - 1));
    if (char* blank = std::strchr(raw, ' ')) *blank = '\0';
    DropControls(raw);
    CopyGbkText(out, size, raw);
}

}  // namespace

MessageHistory::MessageHistory(int32_t contactId, const char* contactName) : id(contactId) {
    CopyGbkText(name, sizeof name, contactName);
}

size_t MessageHistory::AddUnread(const char* text) {
    unread.push_back(Line(text));
    Bound(unread);
    return unread.size();
}

size_t MessageHistory::AddRead(const char* text) {
    read.push_back(Line(text));
    Bound(read);
    return read.size();
}

void MessageHistory::MarkOneRead() {
    if (unread.empty()) return;
    read.push_back(std::move(unread.front()));
    unread.pop_front();
    Bound(read);
}

FriendRecord ReadFriendRecord(int32_t id, const RecordReader& p) {
    FriendRecord f;
    f.id = id;
    f.notify = p.U8(1);
    f.sex = p.U8(2);
    f.extra = p.U8(3);
    f.level = p.I16(4);
    CopyBlankPadded(f.profession, sizeof f.profession, p, 6, 6);
    CopyBlankPadded(f.tribe, sizeof f.tribe, p, 12, 10);
    p.Text(22, f.name, sizeof f.name, 19);
    DropControls(f.name);
    ToDisplayTextInPlace(f.name);
    return f;
}

FriendDetails ReadFriendDetails(const RecordReader& p) {
    FriendDetails d;
    d.friendliness = p.I32(0);
    d.bound = p.I32(4);
    p.Text(8, d.relation, sizeof d.relation, 9);
    DropControls(d.relation);
    return d;
}

void Contacts::Clear() {
    friends.clear();
    strangers.clear();
    blacklist.clear();
    Changed();
}

// ---- the server's records ----

void Contacts::RemoveFriend(int32_t id) {
    const int i = FindFriendIndex(id);
    if (i < 0) return;
    friends.erase(friends.begin() + i);
    Changed();
}

bool Contacts::AddOrUpdateFriend(const FriendRecord& r, const ChatView& chat) {
    FriendEntry* f = FriendAt(FindFriendIndex(r.id));
    const bool added = f == nullptr;
    std::unique_ptr<FriendEntry> made;
    if (added) {
        made = std::make_unique<FriendEntry>(r.id, "");
        f = made.get();
        f->rowColour = kOfflineColour;
    }
    f->notify = r.notify;
    f->sex = r.sex;
    f->extra = r.extra;
    f->level = r.level;
    static_assert(sizeof f->profession == sizeof r.profession && sizeof f->tribe == sizeof r.tribe &&
                  sizeof f->name == sizeof r.name);
    std::memcpy(f->profession, r.profession, sizeof f->profession);
    std::memcpy(f->tribe, r.tribe, sizeof f->tribe);
    std::memcpy(f->name, r.name, sizeof f->name);
    // Unread lines keep their letter: a refresh answers with an update of every friend.
    if (!f->unread.empty() && !chat.Shows(r.id)) f->rowIcon = kMessageIcon;
    else f->rowIcon = f->notify != 0 ? kNoticeIcon : kNoIcon;
    bool strangerWent = false;
    if (added) {
        friends.push_back(std::move(made));
        if (const int s = FindStrangerIndex(r.id); s >= 0) {
            StrangerEntry& st = *strangers[s];
            for (std::string& line : st.read) f->read.push_back(std::move(line));
            for (std::string& line : st.unread) f->read.push_back(std::move(line));
            while (f->read.size() > MessageHistory::kQueueLines) f->read.pop_front();
            st.read.clear();
            st.unread.clear();
            RemoveStranger(s);
            strangerWent = true;
        }
    }
    Changed();
    return strangerWent;
}

void Contacts::SetFriendOnline(int32_t id, bool on) {
    if (FriendEntry* f = FriendAt(FindFriendIndex(id))) f->online = on ? 1 : 0;
    SortFriends();
}

void Contacts::SetFriendMark(int32_t id, bool on) {
    if (FriendEntry* f = FriendAt(FindFriendIndex(id))) f->mark = on ? 1 : 0;
    SortFriends();
}

void Contacts::SetFriendDetails(int32_t id, const FriendDetails& d) {
    FriendEntry* f = FriendAt(FindFriendIndex(id));
    if (f == nullptr) return;
    f->friendliness = d.friendliness;
    f->friendlinessBound = d.bound;
    static_assert(sizeof f->relation == sizeof d.relation);
    std::memcpy(f->relation, d.relation, sizeof f->relation);
    Changed();
}

void Contacts::AddToBlacklist(const BlacklistEntry& entry) {
    BlacklistEntry kept = entry;
    kept.name[sizeof kept.name - 1] = '\0';
    DropControls(kept.name);
    ToDisplayTextInPlace(kept.name);
    blacklist.push_back(kept);
    RemoveFriend(entry.id);
}

void Contacts::RemoveFromBlacklist(int32_t id) {
    for (size_t i = 0; i < blacklist.size(); ++i)
        if (blacklist[i].id == id) {
            blacklist.erase(blacklist.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// ---- queries ----

int Contacts::FindFriendIndex(int32_t id) const { return IndexOf(friends, id); }
int Contacts::FindStrangerIndex(int32_t id) const { return IndexOf(strangers, id); }

FriendEntry* Contacts::FriendAt(int index) const { return RowInside(index, friends) ? friends[index].get() : nullptr; }

StrangerEntry* Contacts::StrangerAt(int index) const {
    return RowInside(index, strangers) ? strangers[index].get() : nullptr;
}

int32_t Contacts::FindBlacklisted(int32_t id) const {
    for (size_t i = 0; i < blacklist.size(); ++i)
        if (blacklist[i].id == id) return static_cast<int32_t>(i << 8) | 1;
    return 0;
}

MessageHistory* Contacts::Find(int32_t id) const {
    if (FriendEntry* f = FriendAt(FindFriendIndex(id))) return f;
    return StrangerAt(FindStrangerIndex(id));
}

// ---- changes ----

void Contacts::AddMessage(int32_t senderId, const char* name, const char* text, bool shownInChat,
                          const ChatView& chat) {
    const char* line = text != nullptr ? text : "";
    if (FriendEntry* f = FriendAt(FindFriendIndex(senderId))) {
        Store(*f, line, shownInChat);
        f->rowIcon = chat.Shows(senderId) ? kNoIcon : kMessageIcon;
        return;
    }
    if (StrangerEntry* s = StrangerAt(FindStrangerIndex(senderId))) {
        Store(*s, line, shownInChat);
        s->rowIcon = chat.Shows(senderId) ? kNoIcon : kStrangerMessageIcon;
        return;
    }
    auto stranger = std::make_unique<StrangerEntry>(senderId, name != nullptr ? name : "");
    Store(*stranger, line, shownInChat);
    stranger->rowIcon = kStrangerMessageIcon;
    AddStranger(std::move(stranger), chat);
}

void Contacts::AddStranger(std::unique_ptr<StrangerEntry> stranger, const ChatView& chat) {
    if (!stranger) return;
    strangers.push_back(std::move(stranger));
    while (strangers.size() > kStrangerLimit) EvictStranger(chat);
}

void Contacts::EvictStranger(const ChatView& chat) {
    // Never the chat window's partner nor the newest, whose line would be lost at once.
    auto spared = [&](size_t i) { return i + 1 == strangers.size() || strangers[i]->id == chat.partner; };
    int victim = -1, oldest = -1;
    for (size_t i = 0; i < strangers.size() && victim < 0; ++i) {
        if (spared(i)) continue;
        if (oldest < 0) oldest = static_cast<int>(i);
        if (strangers[i]->unread.empty()) victim = static_cast<int>(i);
    }
    if (victim < 0) victim = oldest;
    if (victim < 0) return;
    const bool wasPending = pendingKind == kPendingStranger && strangers[victim]->id == pendingId;
    RemoveStranger(victim);
    if (wasPending) FindPendingMessage(chat);
}

void Contacts::RemoveStranger(int index) {
    if (RowInside(index, strangers)) strangers.erase(strangers.begin() + index);
}

void Contacts::BlacklistStranger(int index) {
    const StrangerEntry* s = StrangerAt(index);
    if (s == nullptr) return;
    BlacklistEntry entry;
    entry.id = s->id;
    CopyGbkText(entry.name, sizeof entry.name, s->name);
    if (!IsBlacklisted(entry.id)) {
        blacklist.push_back(entry);
        RemoveFriend(entry.id);
    }
    RemoveStranger(index);
}

void Contacts::AddOwnLine(int32_t id, const char* line) {
    for (auto& f : friends)
        if (f->id == id) f->AddRead(line);
    for (auto& s : strangers)
        if (s->id == id) s->AddRead(line);
}

void Contacts::SortFriends() {
    std::vector<std::unique_ptr<FriendEntry>> snapshot = std::move(friends);
    friends.clear();
    std::vector<bool> taken(snapshot.size(), false);
    auto place = [&](size_t i, uint32_t colour) {
        FriendEntry* f = snapshot[i].get();
        f->rowColour = colour;
        friends.push_back(std::move(snapshot[i]));
        taken[i] = true;
    };
    if (!snapshot.empty() && snapshot[0]->online != 0 && snapshot[0]->id == 0) place(0, kSystemColour);
    // Groups: online and marked, online, marked, the rest. Only the first row of the list
    // keeps the list's default colour in the online groups.
    for (int group = 0; group < 4; ++group)
        for (size_t i = 0; i < snapshot.size(); ++i) {
            if (taken[i]) continue;
            const FriendEntry& f = *snapshot[i];
            const bool fits = group == 0 ? f.online != 0 && f.mark != 0
                              : group == 1 ? f.online != 0
                              : group == 2 ? f.mark != 0
                                           : true;
            if (!fits) continue;
            const bool online = group < 2;
            place(i, online ? (friends.empty() ? 0 : (group == 0 ? kMarkedOnlineColour : kOnlineColour))
                            : kOfflineColour);
        }
    Changed();
}

bool Contacts::FindPendingMessage(const ChatView& chat) {
    pendingKind = kPendingNone;
    pendingId = -1;
    for (const auto& f : friends)
        if (!f->unread.empty() && !chat.Shows(f->id)) {
            pendingKind = kPendingFriend;
            pendingId = f->id;
            return true;
        }
    for (const auto& s : strangers)
        if (!s->unread.empty() && !chat.Shows(s->id)) {
            pendingKind = kPendingStranger;
            pendingId = s->id;
            return true;
        }
    return false;
}

void Contacts::MarkAllRead(MessageHistory& contact) {
    while (!contact.unread.empty()) contact.MarkOneRead();
    // The message icon goes; a friend's row shows his notice icon again.
    const auto* f = dynamic_cast<const FriendEntry*>(&contact);
    contact.rowIcon = f != nullptr && f->notify != 0 ? kNoticeIcon : kNoIcon;
}
