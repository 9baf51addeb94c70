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
#include "model/contacts.h"

class WindowContext;

// The player's contacts on three tabs: the friends and the black list as the server keeps
// them, and the strangers who sent a private message. Friends and strangers carry their
// message histories. The game screen makes it with the screen; the HUD friend button and
// key F toggle it.
class FriendWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kCardRows = 50;  // friend rows that show a card
    static constexpr int32_t kMessageIcon = Contacts::kMessageIcon;
    static constexpr int32_t kPendingFriend = Contacts::kPendingFriend, kPendingStranger = Contacts::kPendingStranger;
    enum Tab : int32_t { kFriendsTab = 0, kStrangersTab = 1, kBlacklistTab = 2, kTabCount = 3 };
    enum ButtonId : int { kAdd, kAutoReply, kSearch, kBlack, kChat, kBreak, kParty, kClose, kButtonCount };

    explicit FriendWnd(const WindowContext& context);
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

    // What the window shows.
    Contacts& contacts() const;
    // The rows picked on each tab (-1 none); the pick follows its contact when rows move.
    int SelectedFriendRow() const;
    int SelectedStrangerRow() const;
    void SelectFriendRow(int row);
    void SelectStrangerRow(int row);

    // The player's request to black-list a friend: "black + %d %s", or a notice refusing it
    // (himself, already listed, 50 listed).
    void BlacklistFriend(int index);
    // Selects the contact with unread lines the contacts remembered and opens the
    // conversation with it.
    void SelectPendingEntry();
    // Opens the conversation with the selected friend or stranger.
    void ChatWithFriend();
    void ChatWithStranger();

    void SelectTab(int tab);
    int CurrentTab() const { return currentTab_; }
    ImageButton* Button(int id) const;
    // The seven buttons of the tab's row.
    const std::vector<int>& ButtonRow() const { return row_; }
    // What a menu entry does, by its value.
    void RunMenu(int action);
    PopupMenu& FriendMenu() { return friendMenu_; }
    PopupMenu& NoRowMenu() { return noRowMenu_; }
    PopupMenu& StrangerMenu() { return strangerMenu_; }
    PopupMenu& BlacklistMenu() { return blacklistMenu_; }
    // The list controls, their rows rebuilt from the contacts.
    IconListCtrl& FriendList();
    IconListCtrl& StrangerList();
    ListCtrl& BlacklistList();

private:
    int SelectedBlacklistRow() const;
    void SelectBlacklistRow(int row);
    void LayoutButtons();
    void OpenAddFriendSearch();
    void SearchOrBlacklist();
    void BreakWithSelected();
    void InviteSelected();
    void OpenConversation(const MessageHistory& contact);
    void CloseMenus();
    void BuildFriendMenu(bool withTribe);
    void AddMenuEntry(PopupMenu& menu, const char* text, int action);
    void SyncRows();
    ScrollBar& Bar(int tab) { return *bars_[tab]; }
    ListCtrl& List(int tab);
    std::vector<ImageButton*> RowButtons() const;

    const WindowContext& context_;
    // The picked contacts by id (-1 none).
    int32_t selectedFriendId_ = -1;
    int32_t selectedStrangerId_ = -1;
    int32_t selectedBlacklistedId_ = -1;
    int32_t currentTab_ = kFriendsTab;
    uint32_t lastRefresh_ = 0;
    bool refreshSent_ = false;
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
