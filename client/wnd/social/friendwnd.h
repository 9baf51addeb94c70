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
    static constexpr int kBlacklistLimit = Contacts::kBlacklistLimit;
    static constexpr size_t kStrangerLimit = Contacts::kStrangerLimit;
    static constexpr uint32_t kRefreshMs = 10000;
    static constexpr int kCardRows = 50;  // friend rows that show a card
    // Row colours of the friend list.
    static constexpr uint32_t kSystemColour = Contacts::kSystemColour,
                              kMarkedOnlineColour = Contacts::kMarkedOnlineColour,
                              kOnlineColour = Contacts::kOnlineColour, kOfflineColour = Contacts::kOfflineColour,
                              kBarColour = 0xEF8B45;
    static constexpr int32_t kNoIcon = Contacts::kNoIcon, kNoticeIcon = Contacts::kNoticeIcon,
                             kMessageIcon = Contacts::kMessageIcon,
                             kStrangerMessageIcon = Contacts::kStrangerMessageIcon;
    static constexpr int32_t kPendingNone = Contacts::kPendingNone, kPendingFriend = Contacts::kPendingFriend,
                             kPendingStranger = Contacts::kPendingStranger;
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
    int SelectedBlacklistRow() const;
    void SelectFriendRow(int row);
    void SelectStrangerRow(int row);
    void SelectBlacklistRow(int row);

    // The player's request to black-list a friend: "black + %d %s", or a notice refusing it
    // (himself, already listed, 50 listed).
    void BlacklistFriend(int index);
    // Selects the contact with unread lines the contacts remembered and opens the
    // conversation with it.
    void SelectPendingEntry();
    // Opens the conversation with the selected friend or stranger: its unread lines go to
    // the chat window's conversation and become read, all its read lines to the history.
    void ChatWithFriend();
    void ChatWithStranger();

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

private:
    void OpenConversation(const MessageHistory& contact);
    void CloseMenus();
    void BuildFriendMenu(bool withTribe);
    void AddMenuEntry(PopupMenu& menu, const char* text, int action);
    // The three controls follow the contact lists, the selections and the scroll bars.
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
