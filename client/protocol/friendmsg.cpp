#include "protocol/friendmsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"

namespace {

constexpr size_t kFriendSubType = 2, kFriendId = 3, kPayload = 7;
// The search answer's name field.
constexpr size_t kFoundNameBytes = 12;

FriendWnd* Friends() { return g_WinGame != nullptr ? &g_WinGame->windows.Get<FriendWnd>() : nullptr; }

// Every friend record first makes the player search window, which takes its answers.
FriendWnd* FriendsForRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(kFriendId, 4)) return nullptr;
    g_WinGame->windows.Get<FindWnd>();
    return Friends();
}

}  // namespace

void OnBlacklistRecord(const RecordReader& r) {
    FriendWnd* friends = Friends();
    if (friends != nullptr && r.Has(kFriendId, 4)) friends->OnBlacklistMessage(r.From(kFriendSubType));
}

void OnFriendRemoved(const RecordReader& r) {
    if (FriendWnd* friends = FriendsForRecord(r)) friends->RemoveFriend(r.I32(kFriendId));
}

void OnFriendRecord(const RecordReader& r) {
    FriendWnd* friends = FriendsForRecord(r);
    if (friends == nullptr) return;
    const int32_t id = r.I32(kFriendId);
    if ((friends->FindBlacklisted(id) & 0xFF) != 0) friends->RemoveFromBlacklist(id);
    friends->AddOrUpdateFriend(id, r.From(kPayload));
}

void OnFriendSearchResult(const RecordReader& r) {
    if (FriendsForRecord(r) == nullptr) return;
    char name[kFoundNameBytes + 8] = {};
    r.Bytes(kPayload, name, kFoundNameBytes);
    ToDisplayTextInPlace(name);
    g_WinGame->windows.Get<FindWnd>().SetResult(r.I32(kFriendId), name);
}

void OnFriendOnline(const RecordReader& r) {
    if (FriendWnd* friends = FriendsForRecord(r))
        friends->SetFriendFlag(r.I32(kFriendId), r.U8(kFriendSubType) == static_cast<uint8_t>(FriendMessage::kOnline));
}

void OnFriendMark(const RecordReader& r) {
    if (FriendWnd* friends = FriendsForRecord(r))
        friends->SetFriendMark(r.I32(kFriendId), r.U8(kFriendSubType) == static_cast<uint8_t>(FriendMessage::kMark));
}

void OnFriendDetails(const RecordReader& r) {
    if (FriendWnd* friends = FriendsForRecord(r)) friends->SetFriendDetails(r.I32(kFriendId), r.From(kPayload));
}
