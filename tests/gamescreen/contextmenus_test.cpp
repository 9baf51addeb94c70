// The right-click menus: each menu's entries for the friend window's lists, roster,
// leadership and target at hand, every action code's line or the window it opens, and the
// right presses that open them with a click on an entry. The chat line's "/exit".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "gamescreen/contextmenus.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "screens/quitwnd.h"
#include "support/gamescreenlink.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "support/screenparts.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "ui/popupmenu.h"
#include "ui/tooltip.h"
#include "world/person.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "../game/worldscreen.h"

namespace {

// Handed to the fixture as its start time: the test clock, the session's action clock and its walk
// timer all begin at this one value, so no time has passed when a test starts.
constexpr uint32_t kContextMenusStart = 60000;

// One menu row as the tests compare it. Equality is defaulted, so a row matches only when both its
// text and its action code agree.
struct Entry {
    std::string text;
    int code;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print a failing list. It prints the code alone, so two rows that differ only in text
// look the same in the failure message.
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.code; }

class ContextMenuTest : public WorldScreenFixture<GameScreen> {
protected:
    ContextMenuTest() : WorldScreenFixture(kContextMenusStart) {}
    // The order matters: EnterShownScreen resets the hero record, so the hero's number is set
    // after it, and the sent lines are cleared last so that nothing from the set-up counts in a
    // test. Number 1 is the id that Lead and JoinAsMember put in the roster and that lines such as
    // "team - 1" carry.
    void SetUp() override {
        EnterShownScreen();
        hero_.heroNumber = 1;
        other_ = Add(1100, 102, 100, 1, 1);  // player 4100
        SentCommandLines().clear();
    }
    void TearDown() override { LeaveScreen(); }
    ContextMenus& Menus() { return screen().Menus(); }
    // Reads the menu back in row order, pairing each row's text with the code at the same index of
    // values, so a comparison checks the order of the entries as well as their content.
    std::vector<Entry> Entries(ContextMenuKind kind) {
        std::vector<Entry> out;
        const PopupMenu& m = Menus().Menu(kind);
        for (int i = 0; i < m.Count(); ++i) out.push_back({m.Text(i), m.values[i]});
        return out;
    }
    // The first roster slot is the leader's. With the hero's 1 there and 4100 behind it, the hero
    // leads and the other person is already in the team.
    void Lead() {
        game_->roster.memberId[0] = 1;
        game_->roster.memberId[1] = 4100;
    }
    // The same two ids the other way round. Both helpers write both slots, so a test can switch
    // between leader and member at will.
    void JoinAsMember() {
        game_->roster.memberId[0] = 4100;
        game_->roster.memberId[1] = 1;
    }
    // Runs one action code directly, without a menu or the mouse. Clearing first means the result
    // holds only what this code sent; an empty result means it sent nothing.
    std::vector<std::string> Run(int code) {
        SentCommandLines().clear();
        Menus().Run(code);
        return SentCommandLines();
    }
    // Hovers and clicks row `row` of an open menu as the mouse would.
    void ClickRow(const PopupMenu& m, int row) {
        // The point lies 10 pixels in from the menu's left edge and 6 below the top of the row:
        // row 3 is pressed at y + 3 * rowHeight + 6.
        const PackedPoint p = At(m.x + 10, m.y + row * m.rowHeight + 6);
        game_->OnMouseMove(0, p);
        game_->OnLButtonDown(0, p);
    }
    // Writes a chat line from 路人 (4321) and right-presses his name link in the chat display.
    bool RightPressAChatName() {
        game_->chat.log->AddMessage("\t+4321,[路人]=4321\t-: hello", 0);
        int id = 0;
        char name[14];
        // Where the name lands depends on the text layout, so the display is searched pixel by
        // pixel until a point answers as a link. If none does the result is false, and callers
        // must assert on it before they use the menu.
        for (int y = 462; y < 562; ++y)
            for (int x = 35; x < 300; ++x)
                if (game_->chat.log->GetNameLinkAt(x, y, &id, name, sizeof name)) {
                    game_->OnRButtonDown(0, At(x, y));
                    return true;
                }
        return false;
    }
    // Only the id matters to the menus; the name is filler. The friend list owns its entries
    // through pointers, while the blacklist below stores them by value.
    void Befriend(int32_t id) {
        game_->stores.contacts.friends.push_back(std::make_unique<FriendEntry>(id, "友"));
    }
    void Blacklist(int32_t id) {
        BlacklistEntry bad;
        bad.id = id;
        game_->stores.contacts.blacklist.push_back(bad);
    }
    // Whether the screen's window of that class exists and shows.
    template <class W>
    bool Shown() const {
        // Find gives null for a window that was not made yet, so false covers both a window never
        // opened and one that is hidden.
        W* w = game_->windows.Find<W>();
        return w != nullptr && w->IsVisible();
    }
    // A slot of the person table, which RemoveWorld clears; the test must not delete it. Its table
    // id is 1100, but menus and lines use its real_id, 1100 + 3000 = 4100.
    Person* other_ = nullptr;
};

using List = std::vector<Entry>;

TEST_F(ContextMenuTest, PlayerMenuFollowsFriendsRosterAndTribe) {
    Menus().ShowPlayerMenu(4100);
    EXPECT_EQ(Entries(ContextMenuKind::kPlayer),
              (List{{"聊天", 20}, {"观察", 21}, {"跟随", 22}, {"交易", 23}, {"给予", 24}, {"添加好友", 25},
                       {"邀请组队", 26}, {"取消", 28}}));
    // Each change alters the list: a friend loses "添加好友" (25), a player already in the roster
    // loses "邀请组队" (26), and tribe position 5 brings "部落邀请" (27).
    Befriend(4100);
    Lead();
    hero_.tribePosition = 5;
    Menus().ShowPlayerMenu(4100);
    EXPECT_EQ(Entries(ContextMenuKind::kPlayer),
              (List{{"聊天", 20}, {"观察", 21}, {"跟随", 22}, {"交易", 23}, {"给予", 24}, {"部落邀请", 27},
                       {"取消", 28}}));
    // One's own portrait: look, invite while not in a team, cancel.
    game_->roster.memberId[0] = 0;
    // Only the first roster slot was zeroed and 4100 still stands in the second, so the empty
    // first slot alone makes the hero count as being without a team.
    Menus().ShowPlayerMenu(1);
    EXPECT_EQ(Entries(ContextMenuKind::kPlayer), (List{{"观察", 21}, {"邀请组队", 26}, {"取消", 28}}));
}

TEST_F(ContextMenuTest, MemberMenuOfALeaderStartsWithLeaderActions) {
    // Codes 50 to 55 offer the same actions as 20 to 25 of the player menu, but act on the stored
    // member id instead of the selected target.
    const List plain{{"聊天", 50}, {"观察", 51}, {"跟随", 52}, {"交易", 53}, {"给予", 54}, {"添加好友", 55}, {"取消", 13}};
    JoinAsMember();
    Menus().ShowMemberMenu(4100);
    EXPECT_EQ(Entries(ContextMenuKind::kMember), plain);
    Lead();
    Befriend(4100);
    Menus().ShowMemberMenu(4100);
    EXPECT_EQ(Entries(ContextMenuKind::kMember),
              (List{{"提升队长", 10}, {"驱逐", 12}, {"聊天", 50}, {"观察", 51}, {"跟随", 52}, {"交易", 53},
                       {"给予", 54}, {"取消", 13}}));
}

TEST_F(ContextMenuTest, PartyMenuByTeamStateAndSubMenus) {
    // Row 60 shows the current attack mode as its text: mode 2 reads "部落模式" and mode 0 "和平模式".
    // With an empty roster the only team entry is the one that founds a team.
    hero_.attackMode = 2;
    Menus().ShowPartyMenu();
    EXPECT_EQ(Entries(ContextMenuKind::kParty), (List{{"部落模式", 60}, {"组建队伍", 18}, {"取消", 41}}));
    Lead();
    hero_.attackMode = 0;
    Menus().ShowPartyMenu();
    EXPECT_EQ(Entries(ContextMenuKind::kParty), (List{{"和平模式", 60}, {"自由拣取", 0}, {"分配颜色设定", 1},
                                                         {"邀请组队", 40}, {"离队", 2}, {"取消", 3}}));
    const PopupMenu& party = Menus().Menu(ContextMenuKind::kParty);
    // The first three rows carry the arrow of a submenu and the invite row does not; the last two
    // rows are not compared.
    EXPECT_EQ(std::vector<int>(party.arrows, party.arrows + 4), (std::vector<int>{1, 1, 1, 0}));
    JoinAsMember();
    // A member's colour row shows this text. The member's rows reuse codes 4 and 16, which send
    // nothing unless the hero leads, as the table of action codes below checks.
    std::snprintf(game_->hudState.lootColourText, sizeof game_->hudState.lootColourText, "%s", "金色");
    Menus().ShowPartyMenu();
    EXPECT_EQ(Entries(ContextMenuKind::kParty),
              (List{{"和平模式", 60}, {"自由拣取", 4}, {"金色", 16}, {"离队", 14}, {"取消", 15}}));
    Menus().ShowAttackModeMenu();
    EXPECT_EQ(Entries(ContextMenuKind::kAttackMode),
              (List{{"和平模式", 61}, {"组队模式", 62}, {"部落模式", 63}, {"自由模式", 64}}));
    Menus().ShowPickModeMenu();
    EXPECT_EQ(Entries(ContextMenuKind::kPickMode),
              (List{{"自由拣取", 4}, {"队长分配", 5}, {"队伍分配", 6}, {"轮流拣取", 7}, {"需求分配", 8}}));
    Menus().ShowPickColourMenu();
    EXPECT_EQ(Entries(ContextMenuKind::kPickColour), (List{{"蓝色", 16}, {"金色", 17}}));
}

TEST_F(ContextMenuTest, ChatNameMenuLeavesOutWhatAlreadyHolds) {
    Menus().ShowChatNameMenu(4100);
    EXPECT_EQ(Entries(ContextMenuKind::kChatName),
              (List{{"悄悄话", 30}, {"邀请加入队伍", 31}, {"加为好友", 32}, {"查询玩家", 33}, {"列入黑名单", 34}}));
    // With 4100 in the team, befriended and blacklisted, entries 31, 32 and 34 go; tribe position
    // 6 adds 35. Whisper and query stay in both lists.
    Lead();
    Befriend(4100);
    Blacklist(4100);
    hero_.tribePosition = 6;
    Menus().ShowChatNameMenu(4100);
    EXPECT_EQ(Entries(ContextMenuKind::kChatName), (List{{"悄悄话", 30}, {"查询玩家", 33}, {"邀请加入部落", 35}}));
}

// One row of the action table: the code to run, whether the hero leads the team at that moment,
// and the exact lines expected, where an empty list means that nothing may be sent.
struct CodeCase {
    int code;
    bool leader;
    std::vector<std::string> sent;
};

TEST_F(ContextMenuTest, ActionCodesSendTheirLines) {
    // Three different ids show where each code takes its own from: the target gives 4100 (codes 21
    // to 27), the member 77 (10, 12 and 51 to 56) and the chat name 88 (31 to 35).
    SelectedTarget = PersonRef::To(other_);
    Menus().memberId = 77;
    Menus().chatId = 88;
    // The "%s" inside the name must reach the "black +" line unchanged, which proves that the name
    // is never used as a format string.
    std::snprintf(Menus().chatName, sizeof Menus().chatName, "%s", "坏%s人");
    // Some numbers are offsets from the code: loot modes 4 to 8 send 0 to 4, colours 16 and 17
    // send 1 and 2, attack modes 61 to 64 send 0 to 3. Code 99 belongs to no menu entry checked
    // here and must be ignored.
    const CodeCase cases[] = {
        {2, true, {"team - 1\r\n"}},
        {14, false, {"team - 1\r\n"}},
        {4, true, {"team gain mode 0\r\n"}},
        {8, true, {"team gain mode 4\r\n"}},
        {4, false, {}},  // only the leader sets the loot rules
        {5, true, {"team gain mode 1\r\n"}},
        {10, true, {"team = 77\r\n"}},
        {12, true, {"team - 77\r\n"}},
        {16, true, {"team gain type 1\r\n"}},
        {16, false, {}},
        {17, true, {"team gain type 2\r\n"}},
        {18, false, {"team + 1\r\n"}},
        {21, false, {"desc char 4100\r\n"}},
        {23, false, {"exchange 4100\r\n"}},
        {25, false, {"friend + 4100\r\n"}},
        {26, false, {"team + 4100\r\n"}},
        {27, false, {"org invite 4100\r\n"}},
        {31, false, {"team + 88\r\n"}},
        {32, false, {"friend + 88\r\n"}},
        {33, false, {"desc char 88\r\n"}},
        {34, false, {"black + 88 坏%s人\r\n"}},
        {35, false, {"org invite 88\r\n"}},
        {51, false, {"desc char 77\r\n"}},
        {53, false, {"exchange 77\r\n"}},
        {55, false, {"friend + 77\r\n"}},
        {56, false, {"team + 77\r\n"}},
        {58, true, {"team follow 1\r\n"}},
        {61, false, {"set attack! 0\r\n"}},
        {64, false, {"set attack! 3\r\n"}},
        {0, true, {}},
        {1, true, {}},
        {3, true, {}},
        {13, false, {}},
        {15, false, {}},
        {28, false, {}},
        {41, false, {}},
        {99, false, {}},
    };
    for (const CodeCase& c : cases) {
        if (c.leader) Lead();
        else JoinAsMember();
        EXPECT_EQ(Run(c.code), c.sent) << c.code;
    }
    // The table leaves out the codes that open these windows (20, 24, 50 and 54), so neither may
    // have appeared along the way.
    EXPECT_FALSE(Shown<ChatWnd>());
    EXPECT_FALSE(Shown<GiveWnd>());
}

TEST_F(ContextMenuTest, LocalActionsOpenTheScreensWindows) {
    SelectedTarget = PersonRef::To(other_);
    EXPECT_TRUE(Run(20).empty());
    ASSERT_TRUE(Shown<ChatWnd>());
    EXPECT_EQ(game_->windows.Find<ChatWnd>()->partnerId, 4100);
    EXPECT_TRUE(Run(24).empty());
    ASSERT_TRUE(Shown<GiveWnd>());
    EXPECT_EQ(game_->windows.Find<GiveWnd>()->target, 4100);
    EXPECT_TRUE(Shown<ItemWnd>()) << "the bag to give from";
    EXPECT_TRUE(Run(40).empty());
    ASSERT_TRUE(Shown<FindWnd>());
    EXPECT_EQ(game_->windows.Find<FindWnd>()->mode, FindWnd::kInvite);

    Menus().chatId = 88;
    Run(30);
    // The whisper goes by number: the id is written as text into the target box and the keyboard
    // moves to the chat line. LeaveScreen takes that focus away again.
    EXPECT_STREQ(game_->chat.whisperTarget->GetText(), "88");
    EXPECT_TRUE(ChatLineHasFocus());

    // The member: given to only while in view.
    game_->windows.Get<GiveWnd>().Show(false);
    // No person in the world has id 5555, so giving (54) opens nothing while chatting (50) still
    // works. The give window was hidden just before because code 24 had left it open.
    Menus().memberId = 5555;
    std::snprintf(Menus().memberName, sizeof Menus().memberName, "%s", "队友");
    Run(54);
    EXPECT_FALSE(Shown<GiveWnd>());
    Run(50);
    EXPECT_EQ(game_->windows.Find<ChatWnd>()->partnerId, 5555);
    EXPECT_STREQ(game_->windows.Find<ChatWnd>()->Title(), "与队友聊天中");
    // 4100 stands two cells from the hero, so the same code 54 now opens the window.
    Menus().memberId = 4100;
    Run(54);
    EXPECT_TRUE(Shown<GiveWnd>());
    EXPECT_EQ(game_->windows.Find<GiveWnd>()->target, 4100);
}

TEST_F(ContextMenuTest, WithoutAValidTargetTargetCodesDoNothing) {
    SelectedTarget = SelectedTargetRef();
    for (int code = 20; code <= 27; ++code) EXPECT_TRUE(Run(code).empty()) << code;
    EXPECT_FALSE(Shown<ChatWnd>());
    EXPECT_FALSE(Shown<GiveWnd>());
}

TEST_F(ContextMenuTest, RightPressOnOwnPortraitOpensThePartyMenuAndAClickRunsIt) {
    game_->OnRButtonDown(0, At(40, 40));
    PopupMenu* party = Menus().Find(ContextMenuKind::kParty);
    ASSERT_NE(party, nullptr);
    ASSERT_TRUE(party->IsOpen());
    ASSERT_GT(party->width, 0);
    // Hovering the first row opens the attack-mode menu beside it.
    game_->OnMouseMove(0, At(party->x + 10, party->y + 6));
    PopupMenu* attack = Menus().Find(ContextMenuKind::kAttackMode);
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(attack->IsOpen());
    // Row 3 is "自由模式", code 64, which sends mode 3. Running it must close the party menu along
    // with the submenu.
    ClickRow(*attack, 3);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"set attack! 3\r\n"});
    EXPECT_FALSE(Menus().AnyOpen());

    game_->OnRButtonDown(0, At(40, 40));
    SentCommandLines().clear();
    ClickRow(*party, 1);  // "组建队伍"
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"team + 1\r\n"});
    // A press beside an open menu only closes it.
    game_->OnRButtonDown(0, At(40, 40));
    SentCommandLines().clear();
    game_->OnLButtonDown(0, At(party->x + party->width + 200, party->y + 5));
    EXPECT_FALSE(party->IsOpen());
}

TEST_F(ContextMenuTest, RightPressOnTheTargetPortraitOpensThePlayerMenu) {
    game_->OnRButtonDown(0, At(400, 10));
    // Without a target the press does not even create the menu, which Find reports as null.
    EXPECT_EQ(Menus().Find(ContextMenuKind::kPlayer), nullptr);  // no target
    SelectedTarget = PersonRef::To(other_);
    game_->OnRButtonDown(0, At(400, 10));
    PopupMenu& player = Menus().Menu(ContextMenuKind::kPlayer);
    ASSERT_TRUE(player.IsOpen());
    SentCommandLines().clear();
    ClickRow(player, 3);  // "交易"
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"exchange 4100\r\n"});
}

// The player menu follows the target: when the target goes, the next frame takes it away.
TEST_F(ContextMenuTest, PlayerMenuClosesWhenTheTargetGoes) {
    SelectedTarget = PersonRef::To(other_);
    game_->OnRButtonDown(0, At(400, 10));
    PopupMenu& player = Menus().Menu(ContextMenuKind::kPlayer);
    ASSERT_TRUE(player.IsOpen());
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    game_->Draw(&canvas);
    EXPECT_TRUE(player.IsOpen()) << "kept while the target stays";
    SelectedTarget = PersonRef();
    game_->Draw(&canvas);
    EXPECT_FALSE(player.IsOpen());
    SentCommandLines().clear();
    // The closed menu object keeps its position and row height, so the click still aims at the old
    // spot.
    ClickRow(player, 3);  // where "交易" stood: the press reaches the world instead
    // The world may answer the press with lines of its own, so only lines that begin with
    // "exchange" are ruled out; rfind from position 0 tests just the start.
    for (const std::string& line : SentCommandLines()) EXPECT_EQ(line.rfind("exchange", 0), std::string::npos) << line;
}

TEST_F(ContextMenuTest, RightPressOnAPartyRowOpensTheMemberMenu) {
    Lead();
    std::snprintf(game_->roster.name[1], sizeof game_->roster.name[1], "%s", "队友甲");
    game_->hudState.partyPanelShown = 1;
    // The answer is the roster index, here 1 for player 4100. Both points hit while the row is
    // shown in full; with displayMode 0 the point at x 100 misses, yet the press at x 20 still
    // opens the menu.
    EXPECT_EQ(Menus().PartyRowAt(20, 100), 1);
    EXPECT_EQ(Menus().PartyRowAt(100, 100), 1);
    game_->roster.displayMode[1] = 0;
    EXPECT_EQ(Menus().PartyRowAt(100, 100), -1);
    game_->OnRButtonDown(0, At(20, 100));
    PopupMenu& member = Menus().Menu(ContextMenuKind::kMember);
    ASSERT_TRUE(member.IsOpen());
    EXPECT_EQ(Menus().memberId, 4100);
    EXPECT_STREQ(Menus().memberName, "队友甲");
    SentCommandLines().clear();
    ClickRow(member, 1);  // "驱逐"
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"team - 4100\r\n"});
}

TEST_F(ContextMenuTest, RightPressOnAChatNameOpensItsMenu) {
    ASSERT_TRUE(RightPressAChatName());
    PopupMenu& names = Menus().Menu(ContextMenuKind::kChatName);
    ASSERT_TRUE(names.IsOpen());
    EXPECT_EQ(Menus().chatId, 4321);
    SentCommandLines().clear();
    // The player is neither friend nor team mate nor blacklisted, so all five entries are there
    // and row 4 is code 34. The line carries the name with its brackets, as the link holds it.
    ClickRow(names, 4);  // "列入黑名单"
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"black + 4321 [路人]\r\n"});
}

// An open menu shows no hint: one put up before it took the move is gone over its rows.
TEST_F(ContextMenuTest, AHintFromBeforeGoesOverAnOpenMenu) {
    ASSERT_TRUE(RightPressAChatName());
    const PopupMenu& menu = Menus().Menu(ContextMenuKind::kChatName);
    ASSERT_TRUE(menu.IsOpen());
    game_->tooltip->Pin(38, 38, 700, 1);
    game_->tooltip->SetText("世界地图（M）");
    game_->OnMouseMove(0, At(menu.x + 10, menu.y + menu.rowHeight + 6));
    EXPECT_STREQ(game_->tooltip->text, "");
    EXPECT_EQ(game_->tooltip->pinned, 0);
    EXPECT_TRUE(menu.IsOpen());
}

// "/exit" on the chat line ends the game at once: the quit line goes, the screen hides and
// the program's loop is told to end; the login phase's quit window is in the screen's table.
TEST_F(ContextMenuTest, ChatLineExitEndsTheGame) {
    SetChatLineFocus(true);
    game_->chat.edit->SetText("/exit");
    game_->chat.edit->OnEnter();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quit\r\n"});
    EXPECT_EQ(FakeNet().shell.quits, 1);
    EXPECT_EQ(QuittingFlag, 1);
    EXPECT_FALSE(game_->IsVisible());
    ASSERT_NE(game_->windows.Find<QuitWnd>(), nullptr);
    EXPECT_EQ(game_->windows.Find<QuitWnd>(), GetQuitWnd());
    // The flag is a global that LeaveScreen does not reset, so it is put back here for the tests
    // that follow.
    QuittingFlag = 0;
}

}  // namespace
