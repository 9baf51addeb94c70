#include "wnd/social/friendwnd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "game/firsttips.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/noticebox.h"
#include "ui/inputcount.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/incomingmail.h"
#include "wnd/social/playeractions.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kCurrentTabColour = 0xFFFF8E, kOtherTabColour = 0xFFB63C;
const char* const kTabLabels[FriendWnd::kTabCount] = {"好 友", "陌生人", "黑名单"};
constexpr int kTabLabelX[FriendWnd::kTabCount] = {34, 78, 124};
constexpr int kDisabledAlpha = 140;

WindowLook FriendLook() {
    WindowLook look;
    look.pack = "friend";
    look.background = "menu/friend/friendback.tcb";
    look.width = 192;  // wide enough to hold the scroll bars at x 178
    look.height = 400;
    look.closeX = 143;
    look.closeY = 11;
    look.home = {WindowHome::kRightEdge, 177, WCanvas::kViewHeight};
    return look;
}

FriendWnd* FriendSelf(void* object) { return static_cast<FriendWnd*>(static_cast<GameWindowBase*>(object)); }
void OnMenuEntry(void* object, int action, int) { FriendSelf(object)->RunMenu(action); }
void OnBarMoved(void* object, int, int) { FriendSelf(object)->dirty = 1; }
void AddClicked(void* w) { static_cast<FriendWnd*>(w)->OpenAddFriendSearch(); }
void FriendAutoReplyClicked(void* w) { static_cast<FriendWnd*>(w)->ToggleAutoReply(); }
void FriendSearchClicked(void* w) { static_cast<FriendWnd*>(w)->SearchOrBlacklist(); }
void FriendChatClicked(void* w) { static_cast<FriendWnd*>(w)->ChatWithFriend(); }
void BreakClicked(void* w) { static_cast<FriendWnd*>(w)->BreakWithSelected(); }
void PartyClicked(void* w) { static_cast<FriendWnd*>(w)->InviteSelected(); }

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

// The notice box turns its texts into the display's form itself.
void Notice(const char* text) { TimedNotice(text); }

int32_t OwnNumber() { return g_HeroData != nullptr ? g_HeroData->heroNumber : 0; }

}  // namespace

FriendWnd::FriendWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, FriendLook()),
      friendMenu_(this, 1),
      noRowMenu_(this, 1),
      blacklistMenu_(this, 1),
      strangerMenu_(this, 1) {
    tooltipSource = this;
    {
        WindowPackScope pack("friend");
        backs_[kFriendsTab].Load("menu/friend/friendback.tcb");
        backs_[kStrangersTab].Load("menu/friend/strangerback.tcb");
        backs_[kBlacklistTab].Load("menu/friend/blacklistback.tcb");
        friendList_ = std::make_unique<IconListCtrl>(this, kListX, kListY, kListW, kListH, nullptr, 0);
        friendList_->AddIcon("menu/friend/notice.tca");
        friendList_->AddIcon("menu/friend/messagecome.tca");
        strangerList_ = std::make_unique<IconListCtrl>(this, kListX, kListY, kListW, kListH, nullptr, 0);
        strangerList_->AddIcon("menu/friend/messagecome.tca");
    }
    // The message icon turns one frame in four draws.
    for (IconListCtrl* list : {friendList_.get(), strangerList_.get()})
        for (int k = 0; k < list->Icons().Count(); ++k)
            if (IconEntry* e = list->Icons().Get(k)) e->ticksPerFrame = 1;
    if (IconEntry* e = friendList_->Icons().Get(kMessageIcon)) e->ticksPerFrame = 4;
    if (IconEntry* e = strangerList_->Icons().Get(kStrangerMessageIcon)) e->ticksPerFrame = 4;
    blacklistList_ = std::make_unique<ListCtrl>(this, kListX, kListY, kListW, kListH, nullptr, 0);
    for (ListCtrl* list : {static_cast<ListCtrl*>(friendList_.get()), static_cast<ListCtrl*>(strangerList_.get()),
                           blacklistList_.get()}) {
        list->SetDefaultColor(kOnlineColour);
        list->SetSelectionBarColor(kBarColour, 0);
    }
    for (int tab = 0; tab < kTabCount; ++tab) {
        bars_[tab] = std::make_unique<ScrollBar>(this, 178, 74, 8, 193, "menu/share/scroll.tca", ScrollBar::kVertical,
                                                 nullptr);
        bars_[tab]->SetChangeTarget(static_cast<GameWindowBase*>(this));
        bars_[tab]->SetChangeCallback(OnBarMoved, 0);
    }
    const char* kButton = "menu/share/newbutton.tca";
    buttons_[kAdd] = wndkit::MakeButton(this, 20, 273, kButton, "添加", "添加好友", AddClicked, this);
    buttons_[kAutoReply] = wndkit::MakeButton(this, 20, 295, kButton, "回复", "自动回复", FriendAutoReplyClicked, this);
    buttons_[kSearch] = wndkit::MakeButton(this, 72, 295, kButton, "查找", "查找好友", FriendSearchClicked, this);
    buttons_[kBlack] = wndkit::MakeButton(this, 72, 295, kButton, "黑名", "加入黑名单", FriendSearchClicked, this);
    buttons_[kChat] = wndkit::MakeButton(this, 72, 273, kButton, "聊天", nullptr, FriendChatClicked, this);
    buttons_[kBreak] = wndkit::MakeButton(this, 122, 295, kButton, "断交", nullptr, BreakClicked, this);
    buttons_[kParty] = wndkit::MakeButton(this, 122, 273, kButton, "组队", nullptr, PartyClicked, this);
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_}) {
        m->rowHeight = 17;
        m->SetOwnerRect(x, y, width, height);
    }
    BuildFriendMenu(false);
    AddMenuEntry(noRowMenu_, "添加好友", kMenuAddSearch);
    AddMenuEntry(noRowMenu_, "取消", 0);
    AddMenuEntry(strangerMenu_, "聊天", kMenuStrangerChat);
    AddMenuEntry(strangerMenu_, "加为好友", kMenuStrangerAdd);
    AddMenuEntry(strangerMenu_, "删除", kMenuStrangerRemove);
    AddMenuEntry(strangerMenu_, "邀请组队", kMenuStrangerInvite);
    AddMenuEntry(strangerMenu_, "黑名单", kMenuStrangerBlacklist);
    AddMenuEntry(strangerMenu_, "取消", 0);
    AddMenuEntry(blacklistMenu_, "删除", kMenuBlackRemove);
    AddMenuEntry(blacklistMenu_, "加为好友", kMenuBlackAdd);
    AddMenuEntry(blacklistMenu_, "取消", 0);
    Reset(0);
}

FriendWnd::~FriendWnd() {
}

int FriendWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    friends.clear();
    strangers.clear();
    blacklist.clear();
    selectedFriend = selectedStranger = selectedBlacklisted = -1;
    for (auto& bar : bars_) {
        bar->SetRange(0);
        bar->SetPos(0);
    }
    CloseMenus();
    FriendListChanged();
    SelectTab(kFriendsTab);
    return 1;
}

// ---- the server's records ----

void FriendWnd::OnBlacklistMessage(const RecordReader& r) {
    const int32_t id = r.I32(1);
    switch (r.U8(0)) {
    case 0: RemoveFromBlacklist(id); break;
    case 1: {
        if ((FindBlacklisted(id) & 0xFF) != 0) {
            Notice("此人已在黑名单中!");
            return;
        }
        BlacklistEntry entry;
        entry.id = id;
        r.Text(5, entry.name, sizeof entry.name, 19);
        AddToBlacklist(entry);
        break;
    }
    default: break;
    }
}

void FriendWnd::RemoveFriend(int32_t id) {
    const int i = FindFriendIndex(id);
    if (i < 0) return;
    const int32_t selectedId = RowInside(selectedFriend, friends.size()) ? friends[selectedFriend]->id : -1;
    friends.erase(friends.begin() + i);
    if (selectedFriend >= 0) selectedFriend = selectedId == id ? -1 : FindFriendIndex(selectedId);
    FriendListChanged();
    SyncRows();
}

void FriendWnd::AddOrUpdateFriend(int32_t id, const RecordReader& p) {
    FriendEntry* f = GetFriendEntry(FindFriendIndex(id));
    const bool added = f == nullptr;
    std::unique_ptr<FriendEntry> made;
    if (added) {
        made = std::make_unique<FriendEntry>(id, "");
        f = made.get();
        f->rowColour = kOfflineColour;
    }
    f->notify = p.U8(1);
    f->sex = p.U8(2);
    f->extra = p.U8(3);
    f->level = p.I16(4);
    CopyBlankPadded(f->profession, sizeof f->profession, p, 6, 6);
    CopyBlankPadded(f->tribe, sizeof f->tribe, p, 12, 10);
    p.Text(22, f->name, sizeof f->name, 19);
    DropControls(f->name);
    ToDisplayTextInPlace(f->name);
    // Unread lines keep their letter: a refresh answers with an update of every friend.
    if (!f->unread.empty() && !ChatShows(id)) f->rowIcon = kMessageIcon;
    else f->rowIcon = f->notify != 0 ? kNoticeIcon : kNoIcon;
    if (added) {
        friends.push_back(std::move(made));
        // A stranger who becomes a friend brings his lines along, all read now.
        if (const int s = FindStrangerIndex(id); s >= 0) {
            StrangerEntry& st = *strangers[s];
            for (std::string& line : st.read) f->read.push_back(std::move(line));
            for (std::string& line : st.unread) f->read.push_back(std::move(line));
            while (f->read.size() > MessageHistory::kQueueLines) f->read.pop_front();
            st.read.clear();
            st.unread.clear();
            RemoveStranger(s);
            if (g_WinGame != nullptr) FollowMailIndicator(*g_WinGame);
        }
    }
    FriendListChanged();
    SyncRows();
}

void FriendWnd::SetFriendFlag(int32_t id, bool on) {
    if (FriendEntry* f = GetFriendEntry(FindFriendIndex(id))) f->online = on ? 1 : 0;
    SortFriends();
}

void FriendWnd::SetFriendMark(int32_t id, bool on) {
    if (FriendEntry* f = GetFriendEntry(FindFriendIndex(id))) f->mark = on ? 1 : 0;
    SortFriends();
}

void FriendWnd::SetFriendDetails(int32_t id, const RecordReader& p) {
    FriendEntry* f = GetFriendEntry(FindFriendIndex(id));
    if (f == nullptr) return;
    f->friendliness = p.I32(0);
    f->friendlinessBound = p.I32(4);
    std::memset(f->relation, 0, sizeof f->relation);
    p.Text(8, f->relation, sizeof f->relation, 9);
    DropControls(f->relation);
    FriendListChanged();
}

// ---- queries ----

int FriendWnd::FindFriendIndex(int32_t id) const { return IndexOf(friends, id); }
int FriendWnd::FindStrangerIndex(int32_t id) const { return IndexOf(strangers, id); }

FriendEntry* FriendWnd::GetFriendEntry(int index) const {
    return RowInside(index, friends.size()) ? friends[index].get() : nullptr;
}

int32_t FriendWnd::FindBlacklisted(int32_t id) const {
    for (size_t i = 0; i < blacklist.size(); ++i)
        if (blacklist[i].id == id) return static_cast<int32_t>(i << 8) | 1;
    return 0;
}

// ---- changes ----

void FriendWnd::AddMessage(int32_t senderId, const char* name, const char* text, bool shownInChat) {
    const char* line = text != nullptr ? text : "";
    if (int i = FindFriendIndex(senderId); i >= 0) {
        Store(*friends[i], line, shownInChat);
        friends[i]->rowIcon = ChatShows(senderId) ? kNoIcon : kMessageIcon;
        SyncRows();
        return;
    }
    if (int i = FindStrangerIndex(senderId); i >= 0) {
        Store(*strangers[i], line, shownInChat);
        strangers[i]->rowIcon = ChatShows(senderId) ? kNoIcon : kStrangerMessageIcon;
        SyncRows();
        return;
    }
    auto stranger = std::make_unique<StrangerEntry>(senderId, name != nullptr ? name : "");
    Store(*stranger, line, shownInChat);
    stranger->rowIcon = kStrangerMessageIcon;
    AddStranger(std::move(stranger));
}

void FriendWnd::AddStranger(std::unique_ptr<StrangerEntry> stranger) {
    if (!stranger) return;
    strangers.push_back(std::move(stranger));
    while (strangers.size() > kStrangerLimit) EvictStranger();
    SyncRows();
}

void FriendWnd::EvictStranger() {
    // Never the chat window's partner nor the newest, whose line would be lost at once.
    ChatWnd* chat = g_WinGame != nullptr ? g_WinGame->windows.Find<ChatWnd>() : nullptr;
    const int32_t partner = chat != nullptr ? chat->partnerId : -1;
    auto spared = [&](size_t i) { return i + 1 == strangers.size() || strangers[i]->id == partner; };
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
    if (wasPending) FindPendingMessage();
}

void FriendWnd::RemoveStranger(int index) {
    if (!RowInside(index, strangers.size())) return;
    strangers.erase(strangers.begin() + index);
    if (selectedStranger == index) selectedStranger = -1;
    else if (selectedStranger > index) --selectedStranger;
    SyncRows();
}

void FriendWnd::AddToBlacklist(const BlacklistEntry& entry) {
    BlacklistEntry kept = entry;
    kept.name[sizeof kept.name - 1] = '\0';
    DropControls(kept.name);
    ToDisplayTextInPlace(kept.name);
    blacklist.push_back(kept);
    RemoveFriend(entry.id);
    SyncRows();
}

void FriendWnd::RemoveFromBlacklist(int32_t id) {
    for (size_t i = 0; i < blacklist.size(); ++i)
        if (blacklist[i].id == id) {
            blacklist.erase(blacklist.begin() + static_cast<std::ptrdiff_t>(i));
            const int row = static_cast<int>(i);
            if (selectedBlacklisted == row) selectedBlacklisted = -1;
            else if (selectedBlacklisted > row) --selectedBlacklisted;
            SyncRows();
            return;
        }
}

void FriendWnd::BlacklistFriend(int index) {
    const FriendEntry* f = GetFriendEntry(index);
    if (f == nullptr) return;
    if (f->id == OwnNumber()) Notice("不能把自己加入黑名单中");
    else if ((FindBlacklisted(f->id) & 0xFF) != 0) Notice("这个玩家已经在黑名单中了");
    else if (blacklist.size() >= static_cast<size_t>(kBlacklistLimit)) Notice("您的黑名单人数已经达到上限。");
    else playeractions::Blacklist(f->id, f->name);
}

void FriendWnd::SortFriends() {
    const int32_t selectedId = RowInside(selectedFriend, friends.size()) ? friends[selectedFriend]->id : -1;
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
    if (selectedFriend >= 0) selectedFriend = FindFriendIndex(selectedId);
    FriendListChanged();
    SyncRows();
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
    if (RowInside(selectedFriend, friends.size())) OpenConversation(*friends[selectedFriend]);
}

void FriendWnd::ChatWithStranger() {
    if (RowInside(selectedStranger, strangers.size())) OpenConversation(*strangers[selectedStranger]);
}

void FriendWnd::OpenConversation(MessageHistory& contact) {
    if (g_WinGame == nullptr) return;
    ChatWnd& chat = g_WinGame->windows.Get<ChatWnd>();
    chat.ClearViews();
    chat.partnerId = contact.id;
    for (const std::string& line : contact.unread) chat.AppendConversation(contact.id, contact.name, line.c_str());
    while (!contact.unread.empty()) contact.MarkOneRead();
    for (const std::string& line : contact.read) chat.AppendHistory(contact.id, contact.name, line.c_str());
    // The message icon goes; a friend's row shows his notice icon again.
    const auto* f = dynamic_cast<const FriendEntry*>(&contact);
    contact.rowIcon = f != nullptr && f->notify != 0 ? kNoticeIcon : kNoIcon;
    SyncRows();
    chat.OpenWith(contact.id, contact.name);
    UpdateMailIndicator(*g_WinGame);
}

void FriendWnd::OpenConversationWith(int32_t id, const char* name) {
    if (g_WinGame == nullptr) return;
    if (const int i = FindFriendIndex(id); i >= 0) return OpenConversation(*friends[i]);
    if (const int i = FindStrangerIndex(id); i >= 0) return OpenConversation(*strangers[i]);
    ChatWnd& chat = g_WinGame->windows.Get<ChatWnd>();
    chat.ClearViews();
    chat.OpenWith(id, name);
}

// ---- the window ----

ListCtrl& FriendWnd::List(int tab) {
    if (tab == kStrangersTab) return *strangerList_;
    if (tab == kBlacklistTab) return *blacklistList_;
    return *friendList_;
}

IconListCtrl& FriendWnd::FriendList() {
    SyncRows();
    return *friendList_;
}

IconListCtrl& FriendWnd::StrangerList() {
    SyncRows();
    return *strangerList_;
}

ListCtrl& FriendWnd::BlacklistList() {
    SyncRows();
    return *blacklistList_;
}

void FriendWnd::SyncRows() {
    auto follow = [this](ListCtrl& list, int tab, int selected) {
        const int rows = list.GetRowCount();
        ScrollBar& bar = Bar(tab);
        bar.SetRange(std::max(0, rows - list.GetVisibleRows() + 1));
        list.SetSelectedRow(selected >= 0 && selected < rows ? selected : -1);
        list.SetTopRow(bar.GetPos());
    };
    friendList_->Clear();
    for (size_t i = 0; i < friends.size(); ++i) {
        const FriendEntry& f = *friends[i];
        friendList_->AddRow(f.name);
        if (f.rowIcon >= 0) friendList_->SetRowIcon(static_cast<int>(i), f.rowIcon);
        if (f.rowColour != 0) friendList_->SetRowColor(static_cast<int>(i), f.rowColour);
    }
    follow(*friendList_, kFriendsTab, selectedFriend);
    strangerList_->Clear();
    for (size_t i = 0; i < strangers.size(); ++i) {
        strangerList_->AddRow(strangers[i]->name);
        if (strangers[i]->rowIcon >= 0) strangerList_->SetRowIcon(static_cast<int>(i), strangers[i]->rowIcon);
    }
    follow(*strangerList_, kStrangersTab, selectedStranger);
    blacklistList_->Clear();
    for (const BlacklistEntry& b : blacklist) blacklistList_->AddRow(b.name);
    follow(*blacklistList_, kBlacklistTab, selectedBlacklisted);
    dirty = 1;
}

ImageButton* FriendWnd::Button(int id) const {
    if (id == kClose) return close_.get();
    return id >= 0 && id < kClose ? buttons_[id].get() : nullptr;
}

std::vector<ImageButton*> FriendWnd::RowButtons() const {
    std::vector<ImageButton*> list;
    for (int id : row_)
        if (ImageButton* b = Button(id)) list.push_back(b);
    return list;
}

void FriendWnd::SelectTab(int tab) {
    if (tab < 0 || tab >= kTabCount) return;
    currentTab_ = tab;
    CloseMenus();
    LayoutButtons();
    SyncRows();
}

void FriendWnd::CloseMenus() {
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_}) m->open = 0;
    dirty = 1;
}

void FriendWnd::LayoutButtons() {
    for (ImageButton* b : RowButtons()) b->state = kButtonNormal;
    const int third = currentTab_ == kBlacklistTab ? kBlack : kSearch;
    row_ = {kAdd, kAutoReply, third, kChat, kBreak, kParty, kClose};
    for (ImageButton* b : RowButtons()) b->state = kButtonNormal;
    if (currentTab_ == kStrangersTab) {
        for (int id : row_)
            if (id != kClose) Button(id)->state = kButtonDisabled;
    } else if (currentTab_ == kBlacklistTab) {
        for (int id : {kAutoReply, kChat, kBreak, kParty}) Button(id)->state = kButtonDisabled;
    } else {
        buttons_[kAdd]->SetTooltip("添加好友");
    }
    dirty = 1;
}

void FriendWnd::OpenAddFriendSearch() {
    if (g_WinGame == nullptr) return;
    FindWnd& find = g_WinGame->windows.Get<FindWnd>();
    if (find.IsVisible()) find.Show(false);
    else find.OpenWithMode(FindWnd::kAddFriend);
}

void FriendWnd::ToggleAutoReply() {
    if (g_WinGame == nullptr) return;
    AutoReplyWnd& reply = g_WinGame->windows.Get<AutoReplyWnd>();
    reply.Show(!reply.IsVisible());
}

void FriendWnd::SearchOrBlacklist() {
    if (g_WinGame == nullptr) return;
    if (currentTab_ == kFriendsTab) {
        FindFriendWnd& search = g_WinGame->windows.Get<FindFriendWnd>();
        search.Show(!search.IsVisible());
    } else if (currentTab_ == kBlacklistTab) {
        FindWnd& find = g_WinGame->windows.Get<FindWnd>();
        if (find.IsVisible()) find.Show(false);
        else find.OpenWithMode(FindWnd::kBlacklist);
    }
}

void FriendWnd::BreakWithSelected() {
    if (const FriendEntry* f = GetFriendEntry(selectedFriend)) SendFriendRemove(f->id);
}

void FriendWnd::InviteSelected() {
    if (const FriendEntry* f = GetFriendEntry(selectedFriend)) playeractions::InviteToTeam(f->id);
}

void FriendWnd::AddMenuEntry(PopupMenu& menu, const char* text, int action) {
    menu.AddEntry(action != 0 ? OnMenuEntry : nullptr, action, text);
}

void FriendWnd::BuildFriendMenu(bool withTribe) {
    friendMenu_.Clear();
    AddMenuEntry(friendMenu_, "聊天", kMenuChat);
    AddMenuEntry(friendMenu_, "邀请组队", kMenuInvite);
    if (withTribe) AddMenuEntry(friendMenu_, "部落邀请", kMenuTribeInvite);
    AddMenuEntry(friendMenu_, "上线通知", kMenuNotify);
    AddMenuEntry(friendMenu_, "刷新资料", kMenuRefreshInfo);
    AddMenuEntry(friendMenu_, "黑名单", kMenuBlacklist);
    AddMenuEntry(friendMenu_, "删除", kMenuRemove);
    AddMenuEntry(friendMenu_, "取消", 0);
}

void FriendWnd::RunMenu(int action) {
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_}) m->open = 0;
    const FriendEntry* f = GetFriendEntry(selectedFriend);
    const StrangerEntry* s = RowInside(selectedStranger, strangers.size()) ? strangers[selectedStranger].get() : nullptr;
    const BlacklistEntry* b = RowInside(selectedBlacklisted, blacklist.size()) ? &blacklist[selectedBlacklisted] : nullptr;
    switch (action) {
    case kMenuChat: ChatWithFriend(); break;
    case kMenuInvite:
        if (f) playeractions::InviteToTeam(f->id);
        break;
    case kMenuTribeInvite:
        if (f) SendTribeInvite(f->id);
        break;
    case kMenuNotify:
        if (f) SendFriendNotify(f->id, static_cast<int8_t>(f->notify) <= 0);
        break;
    case kMenuRefreshInfo:
        if (f) playeractions::AddFriend(f->id);
        break;
    case kMenuBlacklist: BlacklistFriend(selectedFriend); break;
    case kMenuRemove:
        if (f) SendFriendRemove(f->id);
        break;
    case kMenuAddSearch: OpenAddFriendSearch(); break;
    case kMenuStrangerChat: ChatWithStranger(); break;
    case kMenuStrangerAdd:
        if (s) playeractions::AddFriend(s->id);
        break;
    case kMenuStrangerRemove: RemoveStranger(selectedStranger); break;
    case kMenuStrangerInvite:
        if (s) playeractions::InviteToTeam(s->id);
        break;
    case kMenuStrangerBlacklist:
        // Kept locally only: the server hears nothing and the limit does not apply.
        if (s) {
            BlacklistEntry entry;
            entry.id = s->id;
            CopyGbkText(entry.name, sizeof entry.name, s->name);
            if ((FindBlacklisted(entry.id) & 0xFF) == 0) {
                blacklist.push_back(entry);
                RemoveFriend(entry.id);
            }
            RemoveStranger(selectedStranger);
        }
        break;
    case kMenuBlackRemove:
        if (b) SendBlacklistRemove(b->id);
        break;
    case kMenuBlackAdd:
        if (b) playeractions::AddFriend(b->id);
        break;
    default: break;
    }
    SyncRows();
}

void FriendWnd::Show(bool on) {
    if (on && !IsVisible()) {
        const uint32_t now = timeGetTime();
        // The first showing always asks: the clock starts with the program, not at 0.
        if (!refreshSent_ || now - lastRefresh_ > kRefreshMs) {
            SendFriendRefresh();
            lastRefresh_ = now;
            refreshSent_ = true;
        }
    }
    if (on) SyncRows();
    PackWindow::Show(on);
}

// ---- the mouse ----

int FriendWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // An open menu lies over everything else; any press closes it.
    SyncRows();
    if (currentTab_ == kFriendsTab) {
        if (friendMenu_.IsOpen() && friendMenu_.OnClick(keyState, point) > 0) return 1;
        if (noRowMenu_.IsOpen() && noRowMenu_.OnClick(keyState, point) > 0) return 1;
    } else if (currentTab_ == kStrangersTab) {
        if (strangerMenu_.IsOpen() && strangerMenu_.OnClick(keyState, point) > 0) return 1;
    } else if (blacklistMenu_.IsOpen() && blacklistMenu_.OnClick(keyState, point) > 0) {
        return 1;
    }
    CloseMenus();
    const std::vector<ImageButton*> row = RowButtons();
    if (ImageButton* b = wndkit::ButtonAt(row.data(), static_cast<int>(row.size()), *this, px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    const int wx = px - x, wy = py - y;
    if (wx >= kTabLeft && wx <= kTabRight && wy >= kTabTop && wy <= kTabBottom) {
        SelectTab(std::min((wx - kTabLeft) / kTabStep, kTabCount - 1));
        return 1;
    }
    ListCtrl& list = List(currentTab_);
    if (list.ClickAt(keyState, point)) {
        const int selected = list.GetSelectedRow();
        if (currentTab_ == kFriendsTab) {
            selectedFriend = selected;
            if (g_DoubleClick) ChatWithFriend();
        } else if (currentTab_ == kStrangersTab) {
            selectedStranger = selected;
            if (g_DoubleClick) ChatWithStranger();
        } else {
            selectedBlacklisted = selected;
        }
        dirty = 1;
        return 1;
    }
    if (Bar(currentTab_).OnLButtonDown(keyState, point)) {
        SyncRows();
        return 1;
    }
    SetDraggedWindow(this);
    return 0;
}

int FriendWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const std::vector<ImageButton*> row = RowButtons();
    if (ImageButton* b = wndkit::ButtonAt(row.data(), static_cast<int>(row.size()), *this, px, py)) {
        b->OnMouseUp(keyState, point);
        return 1;
    }
    if (Bar(currentTab_).OnLButtonUp(keyState, point)) SyncRows();
    return 1;
}

int FriendWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    const std::vector<ImageButton*> row = RowButtons();
    if (ImageButton* b = wndkit::ButtonAt(row.data(), static_cast<int>(row.size()), *this, px, py)) {
        if (b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    for (ImageButton* b : row)
        if (b->state != kButtonDisabled) b->LeaveHover(keyState, point);
    PopupMenu* menus[2] = {};
    if (currentTab_ == kFriendsTab) {
        menus[0] = &friendMenu_;
        menus[1] = &noRowMenu_;
    } else {
        menus[0] = currentTab_ == kStrangersTab ? &strangerMenu_ : &blacklistMenu_;
    }
    for (PopupMenu* m : menus)
        if (m != nullptr && m->IsOpen() && m->OnMouseMove(keyState, point) > 0) return 1;
    if (Bar(currentTab_).OnMouseMove(keyState, point)) SyncRows();
    ListCtrl& list = List(currentTab_);
    list.HoverAt(keyState, point);
    if (currentTab_ != kFriendsTab) return 1;
    const int hovered = list.GetHoveredRow();
    TooltipBox* tip = g_WinGame != nullptr ? g_WinGame->tooltip.get() : nullptr;
    if (tip == nullptr || hovered < 0 || hovered >= kCardRows) return 1;
    const int top = list.GetScreenY() + list.GetMargin() + (hovered - list.GetTopRow()) * list.GetRowHeight();
    tip->subject = hovered + 1;
    tip->Pin(top, top, x - 40, 1);
    return 1;
}

int FriendWnd::OnRButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const std::vector<ImageButton*> buttons = RowButtons();
    if (wndkit::ButtonAt(buttons.data(), static_cast<int>(buttons.size()), *this, px, py) != nullptr) return 1;
    SyncRows();
    ListCtrl& list = List(currentTab_);
    if (!list.NotifyAt(keyState, point)) {
        Show(false);
        return 1;
    }
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_}) {
        m->open = 0;
        m->SetOwnerRect(x, y, width, height);
    }
    // The row under the point; below the last row the selection stays.
    const int under = [&] {
        const int local = py - list.GetScreenY() - list.GetMargin();
        if (local < 0 || list.GetRowHeight() <= 0) return -1;
        const int r = list.GetTopRow() + local / list.GetRowHeight();
        return local / list.GetRowHeight() < list.GetVisibleRows() && r < list.GetRowCount() ? r : -1;
    }();
    if (currentTab_ == kFriendsTab) {
        if (under >= 0) {
            selectedFriend = under;
            BuildFriendMenu(CanInviteToTribe());
            friendMenu_.Show(px, py);
        } else {
            noRowMenu_.Show(px, py);
        }
    } else if (currentTab_ == kStrangersTab) {
        if (under >= 0) {
            selectedStranger = under;
            strangerMenu_.Show(px, py);
        }
    } else {
        if (under >= 0) selectedBlacklisted = under;
        blacklistMenu_.Show(px, py);
    }
    SyncRows();
    return 1;
}

TooltipAnswer FriendWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kCardRows || out == nullptr) return TooltipAnswer::None;
    const FriendEntry* f = GetFriendEntry(subject - 1);
    if (f == nullptr) return TooltipAnswer::None;
    FriendCard card;
    card.id = f->id;
    card.name = f->name;
    card.sex = f->sex;
    card.level = f->level;
    card.profession = f->profession;
    card.tribe = f->tribe;
    card.friendliness = f->friendliness;
    card.friendlinessMax = f->friendlinessBound;
    card.relation = f->relation;
    FormatFriendCard(card_, sizeof card_, card);
    out->drawer = TooltipDrawer::TextBox;
    out->text = card_;
    return TooltipAnswer::Show;
}

// ---- drawing ----

void FriendWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    SyncRows();
    // Front first: the tab labels, the menus, the list and its bar, the buttons, then the
    // tab's background behind them.
    for (int tab = 0; tab < kTabCount; ++tab)
        wndkit::DrawText12(canvas, x + kTabLabelX[tab], y + 51, ToDisplayText(kTabLabels[tab]),
                           tab == currentTab_ ? kCurrentTabColour : kOtherTabColour);
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_})
        if (m->IsOpen()) m->Draw(canvas);
    List(currentTab_).Paint(canvas);
    Bar(currentTab_).Paint(canvas);
    for (ImageButton* b : RowButtons()) b->DrawAt(canvas, x, y, kDisabledAlpha);
    BeginBackground(canvas);
    DrawPicture(canvas, backs_[currentTab_].IsLoaded() ? backs_[currentTab_] : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
