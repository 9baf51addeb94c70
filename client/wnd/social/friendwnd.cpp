/*
 * Shows friends, strangers and the blacklist on three tabs and turns clicks, buttons and popup
 * menus into requests. The entries belong to the contact store; the window keeps just one selected
 * id per tab. SyncRows copies the store into the three list controls and looks the selected rows
 * up again, so a selection follows its entry when the order changes. It runs before presses are
 * handled and before drawing, which is how changes made elsewhere become visible. Conversations
 * and searches are opened through the social part of the context.
 */
#include "wnd/social/friendwnd.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "game/firsttips.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/playeractions.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kFriendRefreshMs = 10000;
constexpr uint32_t kFriendBarColour = 0xEF8B45;
// The list area and the tab header, in window coordinates.
constexpr int kFriendListX = 28, kFriendListY = 87, kFriendListW = 142, kFriendListH = 150;
// Three tabs of 44 pixels lie side by side: x 28 to 71, 72 to 115 and 116 to 159, both ends
// included.
constexpr int kFriendTabLeft = 28, kFriendTabRight = 159, kFriendTabTop = 49, kFriendTabBottom = 63, kFriendTabStep = 44;
// What the menu entries do (their values).
enum FriendMenuAction : int {
    // Starts at 1 because 0 marks an entry without an action, such as cancel.
    kFriendMenuChat = 1,
    kFriendMenuInvite,
    kFriendMenuTribeInvite,
    kFriendMenuNotify,
    kFriendMenuRefreshInfo,
    kFriendMenuBlacklist,
    kFriendMenuRemove,
    kFriendMenuAddSearch,
    kFriendMenuStrangerChat,
    kFriendMenuStrangerAdd,
    kFriendMenuStrangerRemove,
    kFriendMenuStrangerInvite,
    kFriendMenuStrangerBlacklist,
    kFriendMenuBlackRemove,
    kFriendMenuBlackAdd,
};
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

// The scroll bars are given their target as a GameWindowBase pointer, so the way back from void
// goes through that same type first. A direct cast to FriendWnd would be wrong if the base did not
// lie at the start of the object.
FriendWnd* FriendSelf(void* object) { return static_cast<FriendWnd*>(static_cast<GameWindowBase*>(object)); }
void OnMenuEntry(void* object, int action, int) { FriendSelf(object)->RunMenu(action); }
// Only asks for a redraw: the SyncRows at the start of Draw hands the bar's new position to the
// list.
void OnBarMoved(void* object, int, int) { FriendSelf(object)->dirty = 1; }

// Finds the row of an id in a list of pointers. A negative id means no selection, and an id that
// has left the list also gives -1, so callers need no separate check for a vanished entry.
template <class List>
int RowOf(const List& list, int32_t id) {
    if (id < 0) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == id) return static_cast<int>(i);
    return -1;
}

// The notice box turns its texts into the display's form itself.
void Notice(const char* text) { TimedNotice(text); }

// Gives 0 as long as there is no hero data.
int32_t OwnNumber() { return g_HeroData != nullptr ? g_HeroData->heroNumber : 0; }

}  // namespace

FriendWnd::FriendWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, FriendLook()),
      context_(context),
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
        friendList_ = std::make_unique<IconListCtrl>(this, kFriendListX, kFriendListY, kFriendListW, kFriendListH, nullptr, 0);
        // Icons are addressed by index, both by the Get calls below and by the rowIcon values in
        // the contacts, so the order of the AddIcon calls has to stay. The message icon is the
        // second one here but the first in the stranger list.
        friendList_->AddIcon("menu/friend/notice.tca");
        friendList_->AddIcon("menu/friend/messagecome.tca");
        strangerList_ = std::make_unique<IconListCtrl>(this, kFriendListX, kFriendListY, kFriendListW, kFriendListH, nullptr, 0);
        strangerList_->AddIcon("menu/friend/messagecome.tca");
    }
    // The message icon turns one frame in four draws.
    for (IconListCtrl* list : {friendList_.get(), strangerList_.get()})
        for (int k = 0; k < list->Icons().Count(); ++k)
            if (IconEntry* e = list->Icons().Get(k)) e->ticksPerFrame = 1;
    // Has to follow the loop above, which sets 1 for each icon, this one included.
    if (IconEntry* e = friendList_->Icons().Get(kMessageIcon)) e->ticksPerFrame = 4;
    if (IconEntry* e = strangerList_->Icons().Get(Contacts::kStrangerMessageIcon)) e->ticksPerFrame = 4;
    blacklistList_ = std::make_unique<ListCtrl>(this, kFriendListX, kFriendListY, kFriendListW, kFriendListH, nullptr, 0);
    for (ListCtrl* list : {static_cast<ListCtrl*>(friendList_.get()), static_cast<ListCtrl*>(strangerList_.get()),
                           blacklistList_.get()}) {
        list->SetDefaultColor(Contacts::kOnlineColour);
        list->SetSelectionBarColor(kFriendBarColour, 0);
    }
    for (int tab = 0; tab < kTabCount; ++tab) {
        bars_[tab] = std::make_unique<ScrollBar>(this, 178, 74, 8, 193, "menu/share/scroll.tca", ScrollBar::kVertical,
                                                 nullptr);
        bars_[tab]->SetChangeTarget(static_cast<GameWindowBase*>(this));
        bars_[tab]->SetChangeCallback(OnBarMoved, 0);
    }
    const char* kButton = "menu/share/newbutton.tca";
    // These callbacks get the FriendWnd pointer passed as the last argument of MakeButton, so they
    // cast straight back to it, unlike FriendSelf.
    auto add = [](void* w) { static_cast<FriendWnd*>(w)->OpenAddFriendSearch(); };
    auto reply = [](void* w) { static_cast<FriendWnd*>(w)->context_.social().ToggleAutoReply(); };
    auto search = [](void* w) { static_cast<FriendWnd*>(w)->SearchOrBlacklist(); };
    auto chat = [](void* w) { static_cast<FriendWnd*>(w)->ChatWithFriend(); };
    auto breakOff = [](void* w) { static_cast<FriendWnd*>(w)->BreakWithSelected(); };
    auto party = [](void* w) { static_cast<FriendWnd*>(w)->InviteSelected(); };
    buttons_[kAdd] = wndkit::MakeButton(this, 20, 273, kButton, "添加", "添加好友", add, this);
    buttons_[kAutoReply] = wndkit::MakeButton(this, 20, 295, kButton, "回复", "自动回复", reply, this);
    buttons_[kSearch] = wndkit::MakeButton(this, 72, 295, kButton, "查找", "查找好友", search, this);
    // Shares its place and its callback with the search button above. LayoutButtons puts one of
    // the two in the row, and SearchOrBlacklist decides by the current tab what a press does.
    buttons_[kBlack] = wndkit::MakeButton(this, 72, 295, kButton, "黑名", "加入黑名单", search, this);
    buttons_[kChat] = wndkit::MakeButton(this, 72, 273, kButton, "聊天", nullptr, chat, this);
    buttons_[kBreak] = wndkit::MakeButton(this, 122, 295, kButton, "断交", nullptr, breakOff, this);
    buttons_[kParty] = wndkit::MakeButton(this, 122, 273, kButton, "组队", nullptr, party, this);
    // This window's close cross shows no tip.
    close_->SetTooltip("");
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_}) {
        m->rowHeight = 17;
        m->SetOwnerRect(x, y, width, height);
    }
    BuildFriendMenu(false);
    AddMenuEntry(noRowMenu_, "添加好友", kFriendMenuAddSearch);
    AddMenuEntry(noRowMenu_, "取消", 0);
    AddMenuEntry(strangerMenu_, "聊天", kFriendMenuStrangerChat);
    AddMenuEntry(strangerMenu_, "加为好友", kFriendMenuStrangerAdd);
    AddMenuEntry(strangerMenu_, "删除", kFriendMenuStrangerRemove);
    AddMenuEntry(strangerMenu_, "邀请组队", kFriendMenuStrangerInvite);
    AddMenuEntry(strangerMenu_, "黑名单", kFriendMenuStrangerBlacklist);
    AddMenuEntry(strangerMenu_, "取消", 0);
    AddMenuEntry(blacklistMenu_, "删除", kFriendMenuBlackRemove);
    AddMenuEntry(blacklistMenu_, "加为好友", kFriendMenuBlackAdd);
    AddMenuEntry(blacklistMenu_, "取消", 0);
    // The contacts may have come before the window: they stay.
    PackWindow::Reset(0);
    for (auto& bar : bars_) {
        bar->SetRange(0);
        bar->SetPos(0);
    }
    CloseMenus();
    // Comes last because it lays out the buttons and fills the lists, reading the bars on the way;
    // they must all exist by now.
    SelectTab(kFriendsTab);
}

FriendWnd::~FriendWnd() {
}

// Unlike the constructor, this empties the contact store itself. The store is cleared before
// SelectTab, whose SyncRows then builds empty lists.
int FriendWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    contacts().Clear();
    selectedFriendId_ = selectedStrangerId_ = selectedBlacklistedId_ = -1;
    for (auto& bar : bars_) {
        bar->SetRange(0);
        bar->SetPos(0);
    }
    CloseMenus();
    SelectTab(kFriendsTab);
    return 1;
}

Contacts& FriendWnd::contacts() const { return context_.stores().contacts; }

// The row is searched anew at each call instead of being stored, since a removal or a new order in
// the store would leave a stored row pointing at another player.
int FriendWnd::SelectedFriendRow() const { return RowOf(contacts().friends, selectedFriendId_); }
int FriendWnd::SelectedStrangerRow() const { return RowOf(contacts().strangers, selectedStrangerId_); }

// The blacklist holds its entries by value, not by pointer, so RowOf does not fit and the search
// is written out.
int FriendWnd::SelectedBlacklistRow() const {
    if (selectedBlacklistedId_ < 0) return -1;
    const std::vector<BlacklistEntry>& list = contacts().blacklist;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == selectedBlacklistedId_) return static_cast<int>(i);
    return -1;
}

// Turns a row into the id that is kept. A row without an entry, such as -1, clears the selection.
void FriendWnd::SelectFriendRow(int row) {
    const FriendEntry* f = contacts().FriendAt(row);
    selectedFriendId_ = f != nullptr ? f->id : -1;
}

void FriendWnd::SelectStrangerRow(int row) {
    const StrangerEntry* s = contacts().StrangerAt(row);
    selectedStrangerId_ = s != nullptr ? s->id : -1;
}

void FriendWnd::SelectBlacklistRow(int row) {
    const std::vector<BlacklistEntry>& list = contacts().blacklist;
    selectedBlacklistedId_ = row >= 0 && static_cast<size_t>(row) < list.size() ? list[row].id : -1;
}

// Refuses with a notice, in this order, the player's own id, somebody already listed, and a full
// list. The limit is inclusive: a list that already holds kBlacklistLimit entries takes no more.
// An index without a friend is ignored silently.
void FriendWnd::BlacklistFriend(int index) {
    const Contacts& c = contacts();
    const FriendEntry* f = c.FriendAt(index);
    if (f == nullptr) return;
    if (f->id == OwnNumber()) Notice("不能把自己加入黑名单中");
    else if (c.IsBlacklisted(f->id)) Notice("这个玩家已经在黑名单中了");
    else if (c.blacklist.size() >= static_cast<size_t>(Contacts::kBlacklistLimit)) Notice("您的黑名单人数已经达到上限。");
    else playeractions::Blacklist(f->id, f->name);
}

// Opens the conversation with the contact recorded as pending in the store. The id is selected
// first because the chat methods work on the selection. If the contact has left its list, the
// selection stays as it was and nothing opens; the current tab is not changed here.
void FriendWnd::SelectPendingEntry() {
    const Contacts& c = contacts();
    if (c.pendingKind == kPendingFriend) {
        const int row = c.FindFriendIndex(c.pendingId);
        if (row < 0) return;
        selectedFriendId_ = c.pendingId;
        ChatWithFriend();
    } else if (c.pendingKind == kPendingStranger) {
        const int row = c.FindStrangerIndex(c.pendingId);
        if (row < 0) return;
        selectedStrangerId_ = c.pendingId;
        ChatWithStranger();
    }
}

void FriendWnd::ChatWithFriend() {
    if (const FriendEntry* f = contacts().FriendAt(SelectedFriendRow())) OpenConversation(*f);
}

void FriendWnd::ChatWithStranger() {
    if (const StrangerEntry* s = contacts().StrangerAt(SelectedStrangerRow())) OpenConversation(*s);
}

// The contact refers into the store, so it is read for the call and not touched afterwards.
// Syncing then shows at once whatever the opening changed in the contacts.
void FriendWnd::OpenConversation(const MessageHistory& contact) {
    context_.social().OpenConversation(contact.id, contact.name);
    SyncRows();
}

// ---- the window ----

ListCtrl& FriendWnd::List(int tab) {
    // A tab value other than these two falls back to the friend list.
    if (tab == kStrangersTab) return *strangerList_;
    if (tab == kBlacklistTab) return *blacklistList_;
    return *friendList_;
}

// The three list accessors sync first, so a caller reads rows that match the store at that moment.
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

// Rebuilds all three lists, not just the visible one, from the store. Clearing a list loses its
// selection and scroll place, so the follow step restores them from the selected id and the bar.
// It may be called at any time once the lists and bars exist.
void FriendWnd::SyncRows() {
    auto follow = [this](ListCtrl& list, int tab, int selected) {
        const int rows = list.GetRowCount();
        ScrollBar& bar = Bar(tab);
        // If 9 rows fit, 20 rows give a range of 20 - 9 + 1 = 12, while 5 rows give -3, which is
        // raised to 0.
        bar.SetRange(std::max(0, rows - list.GetVisibleRows() + 1));
        list.SetSelectedRow(selected >= 0 && selected < rows ? selected : -1);
        list.SetTopRow(bar.GetPos());
    };
    const Contacts& c = contacts();
    friendList_->Clear();
    for (size_t i = 0; i < c.friends.size(); ++i) {
        const FriendEntry& f = *c.friends[i];
        friendList_->AddRow(f.name);
        // A negative icon means none, and a colour of 0 means the list's default colour set in the
        // constructor, so 0 cannot be used to ask for black.
        if (f.rowIcon >= 0) friendList_->SetRowIcon(static_cast<int>(i), f.rowIcon);
        if (f.rowColour != 0) friendList_->SetRowColor(static_cast<int>(i), f.rowColour);
    }
    follow(*friendList_, kFriendsTab, SelectedFriendRow());
    strangerList_->Clear();
    for (size_t i = 0; i < c.strangers.size(); ++i) {
        strangerList_->AddRow(c.strangers[i]->name);
        if (c.strangers[i]->rowIcon >= 0) strangerList_->SetRowIcon(static_cast<int>(i), c.strangers[i]->rowIcon);
    }
    follow(*strangerList_, kStrangersTab, SelectedStrangerRow());
    blacklistList_->Clear();
    for (const BlacklistEntry& b : c.blacklist) blacklistList_->AddRow(b.name);
    follow(*blacklistList_, kBlacklistTab, SelectedBlacklistRow());
    dirty = 1;
}

// The close cross belongs to the base class and is not in buttons_, whose ids end just below
// kClose. Other ids outside that range give null.
ImageButton* FriendWnd::Button(int id) const {
    if (id == kClose) return close_.get();
    return id >= 0 && id < kClose ? buttons_[id].get() : nullptr;
}

// Collects the current tab's buttons in row order. Drawing and hit tests both use this list, so a
// button left out of row_ is neither seen nor pressed. The pointers do not own anything.
std::vector<ImageButton*> FriendWnd::RowButtons() const {
    std::vector<ImageButton*> list;
    for (int id : row_)
        if (ImageButton* b = Button(id)) list.push_back(b);
    return list;
}

// The tab is stored before the layout and the sync, because LayoutButtons reads it. An
// out-of-range tab is ignored, and the selections of the other tabs are kept.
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

// Resets the outgoing row first, while row_ still names it, then the incoming one, so neither
// search nor blacklist keeps a hover or pressed state while it is out of the row. Disabling comes
// after that, since the reset would undo it.
void FriendWnd::LayoutButtons() {
    for (ImageButton* b : RowButtons()) b->state = kButtonNormal;
    const int third = currentTab_ == kBlacklistTab ? kBlack : kSearch;
    row_ = {kAdd, kAutoReply, third, kChat, kBreak, kParty, kClose};
    for (ImageButton* b : RowButtons()) b->state = kButtonNormal;
    if (currentTab_ == kStrangersTab) {
        // With strangers, the close cross alone stays usable; those players are handled through
        // the popup menu.
        for (int id : row_)
            if (id != kClose) Button(id)->SetEnabled(false);
    } else if (currentTab_ == kBlacklistTab) {
        // Leaves add, blacklist and close enabled.
        for (int id : {kAutoReply, kChat, kBreak, kParty}) Button(id)->SetEnabled(false);
    } else {
        buttons_[kAdd]->SetTooltip("添加好友");
    }
    dirty = 1;
}

void FriendWnd::OpenAddFriendSearch() { context_.social().TogglePlayerSearch(FindWnd::kAddFriend); }

// Does nothing on the stranger tab, where the button is disabled as well.
void FriendWnd::SearchOrBlacklist() {
    if (currentTab_ == kFriendsTab) context_.social().ToggleFriendFilter();
    else if (currentTab_ == kBlacklistTab) context_.social().TogglePlayerSearch(FindWnd::kBlacklist);
}

// Sends the removal without asking. The row stays until the store itself changes, as nothing is
// removed locally here.
void FriendWnd::BreakWithSelected() {
    if (const FriendEntry* f = contacts().FriendAt(SelectedFriendRow())) SendFriendRemove(f->id);
}

void FriendWnd::InviteSelected() {
    if (const FriendEntry* f = contacts().FriendAt(SelectedFriendRow())) playeractions::InviteToTeam(f->id);
}

// An action of 0 gets no callback, so choosing such an entry never reaches RunMenu.
void FriendWnd::AddMenuEntry(PopupMenu& menu, const char* text, int action) {
    menu.AddEntry(action != 0 ? OnMenuEntry : nullptr, action, text);
}

// Rebuilt for each right click on a friend, as the tribe entry depends on the moment. Entries
// below it then shift by one, which does no harm because each carries its action value and not its
// position.
void FriendWnd::BuildFriendMenu(bool withTribe) {
    friendMenu_.Clear();
    AddMenuEntry(friendMenu_, "聊天", kFriendMenuChat);
    AddMenuEntry(friendMenu_, "邀请组队", kFriendMenuInvite);
    if (withTribe) AddMenuEntry(friendMenu_, "部落邀请", kFriendMenuTribeInvite);
    AddMenuEntry(friendMenu_, "上线通知", kFriendMenuNotify);
    AddMenuEntry(friendMenu_, "刷新资料", kFriendMenuRefreshInfo);
    AddMenuEntry(friendMenu_, "黑名单", kFriendMenuBlacklist);
    AddMenuEntry(friendMenu_, "删除", kFriendMenuRemove);
    AddMenuEntry(friendMenu_, "取消", 0);
}

// The entries are looked up from the selected ids when the choice is made, not when the menu
// opened. A contact that vanished in between gives null, and the action then sends nothing. The
// closing sync shows local changes such as a removed stranger.
void FriendWnd::RunMenu(int action) {
    for (PopupMenu* m : {&friendMenu_, &noRowMenu_, &blacklistMenu_, &strangerMenu_}) m->open = 0;
    Contacts& c = contacts();
    const FriendEntry* f = c.FriendAt(SelectedFriendRow());
    const StrangerEntry* s = c.StrangerAt(SelectedStrangerRow());
    const int blackRow = SelectedBlacklistRow();
    // Points into the blacklist vector, so it holds only until that list changes.
    const BlacklistEntry* b = blackRow >= 0 ? &c.blacklist[blackRow] : nullptr;
    switch (action) {
    case kFriendMenuChat: ChatWithFriend(); break;
    case kFriendMenuInvite:
        if (f) playeractions::InviteToTeam(f->id);
        break;
    case kFriendMenuTribeInvite:
        if (f) SendTribeInvite(f->id);
        break;
    case kFriendMenuNotify:
        // Sends the opposite of the current setting. The value is read as a signed byte: 0 asks
        // for notices on, 1 for off, and 255 reads as -1 and so asks for on.
        if (f) SendFriendNotify(f->id, static_cast<int8_t>(f->notify) <= 0);
        break;
    case kFriendMenuRefreshInfo:
        // Refreshing uses the same request as adding, here for somebody who is already a friend.
        if (f) playeractions::AddFriend(f->id);
        break;
    // Passes the row instead of the entry, because BlacklistFriend makes its own lookup and its
    // own checks.
    case kFriendMenuBlacklist: BlacklistFriend(SelectedFriendRow()); break;
    case kFriendMenuRemove:
        if (f) SendFriendRemove(f->id);
        break;
    case kFriendMenuAddSearch: OpenAddFriendSearch(); break;
    case kFriendMenuStrangerChat: ChatWithStranger(); break;
    case kFriendMenuStrangerAdd:
        if (s) playeractions::AddFriend(s->id);
        break;
    case kFriendMenuStrangerRemove: c.RemoveStranger(SelectedStrangerRow()); break;
    case kFriendMenuStrangerInvite:
        if (s) playeractions::InviteToTeam(s->id);
        break;
    case kFriendMenuStrangerBlacklist:
        // Kept locally only: the server hears nothing and the limit does not apply.
        if (s) c.BlacklistStranger(SelectedStrangerRow());
        break;
    case kFriendMenuBlackRemove:
        if (b) SendBlacklistRemove(b->id);
        break;
    case kFriendMenuBlackAdd:
        if (b) playeractions::AddFriend(b->id);
        break;
    default: break;
    }
    SyncRows();
}

// Asks for fresh data only on the change from hidden to shown, and not more often than the refresh
// interval. Reopening 4000 ms after the last request sends nothing, and neither does exactly 10000
// ms; 10001 ms does.
void FriendWnd::Show(bool on) {
    if (on && !IsVisible()) {
        const uint32_t now = timeGetTime();
        // The first showing always asks: the clock starts with the program, not at 0.
        if (!refreshSent_ || now - lastRefresh_ > kFriendRefreshMs) {
            SendFriendRefresh();
            // The clock moves only when a request goes out, so quick reopenings do not keep
            // pushing the next one back.
            lastRefresh_ = now;
            refreshSent_ = true;
        }
    }
    // Fills the rows before the base class shows the window.
    if (on) SyncRows();
    PackWindow::Show(on);
    // Whichever box held the keyboard, the keys go back to the game with the window.
    if (!on) ReleaseInputFocus();
}

// ---- the mouse ----

int FriendWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // An open menu lies over everything else; any press closes it.
    SyncRows();
    // Only the menus of the current tab are asked. A result above 0 means the menu took the press;
    // otherwise the menus close and the same press goes on to the buttons, tabs, list and bar, in
    // that order.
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
    if (wx >= kFriendTabLeft && wx <= kFriendTabRight && wy >= kFriendTabTop && wy <= kFriendTabBottom) {
        // At x 71 the offset is 43 and 43 / 44 gives tab 0, x 72 gives tab 1, and the right edge
        // 159 gives 131 / 44 = 2. The minimum keeps the index valid should the header be made
        // wider.
        SelectTab(std::min((wx - kFriendTabLeft) / kFriendTabStep, kTabCount - 1));
        return 1;
    }
    ListCtrl& list = List(currentTab_);
    if (list.ClickAt(keyState, point)) {
        // The clicked row has to be turned into an id right away: the next SyncRows sets the
        // list's selection from the stored id and would otherwise undo the click.
        const int selected = list.GetSelectedRow();
        if (currentTab_ == kFriendsTab) {
            SelectFriendRow(selected);
            // Must follow the selection, since ChatWithFriend talks to the selected friend. The
            // blacklist has no double-click action.
            if (g_DoubleClick) ChatWithFriend();
        } else if (currentTab_ == kStrangersTab) {
            SelectStrangerRow(selected);
            if (g_DoubleClick) ChatWithStranger();
        } else {
            SelectBlacklistRow(selected);
        }
        dirty = 1;
        return 1;
    }
    if (Bar(currentTab_).OnLButtonDown(keyState, point)) {
        // Carries the bar's new position over to the list.
        SyncRows();
        return 1;
    }
    // A press on an empty part of the window starts a drag, and it is the one case that returns 0.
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
        // A pressed button keeps its pressed look while the pointer moves over it, and a disabled
        // one does not light up.
        if (b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    for (ImageButton* b : row)
        if (b->state != kButtonDisabled) b->LeaveHover(keyState, point);
    // The friend tab has two menus and the others one, so the second slot may stay null and is
    // tested below.
    PopupMenu* menus[2] = {};
    if (currentTab_ == kFriendsTab) {
        menus[0] = &friendMenu_;
        menus[1] = &noRowMenu_;
    } else {
        menus[0] = currentTab_ == kStrangersTab ? &strangerMenu_ : &blacklistMenu_;
    }
    // An open menu that takes the move keeps it from the bar, the list and the friend card.
    for (PopupMenu* m : menus)
        if (m != nullptr && m->IsOpen() && m->OnMouseMove(keyState, point) > 0) return 1;
    if (Bar(currentTab_).OnMouseMove(keyState, point)) SyncRows();
    ListCtrl& list = List(currentTab_);
    list.HoverAt(keyState, point);
    if (currentTab_ != kFriendsTab) return 1;
    const int hovered = list.GetHoveredRow();
    TooltipBox* tip = &context_.tooltip();
    // Cards exist for the first kCardRows friends only, counted from the start of the list and not
    // from the top visible row.
    if (hovered < 0 || hovered >= kCardRows) return 1;
    // The hovered row counts from the start of the list, so the top row is taken off. With rows 15
    // pixels high, row 5 under top row 3 lies 30 pixels below the first visible row.
    const int top = list.GetScreenY() + list.GetMargin() + (hovered - list.GetTopRow()) * list.GetRowHeight();
    // Shifted by one so that 0 is never a friend's subject; TooltipFor takes the one off again.
    tip->subject = hovered + 1;
    tip->Pin(top, top, x - 40, 1);
    return 1;
}

// On a button the click is swallowed, outside the list it closes the window, and inside the list
// it selects the row and opens the tab's menu.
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
        // The window may have been dragged since the last time, so the menus get its present
        // rectangle before one opens.
        m->SetOwnerRect(x, y, width, height);
    }
    // The row under the point; below the last row the selection stays.
    const int under = [&] {
        const int local = py - list.GetScreenY() - list.GetMargin();
        // Negative offsets are refused before dividing, because -5 / 15 is 0 in C++ and would hit
        // the first row. The height test prevents a division by zero.
        if (local < 0 || list.GetRowHeight() <= 0) return -1;
        // With rows 15 pixels high and top row 2, an offset of 47 gives 2 + 47 / 15 = row 5.
        const int r = list.GetTopRow() + local / list.GetRowHeight();
        return local / list.GetRowHeight() < list.GetVisibleRows() && r < list.GetRowCount() ? r : -1;
    }();
    if (currentTab_ == kFriendsTab) {
        if (under >= 0) {
            // Selected before the menu opens, since RunMenu later works on the selection.
            SelectFriendRow(under);
            BuildFriendMenu(CanInviteToTribe());
            friendMenu_.Show(px, py);
        } else {
            noRowMenu_.Show(px, py);
        }
    } else if (currentTab_ == kStrangersTab) {
        // Below the last stranger no menu opens at all.
        if (under >= 0) {
            SelectStrangerRow(under);
            strangerMenu_.Show(px, py);
        }
    } else {
        // This menu opens even below the last row; its entries then apply to the selection that
        // was kept, or do nothing without one.
        if (under >= 0) SelectBlacklistRow(under);
        blacklistMenu_.Show(px, py);
    }
    SyncRows();
    return 1;
}

// Answers for the subject set in OnMouseMove, so friend row 0 is subject 1. The friend may have
// gone since then, and in that case no tip is shown. The text is formatted into the member card_,
// which outlives the call; the next card overwrites it.
TooltipAnswer FriendWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kCardRows || out == nullptr) return TooltipAnswer::None;
    const FriendEntry* f = contacts().FriendAt(subject - 1);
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
    // Syncing on each draw means a change in the store needs no message to this window beyond a
    // redraw.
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
    // Disabled buttons are part of the row too; the alpha value goes along for them.
    for (ImageButton* b : RowButtons()) b->DrawAt(canvas, x, y, kDisabledAlpha);
    BeginBackground(canvas);
    // If the tab's own picture did not load, the base class's background, the friend picture,
    // takes its place.
    DrawPicture(canvas, backs_[currentTab_].IsLoaded() ? backs_[currentTab_] : background_, x, y);
    EndBackground(canvas);
    // Has to come last, because the SyncRows above sets the flag again.
    dirty = 0;
}
