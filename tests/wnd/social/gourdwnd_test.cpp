// The experience gourd windows: the own gourd's record and the buttons it leaves enabled,
// the carrier's menu, the level bands, and the claim list's entries, scrolling and claim.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/gourdmsg.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/socialrequestsfake.h"
#include "support/tempdir.h"
#include "ui/chatedit.h"
#include "ui/inputfocus.h"
#include "wnd/social/gourdlevelwnd.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/gourdwnd.h"

namespace {

// The own gourd's fields from the first value on.
Payload GourdFields(int32_t first, int32_t second, int32_t givenOut, int32_t taken, int32_t carrier = 0,
                    const std::string& name = "") {
    // Five 4-byte numbers and a name field of 12 bytes make a full record of 32 bytes. The test
    // that cuts records short counts its lengths from this layout.
    return Payload().i32(first).i32(second).i32(givenOut).i32(taken).i32(carrier).field(name, 12);
}

// A claim-list entry's fields from the owner id on.
Payload ClaimFields(int32_t owner, int32_t right, int32_t left, const std::string& name) {
    // Three numbers and a 19-byte name make 31 bytes, so a record of 30 bytes is already one too
    // short.
    return Payload().i32(owner).i32(right).i32(left).field(name, 19);
}

// The reader is given a pointer into the payload's own bytes, so use it only while the payload
// lives. Both Feed functions use it up within the expression that makes it.
RecordReader Reader(const Payload& p) { return RecordReader(p.bytes.data(), p.bytes.size()); }

// What the protocol's rows do with the fields: the store takes them, the window follows.
bool Feed(WinGame& game, GourdWnd& w, const Payload& p) {
    GourdRecord gourd;
    // A refused record returns before the store is touched, so the gourd from the last good record
    // stays in place.
    if (!ReadGourdRecord(Reader(p), gourd)) return false;
    // OnGourdChanged is handed no data, so the store must hold the new gourd before the window is
    // told.
    game.stores.gourd.Apply(gourd);
    w.OnGourdChanged();
    return true;
}

// Returns false both for a record too short to read and for an entry that is not taken, such as
// one with owner 0. In either case the window is not told.
bool Feed(WinGame& game, GourdListWnd& list, const Payload& p) {
    GourdClaimEntry entry;
    bool droppedOldest = false;
    if (!ReadGourdClaim(Reader(p), entry) || !game.stores.gourd.Apply(entry, &droppedOldest)) return false;
    // The store reports whether it had to drop its oldest entry. The window needs to know, because
    // every later entry then moves up one index and its selection has to move with it.
    list.OnClaimListed(droppedOldest);
    return true;
}

// Gives each test a new game reached through g_WinGame. The window stack, the input focus and the
// recorded command lines live outside the game, so they are cleared here by hand; otherwise one
// test's windows or lines would show up in the next.
class Gourd : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        SentCommandLines().clear();
        ForgetShown();
    }
    void TearDown() override {
        // Focus is let go while the game and its windows still exist, since the next line destroys
        // them.
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    // Get returns a window even when no test step has opened it. To ask whether a window has been
    // made yet, use Find, which can return null.
    GourdWnd& Own() { return game_->windows.Get<GourdWnd>(); }
    GourdListWnd& List() { return game_->windows.Get<GourdListWnd>(); }
    GourdLevelWnd& Level() { return game_->windows.Get<GourdLevelWnd>(); }
    // Turns a point relative to the window into the screen point that the mouse handlers take:
    // with the window at 200, 150, the point 230, 150 becomes 430, 300. It is static so that the
    // lambdas in the case tables, which capture nothing, can call it.
    static PackedPoint At(const GameWindowBase& w, int wx, int wy) { return MakePackedPoint(w.x + wx, w.y + wy); }
    static void Press(GameWindowBase& w, int wx, int wy) {
        w.OnLButtonDown(0, At(w, wx, wy));
        w.OnLButtonUp(0, At(w, wx, wy));
    }
    // A button's rect is relative to its window, so its centre can go straight to Press, which
    // adds the window's place.
    static void PressButton(GameWindowBase& w, const ImageButton& b) {
        Press(w, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
    }
    // The lines sent since the last call.
    std::vector<std::string> Sent() {
        // The lines are copied and then cleared, so each check sees only what was sent since the
        // one before. A check that Sent() is empty therefore speaks only of the latest steps.
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    // Owners count up from firstOwner, and the left value is the entry's index. Pass a firstOwner
    // outside the numbers already listed when new rows are wanted, because a known owner is
    // updated in place. A failed assertion here ends this helper but not the calling test.
    void AddClaims(int n, int firstOwner = 1000) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Feed(*game_, List(), ClaimFields(firstOwner + i, 50000, i, "主人" + std::to_string(i))));
    }

    // Declared first, so it is in place before the game is built in SetUp and is undone after the
    // other members are gone.
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

}  // namespace

// ---------------------------------------------------------------- the own gourd

TEST_F(Gourd, TheRecordSetsTheStatusAndTheButtonsItAllows) {
    struct Case {
        const char* what;
        int32_t givenOut, taken;
        const char* status;
        bool giveOut, take, callBack;
    };
    // The cases run in turn on one window, so the buttons must also switch over from the state
    // that the case before left.
    const std::vector<Case> cases = {
        {"at home", 0, 0, "未被放出", true, true, false},
        {"given out", 1, 0, "未被领取", false, false, true},
        {"given out and carried", 1, 1, "已被领取", false, false, true},
    };
    GourdWnd& w = Own();
    // Before any record only the two buttons that need no state can be pressed.
    EXPECT_EQ(w.giveOutButton->state, kButtonDisabled);
    EXPECT_EQ(w.takeButton->state, kButtonDisabled);
    EXPECT_EQ(w.callBackButton->state, kButtonDisabled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Carrier 1002 and the name are sent in each case, even at home, so the status and the
        // buttons have to come from the two flags and not from the carrier.
        ASSERT_TRUE(Feed(*game_, w, GourdFields(12000, 50000, c.givenOut, c.taken, 1002, "青青")));
        EXPECT_STREQ(w.StatusText(), c.status);
        EXPECT_EQ(w.Gourd().firstValue, 12000);
        EXPECT_EQ(w.Gourd().secondValue, 50000);
        EXPECT_EQ(w.giveOutButton->state != kButtonDisabled, c.giveOut);
        EXPECT_EQ(w.takeButton->state != kButtonDisabled, c.take);
        EXPECT_EQ(w.callBackButton->state != kButtonDisabled, c.callBack);
        EXPECT_NE(w.expandButton->state, kButtonDisabled);
        EXPECT_NE(w.listButton->state, kButtonDisabled);
    }
}

TEST_F(Gourd, ARecordShorterThanItsFieldsIsRefused) {
    struct Case {
        const char* what;
        size_t length;
    };
    // Five numbers, then twelve bytes of name.
    const std::vector<Case> cases = {
        {"the carrier id's last byte missing", 19},
        {"no name at all", 20},
        {"the name cut after one character", 22},
        {"the name's last byte missing", 31},
    };
    GourdWnd& w = Own();
    // This record differs from the cut ones in every value checked below: 1 against 7, 1002
    // against 77, another name and another status. A cut record that got through even in part
    // would show.
    ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 1002, "青青")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Payload cut = GourdFields(7, 8, 0, 0, 77, "阿");
        // At 22 bytes the one character of the name is whole and only the padding is missing. The
        // record is still refused: the full field counts, not the text in it.
        cut.bytes.resize(c.length);
        EXPECT_FALSE(Feed(*game_, w, cut));
        EXPECT_EQ(w.Gourd().firstValue, 1);
        EXPECT_EQ(w.Gourd().carrierId, 1002);
        EXPECT_STREQ(w.Gourd().carrierName, "青青");
        EXPECT_STREQ(w.StatusText(), "已被领取");
    }
    // Twelve bytes at most are the name, however long the record.
    ASSERT_TRUE(Feed(*game_, w, Payload().i32(3).i32(4).i32(1).i32(1).i32(77).text("一二三四五六七八")));
    // The eight characters take 16 bytes, two each; the first 12 bytes hold six of them. The
    // stored name also needs a terminator after its twelfth byte for this comparison to hold.
    EXPECT_STREQ(w.Gourd().carrierName, "一二三四五六");
    EXPECT_EQ(w.Gourd().carrierId, 77);
}

TEST_F(Gourd, ButtonsSendTheirHuluLinesOnlyWhenEnabled) {
    GourdWnd& w = Own();
    w.Show(true);
    ASSERT_TRUE(Feed(*game_, w, GourdFields(0, 50000, 0, 0)));
    // Empties the record of sounds, so the next check sees only what the expand button plays.
    TakeSounds();
    PressButton(w, *w.expandButton);
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundButton});
    PressButton(w, *w.takeButton);
    PressButton(w, *w.callBackButton);  // disabled at home
    // Expand sends 5 and take sends 6. The third press adds nothing, because call back is disabled
    // while the gourd is at home.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"hulu 5\r\n", "hulu 6\r\n"}));
    ASSERT_TRUE(Feed(*game_, w, GourdFields(0, 50000, 1, 0)));
    PressButton(w, *w.takeButton);  // disabled once given out
    PressButton(w, *w.callBackButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"hulu 3\r\n"});
}

// Giving out takes two steps: the button in the gourd window only opens the level window, and the
// line is sent by the band chosen there.
TEST_F(Gourd, GivingOutAsksTheBandAndEachBandSendsItsLine) {
    GourdWnd& w = Own();
    w.Show(true);
    ASSERT_TRUE(Feed(*game_, w, GourdFields(0, 50000, 0, 0)));
    EXPECT_EQ(game_->windows.Find<GourdLevelWnd>(), nullptr) << "made on first use";
    PressButton(w, *w.giveOutButton);
    ASSERT_NE(game_->windows.Find<GourdLevelWnd>(), nullptr);
    GourdLevelWnd& level = Level();
    EXPECT_TRUE(level.IsVisible());
    // Nothing may be sent before a band is chosen, since the line itself depends on the band.
    EXPECT_TRUE(Sent().empty());
    PressButton(level, *level.higherButton);
    EXPECT_FALSE(level.IsVisible());
    // Choosing a band hid the level window, so it has to be opened again before the second band
    // can be pressed.
    PressButton(w, *w.giveOutButton);
    PressButton(level, *level.equalButton);
    EXPECT_FALSE(level.IsVisible());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"hulu 2\r\n", "hulu 1\r\n"}));
    // A right press off its buttons closes it; on a button it does nothing.
    level.Show(true);
    // Three pixels in from the rect's corner is still on the button.
    level.OnRButtonDown(0, At(level, level.higherButton->rect.x + 3, level.higherButton->rect.y + 3));
    EXPECT_TRUE(level.IsVisible());
    level.OnRButtonDown(0, At(level, 3, 3));
    EXPECT_FALSE(level.IsVisible());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Gourd, TheListButtonAsksForTheListOrClosesIt) {
    GourdWnd& w = Own();
    w.Show(true);
    PressButton(w, *w.listButton);
    GourdListWnd& list = List();
    EXPECT_TRUE(list.IsVisible());
    EXPECT_EQ(Sent(), std::vector<std::string>{"hulu 8\r\n"});
    // Gives the list entries and a selection, so that the later opening has something to clear.
    AddClaims(3);
    list.selected = 2;
    PressButton(w, *w.listButton);
    EXPECT_FALSE(list.IsVisible());
    // Closing sends nothing; the list is asked for only when the window opens.
    EXPECT_TRUE(Sent().empty());
    // Opened again it starts empty, unselected, at its top.
    PressButton(w, *w.listButton);
    EXPECT_TRUE(list.IsVisible());
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.topRow, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"hulu 8\r\n"});
}

TEST_F(Gourd, RightPressesOnTheNameOpenTheCarrierMenuOnlyWhileCarried) {
    GourdWnd& w = Own();
    const int nameX = GourdWnd::kNameLeft + 5, nameY = GourdWnd::kNameTop + 5;
    // Given out but not carried: the name area is like the rest of the window.
    w.Show(true);
    ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 0)));
    w.OnRButtonDown(0, At(w, nameX, nameY));
    // Without a carrier the press counts as one on the bare window, which hides it.
    EXPECT_FALSE(w.playerMenu.IsOpen());
    EXPECT_FALSE(w.IsVisible());
    // Carried: the menu's six entries in their order.
    w.Show(true);
    ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 1002, "青青")));
    w.OnRButtonDown(0, At(w, nameX, nameY));
    EXPECT_TRUE(w.IsVisible());
    ASSERT_TRUE(w.playerMenu.IsOpen());
    const std::vector<std::string> texts = {"悄悄话", "邀请加入队伍", "加为好友", "查询玩家", "列入黑名单", "邀请加入帮派"};
    ASSERT_EQ(w.playerMenu.Count(), 6);
    // The order matters beyond looks: an entry's action number is its row plus one, and the next
    // test finds the entries by that rule.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.playerMenu.Text(i), texts[static_cast<size_t>(i)]);
    // The edges of the area count; a right press on a button does nothing.
    w.playerMenu.open = 0;
    w.OnRButtonDown(0, At(w, GourdWnd::kNameRight, GourdWnd::kNameBottom));
    EXPECT_TRUE(w.playerMenu.IsOpen());
    // Closed by hand, so that a menu left open by the last press cannot be taken for one opened by
    // the press on the button.
    w.playerMenu.open = 0;
    w.OnRButtonDown(0, At(w, w.expandButton->rect.x + 3, w.expandButton->rect.y + 3));
    EXPECT_TRUE(w.IsVisible());
    EXPECT_FALSE(w.playerMenu.IsOpen());
}

TEST_F(Gourd, TheCarrierMenuActsOnTheCarrier) {
    struct Case {
        int action;
        std::vector<std::string> sent;
    };
    // Of these six, only the blacklist line carries the name as well as the number. Tribe invite
    // and whisper send no command line; the whisper's effect is checked after the loop, in the
    // chat line.
    const std::vector<Case> cases = {
        {GourdWnd::kInviteToTeam, {"team + 1002\r\n"}},
        {GourdWnd::kAddFriend, {"friend + 1002\r\n"}},
        {GourdWnd::kDescribe, {"desc char 1002\r\n"}},
        {GourdWnd::kBlacklist, {"black + 1002 青青\r\n"}},
        {GourdWnd::kTribeInvite, {}},
        {GourdWnd::kWhisper, {}},
    };
    GourdWnd& w = Own();
    w.Show(true);
    ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 1002, "青青")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        w.OnRButtonDown(0, At(w, GourdWnd::kNameLeft + 5, GourdWnd::kNameTop + 5));
        ASSERT_TRUE(w.playerMenu.IsOpen());
        // The entry pressed where the menu draws it.
        const PopupMenu& m = w.playerMenu;
        // Actions count from 1 and rows from 0, so action 3 is row 2 and is pressed two and a half
        // row heights below the menu's top.
        const int row = c.action - 1;
        // The menu's x and y are screen coordinates already, so the window's place is not added as
        // At would do.
        const PackedPoint entry = MakePackedPoint(m.x + 6, m.y + m.rowHeight * row + m.rowHeight / 2);
        w.OnMouseMove(0, entry);
        w.OnLButtonDown(0, entry);
        // The menu closes after any of the entries, also those that send nothing.
        EXPECT_FALSE(w.playerMenu.IsOpen());
        EXPECT_EQ(Sent(), c.sent);
    }
    // The whisper puts "/tell 1002 " into the chat line.
    w.OnPlayerMenu(GourdWnd::kWhisper);
    ASSERT_TRUE(game_->chat.edit);
    // The last case in the loop pressed the whisper entry already, so this also shows that a
    // second whisper does not add to the text of the first.
    EXPECT_STREQ(game_->chat.edit->GetText(), "/tell 1002 ");
    // Without a carrier number the entries do nothing.
    ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 0, "无名")));
    // Both flags are set and a name is there, so it is the number 0 alone that stops the entries.
    // The loop relies on the action numbers being consecutive from whisper to tribe invite.
    for (int action = GourdWnd::kWhisper; action <= GourdWnd::kTribeInvite; ++action) w.OnPlayerMenu(action);
    EXPECT_TRUE(Sent().empty());
}

// Here the menu is checked after another record, a renewed Show and a drawn frame, so a menu that
// closed must not come back with the window. The test after the next helper checks at once, with
// no frame between.
TEST_F(Gourd, TheCarrierMenuClosesWhenTheWindowHidesOrMoves) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // window as an argument.
        void (*act)(GourdWnd&);
        bool stays;
    };
    const std::vector<Case> cases = {
        {"nothing happens", [](GourdWnd&) {}, true},
        {"a right press elsewhere hides the window", [](GourdWnd& w) { w.OnRButtonDown(0, At(w, 230, 150)); }, false},
        {"the window is hidden", [](GourdWnd& w) { w.Show(false); }, false},
        {"the window is dragged",
         [](GourdWnd& w) {
             g_WindowDrag.window = &w;
             g_WindowDrag.leftHeld = true;
             // The move is measured from this last point, so a mouse now at 340, 310 drags the
             // window 40 right and 10 down.
             g_WindowDrag.lastX = g_WindowDrag.lastY = 300;
             StackMouseMove(ActiveWindowStack(), 1, MakePackedPoint(340, 310));
             EndWindowDrag();
         },
         false},
        {"the windows go home", [](GourdWnd&) { StackGoHome(ActiveWindowStack()); }, false},
    };
    GourdWnd& w = Own();
    WCanvas canvas(800, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one window, so each begins by resetting, placing and showing it again.
        w.Reset(0);
        // This place must not be the window's home. If it were, going home would move nothing and
        // the menu would rightly stay open.
        w.x = 200;
        w.y = 150;
        w.Show(true);
        ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 1002, "青青")));
        w.OnRButtonDown(0, At(w, GourdWnd::kNameLeft + 5, GourdWnd::kNameTop + 5));
        ASSERT_TRUE(w.playerMenu.IsOpen());
        c.act(w);
        // The next gourd record brings a hidden window back; then a frame is drawn.
        ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 1002, "青青")));
        if (!w.IsVisible()) w.Show(true);
        w.Draw(&canvas);
        EXPECT_EQ(w.playerMenu.IsOpen(), c.stays);
    }
}

namespace {

// The mouse held on a window and moved by dx, dy, as the game screen drags it.
void DragBy(GameWindowBase& dragged, int dx, int dy) {
    g_WindowDrag.window = &dragged;
    g_WindowDrag.leftHeld = true;
    // Only the difference from the last point counts, so the start need not lie on the window.
    // With dy = -1 the mouse goes from 300 to 299.
    g_WindowDrag.lastX = g_WindowDrag.lastY = 300;
    StackMouseMove(ActiveWindowStack(), 1, MakePackedPoint(300 + dx, 300 + dy));
    EndWindowDrag();
}

}  // namespace

// The menu stands at its screen point, so a move of the window closes it there and then,
// before any frame is drawn; a move of nothing, or of another window, leaves it open.
TEST_F(Gourd, TheCarrierMenuClosesTheMomentTheWindowMoves) {
    struct Case {
        const char* what;
        // The second window lets a case move something other than the menu's owner.
        void (*act)(GourdWnd&, GameWindowBase& other);
        bool stays;
    };
    const std::vector<Case> cases = {
        {"dragged 40 right and 10 down", [](GourdWnd& w, GameWindowBase&) { DragBy(w, 40, 10); }, false},
        {"dragged one pixel up", [](GourdWnd& w, GameWindowBase&) { DragBy(w, 0, -1); }, false},
        {"a drag that does not move", [](GourdWnd& w, GameWindowBase&) { DragBy(w, 0, 0); }, true},
        {"another window dragged", [](GourdWnd&, GameWindowBase& other) { DragBy(other, 40, 10); }, true},
        {"the windows go home from elsewhere",
         [](GourdWnd&, GameWindowBase&) { StackGoHome(ActiveWindowStack()); }, false},
        {"the windows go home while it stands at home",
         [](GourdWnd& w, GameWindowBase&) {
             // With the window already at its home place, going home changes neither coordinate,
             // so the menu has no reason to close.
             w.x = w.homeX;
             w.y = w.homeY;
             StackGoHome(ActiveWindowStack());
         },
         true},
    };
    GourdWnd& w = Own();
    GourdListWnd& other = List();
    other.Show(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.Reset(0);
        // Starts 60 and 20 pixels away from home, so that going home is a real move in the cases
        // that expect the menu to close.
        w.x = w.homeX + 60;
        w.y = w.homeY + 20;
        w.Show(true);
        ASSERT_TRUE(Feed(*game_, w, GourdFields(1, 2, 1, 1, 1002, "青青")));
        w.OnRButtonDown(0, At(w, GourdWnd::kNameLeft + 5, GourdWnd::kNameTop + 5));
        ASSERT_TRUE(w.playerMenu.IsOpen());
        c.act(w, other);
        // Checked straight after the action: a close that waited for Draw would fail here.
        EXPECT_EQ(w.playerMenu.IsOpen(), c.stays);
        EXPECT_TRUE(w.IsVisible());
    }
}

TEST_F(Gourd, ResetForgetsTheGourdButKeepsTheWindowShown) {
    GourdWnd& w = Own();
    w.Show(true);
    ASSERT_TRUE(Feed(*game_, w, GourdFields(5, 6, 1, 1, 1002, "青青")));
    // A lost connection empties the stores, then resets the windows.
    game_->stores.Clear();
    // The stores are emptied first, so the window is reset against a gourd of zeros. Give out and
    // take are then enabled, unlike in a window that has had no record at all, where both are
    // disabled.
    w.Reset(0);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.Gourd().firstValue, 0);
    EXPECT_EQ(w.Gourd().carrierId, 0);
    EXPECT_STREQ(w.Gourd().carrierName, "");
    EXPECT_STREQ(w.StatusText(), "未被放出");
    // The buttons follow the gourd at home, as its status says.
    EXPECT_NE(w.giveOutButton->state, kButtonDisabled);
    EXPECT_NE(w.takeButton->state, kButtonDisabled);
    EXPECT_EQ(w.callBackButton->state, kButtonDisabled);
    EXPECT_EQ(w.OnKey(13, 0), 1) << "keys go on to the game screen";
}

// ---------------------------------------------------------------- the claim list

TEST_F(Gourd, EntriesAreAddedOrUpdatedInPlaceAndOwnerZeroIsNobody) {
    GourdListWnd& list = List();
    ASSERT_TRUE(Feed(*game_, list, ClaimFields(1201, 50000, 3200, "阿牛")));
    ASSERT_TRUE(Feed(*game_, list, ClaimFields(256, 80000, 41000, "石头")));
    EXPECT_FALSE(Feed(*game_, list, ClaimFields(0, 1, 1, "谁")));
    // The low byte of 256 is zero, so this entry is listed only if the whole number is compared
    // with zero.
    ASSERT_EQ(list.Entries().size(), 2u) << "owner 256 is listed, owner 0 is not";
    EXPECT_EQ(list.Entries()[1].ownerId, 256);
    // The same owner again: new values and name, no new row.
    ASSERT_TRUE(Feed(*game_, list, ClaimFields(1201, 60000, 100, "牛")));
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].rightValue, 60000);
    EXPECT_EQ(list.Entries()[0].leftValue, 100);
    EXPECT_STREQ(list.Entries()[0].ownerName, "牛");
    // A record shorter than its three numbers and 19 bytes of name is refused; a longer
    // name is cut.
    for (size_t length : {11u, 12u, 16u, 30u}) {
        // A full entry is 31 bytes. 11 cuts into the third number, 12 leaves no name, 16 holds the
        // whole name without its padding, and 30 lacks just the last byte.
        SCOPED_TRACE(length);
        Payload cut = ClaimFields(3000, 5, 6, "小五");
        cut.bytes.resize(length);
        EXPECT_FALSE(Feed(*game_, list, cut));
        EXPECT_EQ(list.Entries().size(), 2u);
    }
    ASSERT_TRUE(Feed(*game_, list, Payload().i32(3001).i32(1).i32(2).text("一二三四五六七八九十")));
    // Ten characters are 20 bytes, and the cut at 19 falls inside the tenth. The half character is
    // dropped, leaving nine whole ones in 18 bytes.
    EXPECT_STREQ(list.Entries().back().ownerName, "一二三四五六七八九");
    EXPECT_EQ(list.Entries().size(), 3u);
}

TEST_F(Gourd, TheSeventhEntryMakesTheListScrollToItsLastRowAndNoFurther) {
    GourdListWnd& list = List();
    list.Show(true);
    AddClaims(6);
    EXPECT_EQ(list.bar->GetRange(), 0) << "six rows show at once";
    // Owner 2000 is not among 1000 to 1005, so this is a new row and not an update.
    AddClaims(1, 2000);
    // The range counts top positions: seven entries in six rows allow top row 0 or 1, which makes
    // two. When everything fits it is 0 and not 1.
    EXPECT_EQ(list.bar->GetRange(), 2);
    EXPECT_EQ(list.MaxTopRow(), 1);
    list.OnScroll(5);
    EXPECT_EQ(list.topRow, 1) << "the last entry stands in the sixth row";
    // A press on the first shown row selects the entry at the top row.
    Press(list, GourdListWnd::kListLeft, GourdListWnd::kListTop);
    // The index is the row pressed plus the top row, here 0 + 1.
    EXPECT_EQ(list.selected, 1);
    Press(list, GourdListWnd::kListRight, GourdListWnd::kListBottom);
    // The right and bottom limits belong to the list too, so a press exactly on them still selects
    // a row.
    EXPECT_EQ(list.selected, 1 + (GourdListWnd::kListBottom - GourdListWnd::kListTop) / GourdListWnd::kRowHeight);
}

TEST_F(Gourd, TheListKeepsTheNewestThousandGourds) {
    GourdListWnd& list = List();
    // Owners 1 to 1000 fill the list to its limit, so the next new owner must push one out.
    AddClaims(static_cast<int>(GourdListWnd::kMaxEntries), 1);
    // Index 5 is owner 6. When owner 1 is dropped, owner 6 moves to index 4, so the selected index
    // has to go down by one to stay on the same gourd.
    list.selected = 5;
    AddClaims(1, 5000);
    ASSERT_EQ(list.Entries().size(), GourdListWnd::kMaxEntries);
    EXPECT_EQ(list.Entries().front().ownerId, 2) << "the oldest went";
    EXPECT_EQ(list.Entries().back().ownerId, 5000);
    ASSERT_NE(list.Selected(), nullptr);
    EXPECT_EQ(list.Selected()->ownerId, 6) << "the selection stays on its gourd";
}

TEST_F(Gourd, AClaimEmptiesTheListKeepsTheSelectionAndAsksAgain) {
    GourdListWnd& list = List();
    list.Show(true);
    AddClaims(3);
    // An empty row pressed selects nothing to claim.
    Press(list, GourdListWnd::kListLeft + 5, GourdListWnd::kListTop + 5 * GourdListWnd::kRowHeight);
    // The three entries fill rows 0 to 2. The press on row 5 is still stored as the selection, so
    // the index can lie past the end and must be checked against the entries before use.
    EXPECT_EQ(list.selected, 5);
    PressButton(list, *list.drawButton);
    EXPECT_TRUE(Sent().empty());
    // Two pixels into the second row, so index 1, which is owner 1001.
    Press(list, GourdListWnd::kListLeft + 5, GourdListWnd::kListTop + GourdListWnd::kRowHeight + 2);
    PressButton(list, *list.drawButton);
    // The claim goes out first and the request for a new list after it.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"hulu 4 1001\r\n", "hulu 8\r\n"}));
    EXPECT_TRUE(list.Entries().empty());
    // The index outlives the entries it pointed into, so it will mean whichever gourd arrives in
    // that place next.
    EXPECT_EQ(list.selected, 1);
    // Until the old index is within the entries again, the button does nothing.
    PressButton(list, *list.drawButton);
    // With one entry, index 1 is still past the end. Only when 7001 arrives as the second does the
    // button work, and it then claims 7001 without a new press on the list.
    AddClaims(1, 7000);
    PressButton(list, *list.drawButton);
    EXPECT_TRUE(Sent().empty());
    AddClaims(1, 7001);
    PressButton(list, *list.drawButton);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"hulu 4 7001\r\n", "hulu 8\r\n"}));
    EXPECT_TRUE(list.IsVisible());
    // A right press off the button closes it; Reset forgets the selection.
    list.OnRButtonDown(0, At(list, 3, 3));
    EXPECT_FALSE(list.IsVisible());
    list.Reset(0);
    EXPECT_EQ(list.selected, -1);
}

TEST_F(Gourd, TheWindowsDrawTheirStateAndPictures) {
    AppFonts fonts;
    // The global is set only if the fonts could be made; the comparison of drawn text below is
    // skipped when there are none.
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WFile::OpenDataFile("menu/share.dat");
    // Never drawn on, so it supplies the pixel of an empty canvas to compare with.
    WCanvas plain(800, 600);
    GourdWnd& w = Own();
    w.Show(true);
    ASSERT_TRUE(w.HasBackground());
    ASSERT_TRUE(Feed(*game_, w, GourdFields(12000, 50000, 1, 1, 1002, "青青")));
    {
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath("gourd.bmp").c_str(), true));
        EXPECT_NE(canvas.GetPixel(w.x + 5, w.y + 5), plain.GetPixel(w.x + 5, w.y + 5));
        // The carrier's name is drawn on its plate only while the gourd is carried.
        auto lit = [&](WCanvas& c) {
            // Counts the pure white pixels in an area 82 wide and 15 high, where the name's
            // letters would be.
            int n = 0;
            for (int py = w.y + 80; py < w.y + 95; ++py)
                for (int px = w.x + 18; px < w.x + 100; ++px) n += c.GetPixel(px, py) == 0xFFFF;
            return n;
        };
        const int carried = lit(canvas);
        // Carrier number and name are sent again and only the taken flag is 0, so the flag alone
        // has to keep the name from being drawn.
        ASSERT_TRUE(Feed(*game_, w, GourdFields(12000, 50000, 1, 0, 1002, "青青")));
        // A new canvas, since the name from the first drawing would still stand on the old one.
        WCanvas waiting(800, 600);
        w.Draw(&waiting);
        // Without fonts no letters are drawn in either picture, and the two counts would not
        // differ.
        if (g_AppFonts != nullptr) {
            EXPECT_GT(carried, lit(waiting));
        }
    }
    GourdListWnd& list = List();
    list.Show(true);
    ASSERT_TRUE(list.HasBackground());
    // Seven entries also fill the row below the selected one, which serves as the comparison for
    // the selection bar.
    AddClaims(7);
    list.selected = 2;
    {
        WCanvas canvas(800, 600);
        list.Draw(&canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath("gourd_list.bmp").c_str(), true));
        // The selection bar lies across the selected row.
        const int barY = list.y + 53 + 25 * 2 + 10;
        int bar = 0;
        // Each column is compared with the same column one row lower, which is not selected. Of
        // the 145 columns more than 100 must differ, so letters alone are not enough to pass.
        for (int px = list.x + 25; px < list.x + 170; ++px) bar += canvas.GetPixel(px, barY) != canvas.GetPixel(px, barY + 25);
        EXPECT_GT(bar, 100);
    }
    GourdLevelWnd& level = Level();
    level.Show(true);
    ASSERT_TRUE(level.HasBackground());
    WCanvas canvas(800, 600);
    level.Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("gourd_level.bmp").c_str(), true));
    // The fonts are local to this test, so the global pointer must not outlast them.
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}
