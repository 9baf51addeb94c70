#include "wnd/social/friendwnd.h"

#include <string>

#include "game/wingame.h"
#include "wnd/social/chatwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "friend";
    look.background = "menu/friend/friendback.tcb";
    look.width = 170;
    look.height = 400;
    look.closeX = 143;
    look.closeY = 11;
    return look;
}

// The chat window when it shows the conversation with this id.
bool ChatShows(int32_t id) {
    if (g_WinGame == nullptr) return false;
    ChatWnd* chat = g_WinGame->windows.Find<ChatWnd>();
    return chat != nullptr && chat->IsVisible() && chat->partnerId == id;
}

template <class List>
int IndexOf(const List& list, int32_t id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == id) return static_cast<int>(i);
    return -1;
}

void Store(MessageHistory& contact, const char* text, bool shown) {
    if (shown) contact.AddRead(text);
    else contact.AddUnread(text);
}

}  // namespace

FriendWnd::FriendWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int FriendWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    friends.clear();
    strangers.clear();
    blacklist.clear();
    selectedFriend = selectedStranger = selectedBlacklisted = -1;
    return 1;
}

int FriendWnd::FindFriendIndex(int32_t id) const { return IndexOf(friends, id); }
int FriendWnd::FindStrangerIndex(int32_t id) const { return IndexOf(strangers, id); }

FriendEntry* FriendWnd::GetFriendEntry(int index) const {
    return index >= 0 && static_cast<size_t>(index) < friends.size() ? friends[index].get() : nullptr;
}

int32_t FriendWnd::FindBlacklisted(int32_t id) const {
    for (size_t i = 0; i < blacklist.size(); ++i)
        if (blacklist[i].id == id) return static_cast<int32_t>(i << 8) | 1;
    return 0;
}

void FriendWnd::AddMessage(int32_t senderId, const char* name, const char* text, bool shownInChat) {
    if (int i = FindFriendIndex(senderId); i >= 0) {
        Store(*friends[i], text, shownInChat);
        return;
    }
    if (int i = FindStrangerIndex(senderId); i >= 0) {
        Store(*strangers[i], text, shownInChat);
        return;
    }
    auto stranger = std::make_unique<StrangerEntry>(senderId, name);
    Store(*stranger, text, shownInChat);
    strangers.push_back(std::move(stranger));
}

bool FriendWnd::FindPendingMessage() {
    pendingKind = kPendingNone;
    pendingId = -1;
    for (const auto& f : friends)
        if (!f->unread.empty() && !ChatShows(f->id)) {
            pendingKind = kPendingFriend;
            pendingId = f->id;
            return true;
        }
    for (const auto& s : strangers)
        if (!s->unread.empty() && !ChatShows(s->id)) {
            pendingKind = kPendingStranger;
            pendingId = s->id;
            return true;
        }
    return false;
}

void FriendWnd::SelectPendingEntry() {
    if (pendingKind == kPendingFriend) {
        const int row = FindFriendIndex(pendingId);
        if (row < 0) return;
        selectedFriend = row;
        ChatWithFriend();
    } else if (pendingKind == kPendingStranger) {
        const int row = FindStrangerIndex(pendingId);
        if (row < 0) return;
        selectedStranger = row;
        ChatWithStranger();
    }
}

void FriendWnd::ChatWithFriend() {
    if (selectedFriend >= 0 && static_cast<size_t>(selectedFriend) < friends.size())
        OpenConversation(*friends[selectedFriend]);
}

void FriendWnd::ChatWithStranger() {
    if (selectedStranger >= 0 && static_cast<size_t>(selectedStranger) < strangers.size())
        OpenConversation(*strangers[selectedStranger]);
}

void FriendWnd::OpenConversation(MessageHistory& contact) {
    if (g_WinGame == nullptr) return;
    ChatWnd& chat = g_WinGame->windows.Get<ChatWnd>();
    chat.ClearViews();
    chat.partnerId = contact.id;
    chat.SetTitle(("与" + std::string(contact.name) + "聊天中").c_str());
    for (const std::string& line : contact.unread) chat.AppendConversation(contact.id, contact.name, line.c_str());
    while (!contact.unread.empty()) contact.MarkOneRead();
    for (const std::string& line : contact.read) chat.AppendHistory(contact.id, contact.name, line.c_str());
    chat.Show(true);
}
