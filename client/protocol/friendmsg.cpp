/*
 * Applies the server's contact records to the game screen's contact store, or hands a search
 * answer to the player search window. Each handler makes the windows its record needs, reads the
 * player id at byte 3 and passes it on with the sub-type or the payload from byte 7. The friend
 * handlers get the store through ContactsForRecord and stop when it gives null; the black list
 * handler makes its own checks.
 */
#include "protocol/friendmsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "gamescreen/mailindicator.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "ui/noticebox.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"

namespace {

constexpr size_t kFriendSubType = 2, kFriendId = 3, kPayload = 7;
// The search answer's name field.
constexpr size_t kFoundNameBytes = 12;

// Every friend record first makes the player search window, which takes its answers, and
// the friend window; the contacts take the record.
Contacts* ContactsForRecord(const RecordReader& r) {
    // Null stands for no game screen or a record that ends inside the id's bytes 3 to 6; no window
    // is made then.
    if (g_WinGame == nullptr || !r.Has(kFriendId, 4)) return nullptr;
    g_WinGame->windows.Get<FindWnd>();
    g_WinGame->windows.Get<FriendWnd>();
    return &g_WinGame->stores.contacts;
}

// Uses g_WinGame unchecked, so it may run only after ContactsForRecord has given a store.
ChatView Chat() { return ChatViewOf(g_WinGame->windows.Find<ChatWnd>()); }

}  // namespace

void OnBlacklistRecord(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    g_WinGame->windows.Get<FriendWnd>();
    if (!r.Has(kFriendId, 4)) return;
    Contacts& contacts = g_WinGame->stores.contacts;
    const int32_t id = r.I32(kFriendId);
    switch (static_cast<BlacklistMessage>(r.U8(kFriendSubType))) {
    case BlacklistMessage::kRemove: contacts.RemoveFromBlacklist(id); break;
    case BlacklistMessage::kAdd: {
        // A repeated add only shows the notice; the entry already listed keeps its name.
        if (contacts.IsBlacklisted(id)) {
            TimedNotice("此人已在黑名单中!");
            return;
        }
        BlacklistEntry entry;
        entry.id = id;
        r.Text(kPayload, entry.name, sizeof entry.name, 19);
        contacts.AddToBlacklist(entry);
        break;
    }
    default: break;
    }
}

void OnFriendRemoved(const RecordReader& r) {
    if (Contacts* contacts = ContactsForRecord(r)) contacts->RemoveFriend(r.I32(kFriendId));
}

void OnFriendRecord(const RecordReader& r) {
    Contacts* contacts = ContactsForRecord(r);
    if (contacts == nullptr) return;
    const int32_t id = r.I32(kFriendId);
    // Comes before the add, so a new friend is not left on both lists.
    if (contacts->IsBlacklisted(id)) contacts->RemoveFromBlacklist(id);
    if (contacts->AddOrUpdateFriend(ReadFriendRecord(id, r.From(kPayload)), Chat())) FollowMailIndicator(*g_WinGame);
}

void OnFriendSearchResult(const RecordReader& r) {
    if (ContactsForRecord(r) == nullptr) return;
    // Twelve bytes go into a zeroed buffer of 20, so the name stays terminated even when it fills
    // its field.
    char name[kFoundNameBytes + 8] = {};
    r.Bytes(kPayload, name, kFoundNameBytes);
    ToDisplayTextInPlace(name);
    g_WinGame->windows.Get<FindWnd>().SetResult(r.I32(kFriendId), name);
}

// Serves both online sub-types: kOnline passes true, a different one false.
void OnFriendOnline(const RecordReader& r) {
    if (Contacts* contacts = ContactsForRecord(r))
        contacts->SetFriendOnline(r.I32(kFriendId),
                                  r.U8(kFriendSubType) == static_cast<uint8_t>(FriendMessage::kOnline));
}

void OnFriendMark(const RecordReader& r) {
    if (Contacts* contacts = ContactsForRecord(r))
        contacts->SetFriendMark(r.I32(kFriendId), r.U8(kFriendSubType) == static_cast<uint8_t>(FriendMessage::kMark));
}

void OnFriendDetails(const RecordReader& r) {
    if (Contacts* contacts = ContactsForRecord(r))
        contacts->SetFriendDetails(r.I32(kFriendId), ReadFriendDetails(r.From(kPayload)));
}
