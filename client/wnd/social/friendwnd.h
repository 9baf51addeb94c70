#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/listctrl.h"
#include "ui/popupmenu.h"
#include "ui/scrollbar.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"
#include "wnd/social/contacts.h"

class RecordReader;

// The player's contacts on three tabs: the friends and the black list as the server keeps
// them, and the strangers who sent a private message. Friends and strangers carry their
// message histories. The game screen makes it with the screen; the HUD friend button and
// key F toggle it.
class FriendWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kBlacklistLimit = 50;
    // The strangers kept: past it the oldest stranger without unread lines goes (the
    // oldest of all when every one has some).
    static constexpr size_t kStrangerLimit = 200;
    static constexpr uint32_t kRefreshMs = 10000;
    static constexpr int kCardRows = 50;  // friend rows that show a card
    // Row colours of the friend list.
    static constexpr uint32_t kSystemColour = 0xFB3919, kMarkedOnlineColour = 0xC49F00, kOnlineColour = 0x297A11,
                              kOfflineColour = 0xA0A0A0, kBarColour = 0xEF8B45;
    // Friend row icons (the stranger list has only the message icon, its 0).
    enum RowIcon : int32_t { kNoIcon = -1, kNoticeIcon = 0, kMessageIcon = 1, kStrangerMessageIcon = 0 };
    enum PendingKind : int32_t { kPendingNone = 0, kPendingFriend = 1, kPendingStranger = 2 };
    enum Tab : int32_t { kFriendsTab = 0, kStrangersTab = 1, kBlacklistTab = 2, kTabCount = 3 };
    enum ButtonId : int { kAdd, kAutoReply, kSearch, kBlack, kChat, kBreak, kParty, kClose, kButtonCount };
    // The list area, the tab header and the scroll bars, in window coordinates.
    static constexpr int kListX = 28, kListY = 87, kListW = 142, kListH = 150;
    static constexpr int kTabLeft = 28, kTabRight = 159, kTabTop = 49, kTabBottom = 63, kTabStep = 44;
    // What the menu entries do (their values).
    enum MenuAction : int {
        kMenuChat = 1,
        kMenuInvite,
        kMenuTribeInvite,
        kMenuNotify,
        kMenuRefreshInfo,
        kMenuBlacklist,
        kMenuRemove,
        kMenuAddSearch,
        kMenuStrangerChat,
        kMenuStrangerAdd,
        kMenuStrangerRemove,
        kMenuStrangerInvite,
        kMenuStrangerBlacklist,
        kMenuBlackRemove,
        kMenuBlackAdd,
    };

    FriendWnd(void* instance, int x, int y, int w, int h);
    FriendWnd() : FriendWnd(nullptr, 0, 0, 0, 0) {}
    ~FriendWnd() override;

    // Forgets every contact, hides, tab 0; the pending contact stays.
    int Reset(int unused) override;
    // Showing a hidden window asks the server for the friends ("friend refresh") at most
    // once in ten seconds.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Subjects 1 to 50: the card of friend subject - 1.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // ---- the server's records ----
    // Message 32 from its sub-type byte: 0 removes the id, 1 adds id and name.
    void OnBlacklistMessage(const RecordReader& record);
    // Message 70/0.
    void RemoveFriend(int32_t id);
    // Message 70/1 with the record from the byte after the id (offset 0: unread byte,
    // 1 notify, 2 sex, 3 extra, 4 level, 6 profession, 12 tribe, 22 name).
    void AddOrUpdateFriend(int32_t id, const RecordReader& payload);
    // Messages 70/8, 70/9 (online) and 70/10, 70/11 (mark); both re-sort.
    void SetFriendFlag(int32_t id, bool on);
    void SetFriendMark(int32_t id, bool on);
    // Message 70/12 (offset 0 friendliness, 4 its bound, 8 the relation text).
    void SetFriendDetails(int32_t id, const RecordReader& payload);

    // ---- queries ----
    int FindFriendIndex(int32_t id) const;
    int FindStrangerIndex(int32_t id) const;
    // The friend at a list index, null outside the list.
    FriendEntry* GetFriendEntry(int index) const;
    // Whether the id is black-listed (the low byte) and where (the bits above it).
    int32_t FindBlacklisted(int32_t id) const;
    bool IsFriend(int32_t id) const { return FindFriendIndex(id) >= 0; }
    bool IsStranger(int32_t id) const { return FindStrangerIndex(id) >= 0; }
    // Changes with every change of the friend list: whoever keeps friend ids drops them.
    uint32_t ListRevision() const { return listRevision_; }

    // ---- changes ----
    // Stores a private message line (at most 299 bytes) with its sender: as read when the
    // chat window showed it, else unread. An unknown sender becomes a stranger.
    void AddMessage(int32_t senderId, const char* name, const char* text, bool shownInChat);
    void AddStranger(std::unique_ptr<StrangerEntry> stranger);
    void RemoveStranger(int index);
    // Appends the entry (its name shown in display form) and drops the id from the friends.
    void AddToBlacklist(const BlacklistEntry& entry);
    void RemoveFromBlacklist(int32_t id);
    // The player's request to black-list a friend: "black + %d %s", or a notice refusing it
    // (himself, already listed, 50 listed).
    void BlacklistFriend(int index);
    // Online friends first (marked before unmarked), then the others; colours the rows.
    void SortFriends();
    // Whether a friend or else a stranger has unread lines that the chat window does not
    // show right now; remembers the first such contact.
    bool FindPendingMessage();
    // Selects the remembered contact's row and opens the conversation with it.
    void SelectPendingEntry();
    // Opens the conversation with the selected friend or stranger: its unread lines go to
    // the chat window's conversation and become read, all its read lines to the history.
    void ChatWithFriend();
    void ChatWithStranger();
    // The chat window on this player's conversation: a contact's as above, anyone else's
    // on empty views.
    void OpenConversationWith(int32_t id, const char* name);

    // ---- the window ----
    void SelectTab(int tab);
    int CurrentTab() const { return currentTab_; }
    // The seven buttons of the tab's row, with the disabled ones greyed.
    void LayoutButtons();
    ImageButton* Button(int id) const;
    const std::vector<int>& ButtonRow() const { return row_; }
    // The actions of the buttons and the menus.
    void OpenAddFriendSearch();
    void ToggleAutoReply();
    void SearchOrBlacklist();
    void BreakWithSelected();
    void InviteSelected();
    void RunMenu(int action);
    PopupMenu& FriendMenu() { return friendMenu_; }
    PopupMenu& NoRowMenu() { return noRowMenu_; }
    PopupMenu& StrangerMenu() { return strangerMenu_; }
    PopupMenu& BlacklistMenu() { return blacklistMenu_; }
    // The list controls, their rows rebuilt from the contacts.
    IconListCtrl& FriendList();
    IconListCtrl& StrangerList();
    ListCtrl& BlacklistList();
    uint32_t LastRefresh() const { return lastRefresh_; }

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
    void CloseMenus();
    void BuildFriendMenu(bool withTribe);
    void AddMenuEntry(PopupMenu& menu, const char* text, int action);
    // The three controls follow the contact lists, the selections and the scroll bars.
    void SyncRows();
    void FriendListChanged() { ++listRevision_; }
    void EvictStranger();
    ScrollBar& Bar(int tab) { return *bars_[tab]; }
    ListCtrl& List(int tab);
    bool RowInside(int row, size_t size) const { return row >= 0 && static_cast<size_t>(row) < size; }
    std::vector<ImageButton*> RowButtons() const;

    int32_t currentTab_ = kFriendsTab;
    uint32_t lastRefresh_ = 0;
    bool refreshSent_ = false;
    uint32_t listRevision_ = 0;
    TcbImage backs_[kTabCount];
    std::unique_ptr<IconListCtrl> friendList_;
    std::unique_ptr<IconListCtrl> strangerList_;
    std::unique_ptr<ListCtrl> blacklistList_;
    std::unique_ptr<ScrollBar> bars_[kTabCount];
    PopupMenu friendMenu_;
    PopupMenu noRowMenu_;
    PopupMenu blacklistMenu_;
    PopupMenu strangerMenu_;
    std::unique_ptr<ImageButton> buttons_[kButtonCount - 1];  // the close button is the pack's
    std::vector<int> row_;
    char card_[1024] = {};
};

template <>
struct WindowSlotOf<FriendWnd> {
    static constexpr WindowSlot value = WindowSlot::kFriendWnd;
};
