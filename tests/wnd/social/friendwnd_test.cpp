// The friend window on its three tabs: the refresh at most once in ten seconds, the button
// row of each tab, the right-click menus with the line or change of every entry, the
// friend card with hostile server texts (and random records), the double click and the
// hover card; the player action menu with the line of every entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/globals.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "support/socialrequestsfake.h"
#include "support/windowcontext.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/playeractions.h"
#include "ui/chatedit.h"

namespace {

// A 70/1 payload from the byte after the id.
std::vector<uint8_t> FriendPayload(const std::string& name, int notify, const std::string& profession = "刀客",
                                   const std::string& tribe = "") {
    std::vector<uint8_t> p = {0, static_cast<uint8_t>(notify), 1, 0, 30, 0};
    std::string prof = profession.substr(0, 6), tr = tribe.substr(0, 10);
    prof.resize(6, ' ');
    tr.resize(10, ' ');
    p.insert(p.end(), prof.begin(), prof.end());
    p.insert(p.end(), tr.begin(), tr.end());
    std::string n = name.substr(0, 19);
    n.resize(19, '\0');
    p.insert(p.end(), n.begin(), n.end());
    return p;
}

class FriendWindow : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.heroNumber = 1001;
        hero_.tribePosition = 0;
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        ActiveWindowStack().Clear();
        g_DoubleClick = 0;
        FriendWnd& w = Window();
        Add(11, "甲", 1);
        Add(12, "乙", 0);
        Message(50, "路人", "你好", true);
        Black(60, "恶霸");
        w.Show(true);
        SentCommandLines().clear();
        ClearRecentSoundEffects();
    }
    void TearDown() override {
        SetTraditionalDisplay(false);
        g_GbkBig5Table = nullptr;
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_DoubleClick = 0;
        ActiveWindowStack().Clear();
    }
    FriendWnd& Window() { return game_->windows.Get<FriendWnd>(); }
    Contacts& C() { return game_->stores.contacts; }
    void Add(int32_t id, const std::string& name, int notify, const std::string& profession = "刀客",
             const std::string& tribe = "") {
        const std::vector<uint8_t> p = FriendPayload(name, notify, profession, tribe);
        C().AddOrUpdateFriend(ReadFriendRecord(id, RecordReader(p.data(), p.size())), social_->Chat());
    }
    void Message(int32_t id, const char* name, const char* text, bool shown) {
        C().AddMessage(id, name, text, shown, social_->Chat());
    }
    void Black(int32_t id, const char* name) {
        BlacklistEntry entry;
        entry.id = id;
        CopyGbkText(entry.name, sizeof entry.name, name);
        C().AddToBlacklist(entry);
    }
    // The middle of a list row, or of the space below the rows, as a screen point.
    PackedPoint Row(int row) {
        FriendWnd& w = Window();
        ListCtrl& list = w.CurrentTab() == FriendWnd::kStrangersTab  ? static_cast<ListCtrl&>(w.StrangerList())
                         : w.CurrentTab() == FriendWnd::kBlacklistTab ? w.BlacklistList()
                                                                      : static_cast<ListCtrl&>(w.FriendList());
        return MakePackedPoint(list.GetScreenX() + 40,
                               list.GetScreenY() + list.GetMargin() + row * list.GetRowHeight() + list.GetRowHeight() / 2);
    }
    PackedPoint At(int wx, int wy) { return MakePackedPoint(Window().x + wx, Window().y + wy); }
    // The sample game's buttons are wider than their step: a button's middle is its own.
    PackedPoint Centre(const WidgetRect& r) { return At(r.x + r.width / 2, r.y + r.height / 2); }
    std::vector<std::string> Entries(const PopupMenu& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.Count(); ++i) out.emplace_back(m.Text(i));
        return out;
    }
    // Chooses the entry with that text of the open menu.
    bool Choose(PopupMenu& m, const std::string& text) {
        if (!m.IsOpen()) return false;
        for (int i = 0; i < m.Count(); ++i)
            if (text == m.Text(i)) {
                if (m.entryCallbacks[i].fn != nullptr) Window().RunMenu(m.values[i]);
                else m.open = 0;
                return true;
            }
        return false;
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_{};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(FriendWindow, TheRefreshGoesOutAtMostOnceInTenSeconds) {
    TestClock clock(1000);
    TestWindowContext context;
    FriendWnd w(context.context);
    // The first showing asks even within ten seconds of the clock's start.
    w.Show(true);
    EXPECT_EQ(Sent(), (Lines{"friend refresh\r\n"}));
    w.Show(true);  // already shown
    w.Show(false);
    clock.Advance(9000);
    w.Show(true);
    EXPECT_TRUE(Sent().empty());
    w.Show(false);
    clock.Advance(1001);
    w.Show(true);
    EXPECT_EQ(Sent(), (Lines{"friend refresh\r\n"}));
    EXPECT_TRUE(w.IsVisible());
}

// Every entry of the four menus, chosen after a right click on a row (or below the rows):
// the line it sends, or what it changes.
TEST_F(FriendWindow, EveryMenuEntrySendsItsLine) {
    const struct {
        int tab;
        int row;  // right-clicked row; past the rows: below them
        const char* entry;
        Lines lines;
    } cases[] = {
        {0, 0, "邀请组队", {"team + 11\r\n"}},
        {0, 0, "上线通知", {"friend / 11\r\n"}},
        {0, 1, "上线通知", {"friend ! 12\r\n"}},
        {0, 0, "刷新资料", {"friend + 11\r\n"}},
        {0, 1, "黑名单", {"black + 12 乙\r\n"}},
        {0, 0, "删除", {"friend - 11\r\n"}},
        {0, 0, "取消", {}},
        {0, 0, "聊天", {}},
        {0, 5, "添加好友", {}},
        {0, 5, "取消", {}},
        {1, 0, "加为好友", {"friend + 50\r\n"}},
        {1, 0, "邀请组队", {"team + 50\r\n"}},
        {1, 0, "聊天", {}},
        {1, 0, "取消", {}},
        {2, 0, "删除", {"black - 60\r\n"}},
        {2, 0, "加为好友", {"friend + 60\r\n"}},
        {2, 5, "删除", {"black - 60\r\n"}},  // below the rows: the selected row stays
        {2, 0, "取消", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " row " + std::to_string(c.row) + " " + c.entry);
        FriendWnd& w = Window();
        w.SelectTab(c.tab);
        w.OnRButtonDown(0, Row(c.row));
        PopupMenu& menu = c.tab == 1   ? w.StrangerMenu()
                          : c.tab == 2 ? w.BlacklistMenu()
                          : c.row >= 2 ? w.NoRowMenu()
                                       : w.FriendMenu();
        ASSERT_TRUE(Choose(menu, c.entry)) << "menu open: " << menu.IsOpen();
        EXPECT_EQ(Sent(), c.lines);
        EXPECT_FALSE(menu.IsOpen());
    }
    // The chat entries opened the conversations, the add entry the player search.
    EXPECT_EQ(game_->windows.Get<ChatWnd>().partnerId, 50);
    EXPECT_STREQ(game_->windows.Get<ChatWnd>().Title(), "与路人聊天中");
    ASSERT_NE(game_->windows.Find<FindWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<FindWnd>()->mode, FindWnd::kAddFriend);
}

TEST_F(FriendWindow, TheFriendMenuOffersTheTribeInvitationOnlyToThoseWhoMayInvite) {
    FriendWnd& w = Window();
    w.OnRButtonDown(0, Row(0));
    EXPECT_EQ(Entries(w.FriendMenu()), (Lines{"聊天", "邀请组队", "上线通知", "刷新资料", "黑名单", "删除", "取消"}));
    hero_.tribePosition = 5;
    w.OnRButtonDown(0, Row(1));
    EXPECT_EQ(Entries(w.FriendMenu()),
              (Lines{"聊天", "邀请组队", "部落邀请", "上线通知", "刷新资料", "黑名单", "删除", "取消"}));
    ASSERT_TRUE(Choose(w.FriendMenu(), "部落邀请"));
    EXPECT_EQ(Sent(), (Lines{"org invite 12\r\n"}));
}

// The strangers' menu keeps its changes local: removing, and black-listing (past the 50
// the player's own requests stop at) without a line to the server.
TEST_F(FriendWindow, StrangersAreRemovedAndBlackListedLocally) {
    FriendWnd& w = Window();
    for (int k = 0; k < 60; ++k) Black(200 + k, "名");
    Message(51, "过客", "嗨", true);
    w.SelectTab(FriendWnd::kStrangersTab);
    w.OnRButtonDown(0, Row(0));
    ASSERT_TRUE(Choose(w.StrangerMenu(), "黑名单"));
    EXPECT_FALSE(C().IsStranger(50));
    EXPECT_EQ(C().FindBlacklisted(50) & 0xFF, 1);
    EXPECT_STREQ(C().blacklist.back().name, "路人");
    EXPECT_EQ(w.BlacklistList().GetRowCount(), 62);
    w.OnRButtonDown(0, Row(0));
    ASSERT_TRUE(Choose(w.StrangerMenu(), "删除"));
    EXPECT_TRUE(C().strangers.empty());
    EXPECT_EQ(w.StrangerList().GetRowCount(), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(FriendWindow, RightClicksBelowTheRowsAndOutsideTheList) {
    FriendWnd& w = Window();
    w.OnRButtonDown(0, Row(4));
    EXPECT_TRUE(w.NoRowMenu().IsOpen());
    EXPECT_EQ(Entries(w.NoRowMenu()), (Lines{"添加好友", "取消"}));
    EXPECT_FALSE(w.FriendMenu().IsOpen());
    w.SelectTab(FriendWnd::kStrangersTab);
    w.OnRButtonDown(0, Row(4));
    EXPECT_FALSE(w.StrangerMenu().IsOpen());
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, At(100, 20));
    EXPECT_FALSE(w.IsVisible());
}

// In the strangers tab every button but close is grey: a press plays the button sound and
// does nothing. The black-list tab greys reply, chat, break and party.
TEST_F(FriendWindow, TheButtonRowFollowsTheTab) {
    FriendWnd& w = Window();
    auto greyed = [&w] {
        Lines out;
        for (int id : w.ButtonRow())
            if (w.Button(id)->state == kButtonDisabled) out.emplace_back(w.Button(id)->text);
        return out;
    };
    EXPECT_TRUE(greyed().empty());
    w.OnLButtonDown(0, At(28 + 44 + 5, 55));  // the strangers' tab header
    EXPECT_EQ(w.CurrentTab(), FriendWnd::kStrangersTab);
    EXPECT_EQ(greyed(), (Lines{"添加", "回复", "查找", "聊天", "断交", "组队"}));
    w.SelectFriendRow(0);
    for (int id : w.ButtonRow()) {
        if (id == FriendWnd::kClose) continue;
        ClearRecentSoundEffects();
        const WidgetRect& r = w.Button(id)->rect;
        w.OnLButtonDown(0, At(r.x + r.width / 2, r.y + r.height / 2));
        EXPECT_EQ(RecentSoundEffects(), (std::vector<int>{kSoundButton})) << w.Button(id)->text;
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(game_->windows.Find<FindWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<AutoReplyWnd>(), nullptr);
    w.SelectTab(FriendWnd::kBlacklistTab);
    EXPECT_EQ(greyed(), (Lines{"回复", "聊天", "断交", "组队"}));
    EXPECT_EQ(std::string(w.Button(w.ButtonRow()[2])->text), "黑名");
    // The black button opens the player search for the black list; the add button for a
    // friend, and a second press closes it.
    const WidgetRect& black = w.Button(FriendWnd::kBlack)->rect;
    w.OnLButtonDown(0, Centre(black));
    ASSERT_NE(game_->windows.Find<FindWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<FindWnd>()->IsVisible());
    EXPECT_EQ(game_->windows.Find<FindWnd>()->mode, FindWnd::kBlacklist);
    w.SelectTab(FriendWnd::kFriendsTab);
    const WidgetRect& add = w.Button(FriendWnd::kAdd)->rect;
    w.OnLButtonDown(0, Centre(add));
    EXPECT_FALSE(game_->windows.Find<FindWnd>()->IsVisible());
    w.OnLButtonDown(0, Centre(add));
    EXPECT_TRUE(game_->windows.Find<FindWnd>()->IsVisible());
    EXPECT_EQ(game_->windows.Find<FindWnd>()->mode, FindWnd::kAddFriend);
    // The friends tab's buttons act on the selected friend.
    for (int id : {FriendWnd::kBreak, FriendWnd::kParty}) {
        const WidgetRect& r = w.Button(id)->rect;
        w.OnLButtonDown(0, Centre(r));
    }
    EXPECT_EQ(Sent(), (Lines{"friend - 11\r\n", "team + 11\r\n"}));
    const WidgetRect& search = w.Button(FriendWnd::kSearch)->rect;
    w.OnLButtonDown(0, Centre(search));
    ASSERT_NE(game_->windows.Find<FindFriendWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<FindFriendWnd>()->IsVisible());
    const WidgetRect& reply = w.Button(FriendWnd::kAutoReply)->rect;
    w.OnLButtonDown(0, Centre(reply));
    ASSERT_NE(game_->windows.Find<AutoReplyWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<AutoReplyWnd>()->IsVisible());
}

// The strangers tab greys every button but close: over the sample game's art a greyed
// button lets the window's picture through, where the same button drawn opaque in front of
// the window hides it.
TEST_F(FriendWindow, GreyedButtonsShowTheWindowThrough) {
    ScopedCwd cwd(ZV_GAME_DIR);
    // The screen that goes is no longer the game's while the next one is made.
    g_WinGame = nullptr;
    game_.reset();
    game_ = std::make_unique<WinGame>();
    social_ = std::make_unique<TableSocialRequests>(*game_);
    g_WinGame = game_.get();
    FriendWnd& w = Window();
    w.Show(true);
    w.SelectTab(FriendWnd::kStrangersTab);
    WCanvas drawn(800, 600);
    w.Draw(&drawn);
    for (int id : {FriendWnd::kAdd, FriendWnd::kChat, FriendWnd::kParty, FriendWnd::kClose}) {
        ImageButton& b = *w.Button(id);
        SCOPED_TRACE(id);
        WCanvas opaque(800, 600);
        b.DrawAt(&opaque, w.x, w.y, 255);  // in front: the window's own draw goes under it
        w.Draw(&opaque);
        // A point of the picture beside the centred label.
        const int px = w.x + b.rect.x + 3, py = w.y + b.rect.y + b.rect.height / 2;
        if (id == FriendWnd::kClose) EXPECT_EQ(drawn.GetPixel(px, py), opaque.GetPixel(px, py)) << "close stays opaque";
        else EXPECT_NE(drawn.GetPixel(px, py), opaque.GetPixel(px, py)) << b.text;
    }
}

// The friend window's notices are held converted once in the traditional display.
TEST_F(FriendWindow, NoticesReadConvertedOnceInTheTraditionalDisplay) {
    ScopedCwd cwd(ZV_GAME_DIR);
    GbkBig5Table table;
    g_GbkBig5Table = &table;
    std::string once = "这个玩家已经在黑名单中了", twice = once;
    table.ToBig5(once.data());
    table.ToBig5(twice.data());
    table.ToBig5(twice.data());
    ASSERT_NE(once, twice) << "the sample game's conversion table";
    SetTraditionalDisplay(true);
    Black(11, "甲");  // a friend already on the black list
    Add(11, "甲", 1);
    Window().BlacklistFriend(C().FindFriendIndex(11));
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    ASSERT_TRUE(game_->chat.notice->IsShown());
    EXPECT_EQ(std::string(game_->chat.notice->text), once);
}

TEST_F(FriendWindow, ADoubleClickOnAFriendOpensTheConversation) {
    FriendWnd& w = Window();
    Message(12, "乙", "在吗", false);
    EXPECT_EQ(w.FriendList().GetRowIcon(1), FriendWnd::kMessageIcon);
    w.OnLButtonDown(0, Row(1));
    EXPECT_EQ(w.SelectedFriendRow(), 1);
    EXPECT_EQ(game_->windows.Find<ChatWnd>(), nullptr);
    g_DoubleClick = 1;
    w.OnLButtonDown(0, Row(1));
    ChatWnd* chat = game_->windows.Find<ChatWnd>();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsVisible());
    EXPECT_EQ(chat->partnerId, 12);
    EXPECT_STREQ(chat->Title(), "与乙聊天中");
    EXPECT_EQ(w.FriendList().GetRowIcon(1), -1);
    EXPECT_TRUE(C().friends[1]->unread.empty());
}

// Server texts stay arguments of the card: a profession or tribe of format codes shows as
// it came.
TEST_F(FriendWindow, TheCardShowsHostileTextsAsTheyCame) {
    FriendWnd& w = Window();
    Add(13, "%s%n", 0, "%s%n", "%n%n%s%x");
    const int row = C().FindFriendIndex(13);
    TooltipContent card;
    ASSERT_EQ(w.TooltipFor(row + 1, &card), TooltipAnswer::Show);
    const std::string text = card.text;
    EXPECT_NE(text.find("ID：13\n姓名：%s%n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("职业：%s%n\n部落：%n%n%s%x\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("友好度"), std::string::npos) << text;
    EXPECT_EQ(w.TooltipFor(0, &card), TooltipAnswer::None);
    EXPECT_EQ(w.TooltipFor(51, &card), TooltipAnswer::None);
}

// The pointer over a friend row pins the card beside the window, the row's number + 1 its
// subject; over the strangers nothing.
TEST_F(FriendWindow, HoveringAFriendRowPinsHisCard) {
    FriendWnd& w = Window();
    TooltipBox& tip = *game_->tooltip;
    w.OnMouseMove(0, Row(1));
    EXPECT_EQ(tip.subject, 2);
    EXPECT_EQ(tip.anchor[2], w.x - 40);
    EXPECT_EQ(tip.pinned, 1);
    tip.subject = 0;
    w.SelectTab(FriendWnd::kStrangersTab);
    w.OnMouseMove(0, Row(0));
    EXPECT_EQ(tip.subject, 0);
}

TEST_F(FriendWindow, ResetEmptiesTheListsAndComesBackToTheFriends) {
    FriendWnd& w = Window();
    const uint32_t revision = C().Revision();
    w.SelectTab(FriendWnd::kBlacklistTab);
    w.Reset(0);
    EXPECT_NE(C().Revision(), revision);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.CurrentTab(), FriendWnd::kFriendsTab);
    EXPECT_TRUE(C().friends.empty() && C().strangers.empty() && C().blacklist.empty());
    EXPECT_EQ(w.FriendList().GetRowCount() + w.StrangerList().GetRowCount() + w.BlacklistList().GetRowCount(), 0);
    EXPECT_EQ(w.x, 800 - w.width);  // against the view's right edge
    EXPECT_EQ(w.y, 177);
    EXPECT_EQ(w.homeX, w.x);
    EXPECT_EQ(w.homeY, 177);
    // Adding, re-sorting and removing friends each move the revision.
    uint32_t before = C().Revision();
    Add(14, "丙", 0);
    EXPECT_NE(C().Revision(), before);
    before = C().Revision();
    C().SetFriendOnline(14, true);
    EXPECT_NE(C().Revision(), before);
    before = C().Revision();
    C().RemoveFriend(14);
    EXPECT_NE(C().Revision(), before);
}

// A menu left open goes with a tab switch, by header or by call, and with a press on the
// button row; none is drawn over another tab.
TEST_F(FriendWindow, AnOpenMenuClosesWithTheTabAndTheButtons) {
    FriendWnd& w = Window();
    auto anyOpen = [&w] {
        return w.FriendMenu().IsOpen() || w.NoRowMenu().IsOpen() || w.StrangerMenu().IsOpen() ||
               w.BlacklistMenu().IsOpen();
    };
    w.OnRButtonDown(0, Row(0));
    ASSERT_TRUE(w.FriendMenu().IsOpen());
    w.OnLButtonDown(0, At(28 + 44 + 5, 55));  // the strangers' tab header
    EXPECT_EQ(w.CurrentTab(), FriendWnd::kStrangersTab);
    EXPECT_FALSE(anyOpen());
    w.OnRButtonDown(0, Row(0));
    ASSERT_TRUE(w.StrangerMenu().IsOpen());
    w.SelectTab(FriendWnd::kBlacklistTab);
    EXPECT_FALSE(anyOpen());
    w.SelectTab(FriendWnd::kFriendsTab);
    w.OnRButtonDown(0, Row(4));
    ASSERT_TRUE(w.NoRowMenu().IsOpen());
    const WidgetRect& search = w.Button(FriendWnd::kSearch)->rect;
    w.OnLButtonDown(0, Centre(search));
    EXPECT_FALSE(anyOpen());
    EXPECT_TRUE(game_->windows.Get<FindFriendWnd>().IsVisible());
}

// Chat from a person or action menu shows the chosen player's conversation: a contact's
// unread lines (read from then on) and history, anyone else on empty views; never the
// lines of the partner shown before. The conversation already showing stays.
TEST_F(FriendWindow, ChatFromAPersonMenuShowsThatPlayersConversation) {
    FriendWnd& w = Window();
    Message(11, "甲", "甲的旧话", true);
    Message(11, "甲", "甲的新话", false);
    Message(50, "路人", "路人的新话", false);
    auto lines = [](const MessageLogBox& view) {
        std::string all;
        for (int i = 0; i < view.LineCount(); ++i) all += std::string(view.LineText(i)) + "|";
        return all;
    };
    ChatWnd& chat = game_->windows.Get<ChatWnd>();
    social_->ChatWith(11, "甲");
    EXPECT_EQ(chat.partnerId, 11);
    EXPECT_NE(lines(chat.conversation).find("甲的新话"), std::string::npos) << lines(chat.conversation);
    EXPECT_TRUE(C().friends[C().FindFriendIndex(11)]->unread.empty());
    EXPECT_NE(w.FriendList().GetRowIcon(C().FindFriendIndex(11)), FriendWnd::kMessageIcon);

    PlayerActionMenu actions(&w, *social_);
    actions.OpenFor(50, "路人", 300, 200);
    actions.Run(PlayerActionMenu::kChat);
    EXPECT_EQ(chat.partnerId, 50);
    EXPECT_STREQ(chat.Title(), "与路人聊天中");
    EXPECT_EQ(lines(chat.conversation).find("甲的"), std::string::npos) << lines(chat.conversation);
    EXPECT_EQ(lines(chat.history).find("甲的"), std::string::npos) << lines(chat.history);
    EXPECT_NE(lines(chat.conversation).find("路人的新话"), std::string::npos) << lines(chat.conversation);
    EXPECT_TRUE(C().strangers[C().FindStrangerIndex(50)]->unread.empty());
    EXPECT_FALSE(C().FindPendingMessage(social_->Chat()));

    // The same partner again: the views stay.
    const std::string shown = lines(chat.conversation);
    social_->ChatWith(50, "路人");
    EXPECT_EQ(lines(chat.conversation), shown);

    // Someone who is no contact: empty views under his title.
    social_->ChatWith(4242, "无名");
    EXPECT_EQ(chat.partnerId, 4242);
    EXPECT_STREQ(chat.Title(), "与无名聊天中");
    EXPECT_EQ(lines(chat.conversation).find("路人"), std::string::npos) << lines(chat.conversation);
    EXPECT_EQ(lines(chat.history).find("路人"), std::string::npos) << lines(chat.history);
}

// The player action menu: its entries, and the line or window each gives for one player.
TEST_F(FriendWindow, ThePlayerActionMenuActsOnItsPlayer) {
    PlayerActionMenu actions(&Window(), *social_);
    actions.OpenFor(77, "坏人;\r\nquit 甲乙丙丁戊己庚辛", 300, 200);
    EXPECT_TRUE(actions.menu.IsOpen());
    EXPECT_EQ(Entries(actions.menu), (Lines{"聊天", "悄悄话", "邀请组队", "加为好友", "查询玩家", "列入黑名单", "取消"}));
    const struct {
        int action;
        Lines lines;
    } cases[] = {
        {PlayerActionMenu::kInviteToTeam, {"team + 77\r\n"}},
        {PlayerActionMenu::kAddFriend, {"friend + 77\r\n"}},
        {PlayerActionMenu::kDescribe, {"desc char 77\r\n"}},
        // The name held 19 bytes: control bytes go, and the line stays one line.
        {PlayerActionMenu::kBlacklist, {"black + 77 坏人;quit 甲乙丙\r\n"}},
        {PlayerActionMenu::kWhisper, {}},
        {PlayerActionMenu::kChat, {}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        actions.Run(c.action);
        EXPECT_EQ(Sent(), c.lines);
        EXPECT_FALSE(actions.menu.IsOpen());
    }
    ASSERT_NE(game_->chat.edit, nullptr);
    EXPECT_STREQ(game_->chat.edit->text, "/tell 77 ");
    ChatWnd& chat = game_->windows.Get<ChatWnd>();
    EXPECT_TRUE(chat.IsVisible());
    EXPECT_EQ(chat.partnerId, 77);
    EXPECT_EQ(std::string(chat.Title()).rfind("与坏人;", 0), 0u) << chat.Title();
}

// Random friend records on the card: whatever bytes the server's fields hold, format
// codes and line breaks included, the card keeps its own lines and its bound.
TEST_F(FriendWindow, RandomFriendRecordsMakeWholeCards) {
    std::mt19937 rng(20261214);
    const char pieces[] = "%sdnx\\\n\t \xB0\xA1\xC4\xE3\x81\x40";
    FriendWnd& w = Window();
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> payload(6 + 6 + 10 + 19 + static_cast<size_t>(rng() % 8));
        for (uint8_t& b : payload) b = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : pieces[rng() % (sizeof pieces - 1)];
        const int32_t id = static_cast<int32_t>(rng() % 60);
        C().AddOrUpdateFriend(
            ReadFriendRecord(id, RecordReader(payload.data(), rng() % 4 == 0 ? rng() % payload.size() : payload.size())),
            social_->Chat());
        std::vector<uint8_t> details(8 + 9);
        for (uint8_t& b : details) b = static_cast<uint8_t>(rng());
        if (rng() % 2 == 0) C().SetFriendDetails(id, ReadFriendDetails(RecordReader(details.data(), details.size())));
        const int row = C().FindFriendIndex(id);
        TooltipContent card;
        if (row >= FriendWnd::kCardRows) {
            EXPECT_EQ(w.TooltipFor(row + 1, &card), TooltipAnswer::None);
            continue;
        }
        ASSERT_EQ(w.TooltipFor(row + 1, &card), TooltipAnswer::Show);
        const std::string text = card.text;
        ASSERT_LT(text.size(), 1024u);
        // The card's own lines and no others: six, and two more with the friendliness.
        const FriendEntry& f = *C().FriendAt(row);
        ASSERT_EQ(text.rfind(std::string("ID：") + std::to_string(f.id) + "\n姓名：", 0), 0u) << text;
        ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), f.friendlinessBound >= 1 ? 8 : 6) << text;
        ASSERT_EQ(text.back(), '\n') << text;
    }
}
