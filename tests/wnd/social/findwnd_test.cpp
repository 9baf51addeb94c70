// The player search (its fields, queries, answer and the request of each mode), the
// friend filter over the friend list, and the GM help form.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/branding.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "support/socialrequestsfake.h"
#include "support/windowcontext.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/gmhelpwnd.h"

namespace {

// These tests drive the three windows as a player would, with presses at window-local points and
// typed text, and then look at the command lines sent, the notice shown and the window's own
// state. The player search runs from query to SetResult, which stands for the server's answer, to
// a confirm press whose request depends on the mode. The friend filter reads the contact store
// directly, and the GM form turns its text into one mail line. Sent lines, input focus, the window
// stack and the branding are process-wide, so the fixture clears or restores them around each
// test.
class FindScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        SentCommandLines().clear();
    }
    // Focus is released while the windows still exist, since it can point at one of their fields.
    // The branding is put back because one of the tests switches it.
    void TearDown() override {
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
        SetCurrentBranding(FirstBranding());
    }
    FindWnd& Find() { return game_->windows.Get<FindWnd>(); }
    FindFriendWnd& Filter() { return game_->windows.Get<FindFriendWnd>(); }
    GmHelpWnd& Gm() { return game_->windows.Get<GmHelpWnd>(); }
    FriendWnd& Friends() { return game_->windows.Get<FriendWnd>(); }
    // Window handlers take screen coordinates, so the window's position is added: for a window at
    // (100, 50), the local point (5, 5) becomes (105, 55).
    static PackedPoint At(const GameWindowBase& w, int wx, int wy) { return MakePackedPoint(w.x + wx, w.y + wy); }
    // Goes straight to the window's handlers rather than through the window stack, so what lies on
    // top does not matter.
    static void Press(GameWindowBase& w, int wx, int wy) {
        w.OnLButtonDown(0, At(w, wx, wy));
        w.OnLButtonUp(0, At(w, wx, wy));
    }
    // A button's rectangle is relative to its window, so its centre can be passed on as a local
    // point.
    static void PressButton(GameWindowBase& w, const ImageButton& b) {
        Press(w, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
    }
    // Typing into a field the way the player does: a press on it, then the characters.
    static void TypeInto(FindWnd& w, EditBox& field, const char* text) {
        // The press comes first because it gives the field the keyboard; five pixels in from the
        // corner lies inside the field.
        Press(w, field.rect.x + 5, field.rect.y + 5);
        field.TypeText(text);
    }
    // The entry is filled before it joins the list. The list holds pointers, so the returned
    // reference stays valid as more friends are added, until that entry is removed.
    FriendEntry& AddFriend(int32_t id, const char* name, uint8_t sex, int16_t level, const char* profession) {
        auto f = std::make_unique<FriendEntry>(id, name);
        f->sex = sex;
        f->level = level;
        std::strncpy(f->profession, profession, sizeof f->profession - 1);
        game_->stores.contacts.friends.push_back(std::move(f));
        return *game_->stores.contacts.friends.back();
    }
    // Returns a copy, so clearing the log afterwards does not change what was taken.
    std::vector<std::string> Sent() { return SentCommandLines(); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

// A name of n bytes of two-byte characters (and one letter when n is odd).
std::string NameOf(size_t n) {
    std::string s;
    while (s.size() + 2 <= n) s += "龙";
    // For 19 the loop stops at nine characters, 18 bytes, and the letter fills the last one; for
    // 20 it makes ten characters and no letter is added.
    if (s.size() < n) s += "a";
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the player search

TEST_F(FindScreen, TypingIntoOneFieldEmptiesTheOther) {
    FindWnd& w = Find();
    w.OpenWithMode(FindWnd::kAddFriend);
    TypeInto(w, w.nameBox, "阿强");
    EXPECT_STREQ(w.nameBox.GetText(), "阿强");
    // A query asks by id or by name, so at most one field may hold text; typing the id has to drop
    // the name typed before.
    TypeInto(w, w.idBox, "5088");
    EXPECT_STREQ(w.nameBox.GetText(), "");
    EXPECT_STREQ(w.idBox.GetText(), "5088");
    EXPECT_EQ(InputFocusTarget(), &w.idBox);
    TypeInto(w, w.nameBox, "阿");
    EXPECT_STREQ(w.idBox.GetText(), "");
    EXPECT_STREQ(w.nameBox.GetText(), "阿");
    // Hidden, the fields are empty and no longer take the keys.
    w.Show(false);
    // The focus must not stay on a field of a hidden window, or keys would go on landing there
    // unseen.
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_STREQ(w.nameBox.GetText(), "");
}

TEST_F(FindScreen, TheQueryAsksByIdOrByNameAndRefusesLongNames) {
    struct Case {
        const char* what;
        std::string name, id;
        std::vector<std::string> sent;
        std::string notice;
    };
    // The limit counts bytes, not characters: nine two-byte characters and a letter make 19 and
    // pass, ten characters make 20 and are refused with a notice and no line sent.
    const std::vector<Case> cases = {
        {"by id", "", "5088", {"friend ? 5088\r\n"}, ""},
        {"by name", "阿强", "", {"friend ? 阿强\r\n"}, ""},
        {"nothing typed", "", "", {}, ""},
        {"a name of 19 bytes", NameOf(19), "", {"friend ? " + NameOf(19) + "\r\n"}, ""},
        {"a name of 20 bytes", NameOf(20), "", {}, "玩家名字最多19个字节"},
        {"a name of 28 bytes", NameOf(28), "", {}, "玩家名字最多19个字节"},
        {"an id past the id range, held at its top as typed", "", "99999999999", {"friend ? 2147483647\r\n"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FindWnd& w = Find();
        w.OpenWithMode(FindWnd::kAddFriend);
        // Cleared after the opening, so the comparison below sees just what the query press sends.
        SentCommandLines().clear();
        // Set up anew in each case: the last one expects no notice although the two before it
        // raised one.
        ScreenParts().Install();
        // An empty string leaves the field untouched; typing into both would empty the first
        // again.
        if (!c.name.empty()) TypeInto(w, w.nameBox, c.name.c_str());
        if (!c.id.empty()) TypeInto(w, w.idBox, c.id.c_str());
        PressButton(w, *w.queryButton);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(InputFocusTarget(), nullptr) << "the keyboard goes back to the chat line";
        w.Show(false);
    }
}

TEST_F(FindScreen, ConfirmWaitsForAnAnswerEachTimeTheWindowOpens) {
    FindWnd& w = Find();
    w.OpenWithMode(FindWnd::kAddFriend);
    EXPECT_FALSE(w.CanConfirm());
    // The press is tried as well as CanConfirm, so a button that ignored the check would be
    // noticed by the line it sends.
    PressButton(w, *w.confirmButton);
    EXPECT_TRUE(Sent().empty());

    // The name arrives padded to the record's twelve bytes, here four bytes of text and eight
    // blanks; the padding must not reach the field.
    w.SetResult(5088, "阿强        ");
    EXPECT_TRUE(w.CanConfirm());
    EXPECT_STREQ(w.nameBox.GetText(), "阿强");
    EXPECT_STREQ(w.idBox.GetText(), "5088");

    // Hiding and showing again has to forget the found player, otherwise a confirm would act on an
    // answer from the earlier search.
    w.Show(false);
    w.Show(true);
    EXPECT_FALSE(w.CanConfirm());
    EXPECT_STREQ(w.nameBox.GetText(), "");
    PressButton(w, *w.confirmButton);
    EXPECT_TRUE(Sent().empty());

    // An answer that names nobody leaves nothing to confirm.
    w.SetResult(0, "");
    EXPECT_FALSE(w.CanConfirm());
}

TEST_F(FindScreen, EachModeSendsItsRequestAboutTheFoundPlayer) {
    struct Case {
        int32_t mode;
        const char* typedName;  // the name field after the answer (null: as answered)
        std::vector<std::string> sent;
        bool hides;
    };
    // Adding and inviting send the id alone, while the black list also sends the name. Its control
    // bytes are dropped, so "ab\r\nquit" cannot end the line and start a second command; an empty
    // name leaves the blank after the id, and the last name, 15 characters or 30 bytes, is over
    // the 19-byte limit.
    const std::vector<Case> cases = {
        {FindWnd::kAddFriend, nullptr, {"friend + 5088\r\n"}, true},
        {FindWnd::kBlacklist, nullptr, {"black + 5088 阿强\r\n"}, true},
        {FindWnd::kInvite, nullptr, {"team + 5088\r\n"}, true},
        // The black list takes whatever the name field holds then, made fit for one line.
        {FindWnd::kBlacklist, "小强", {"black + 5088 小强\r\n"}, true},
        {FindWnd::kBlacklist, "ab\r\nquit\x01", {"black + 5088 abquit\r\n"}, true},
        {FindWnd::kBlacklist, "", {"black + 5088 \r\n"}, true},
        {FindWnd::kBlacklist, "这个名字有三十个字节长的名字啊", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " name " << (c.typedName ? c.typedName : "-"));
        FindWnd& w = Find();
        w.OpenWithMode(c.mode);
        ScreenParts().Install();
        w.SetResult(5088, "阿强");
        // Written straight into the buffer, so control bytes and an overlong name get there
        // without passing through the box's key handling.
        if (c.typedName != nullptr) std::snprintf(w.nameBox.text, sizeof w.nameBox.text, "%s", c.typedName);
        SentCommandLines().clear();
        PressButton(w, *w.confirmButton);
        EXPECT_EQ(Sent(), c.sent);
        // The window closes once its request is sent; after a refused name it stays open with the
        // notice.
        EXPECT_EQ(w.IsVisible(), !c.hides);
        if (!c.hides) {
            EXPECT_EQ(ShownNotice(), "玩家名字最多19个字节");
        }
        w.Show(false);
    }
}

TEST_F(FindScreen, ThePartySearchOpensInInviteModeWithoutTitle) {
    FindWnd& w = Find();
    // An answer that arrives before the window is opened must not survive the opening, or the
    // invite could go to a player nobody searched for in it.
    w.SetResult(7, "x");
    w.OpenWithMode(FindWnd::kInvite);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.mode, FindWnd::kInvite);
    EXPECT_EQ(w.foundId, 0);
    EXPECT_FALSE(w.CanConfirm());
    EXPECT_STREQ(w.nameBox.GetText(), "") << "an answer from before the opening";
    EXPECT_STREQ(w.idBox.GetText(), "");
    // A right click on a field keeps the window; elsewhere it hides it.
    w.OnRButtonDown(0, At(w, w.nameBox.rect.x + 4, w.nameBox.rect.y + 4));
    EXPECT_TRUE(w.IsVisible());
    // The lower left corner lies off both fields, so this right click counts as one on the window
    // itself.
    w.OnRButtonDown(0, At(w, 5, w.height - 5));
    EXPECT_FALSE(w.IsVisible());
}

// Answers of random bytes: the name is at most 12 bytes up to the first blank, never half a
// character, and the id shows as the server gave it.
TEST_F(FindScreen, RandomAnswersNeverReadPastTheNameOrBreakTheFields) {
    FindWnd& w = Find();
    w.OpenWithMode(FindWnd::kAddFriend);
    // The fixed seed makes a failing round repeat exactly.
    std::mt19937 rng(4048);
    for (int round = 0; round < 3000; ++round) {
        // Exactly the record's twelve bytes, so that a read past them is caught.
        auto bytes = std::make_unique<char[]>(FindWnd::kAnswerNameBytes);
        // About one byte in seven is a blank and some of the rest are zero, so names end at many
        // different places; the others take bits 8 to 15 of the number and can have any value,
        // double-byte halves included.
        for (int i = 0; i < FindWnd::kAnswerNameBytes; ++i) {
            const uint32_t r = rng();
            bytes[i] = static_cast<char>(r % 7 == 0 ? ' ' : (r % 11 == 0 ? 0 : r >> 8));
        }
        // The id covers the whole signed range, so negative ids occur too: they must show with
        // their sign and, not being zero, can be confirmed.
        const int32_t id = static_cast<int32_t>(rng());
        w.SetResult(id, bytes.get());
        const size_t n = std::strlen(w.foundName);
        ASSERT_LE(n, static_cast<size_t>(FindWnd::kAnswerNameBytes));
        ASSERT_EQ(std::memchr(w.foundName, ' ', n), nullptr);
        // The kept name has to be an unchanged prefix of the answer; together with the check
        // above, it ends before the first blank.
        ASSERT_EQ(std::memcmp(w.foundName, bytes.get(), n), 0);
        ASSERT_STREQ(w.nameBox.GetText(), w.foundName);
        ASSERT_EQ(std::string(w.idBox.GetText()), std::to_string(id));
        ASSERT_EQ(w.CanConfirm(), id != 0);
    }
    // A null name is accepted and gives an empty one.
    w.SetResult(1, nullptr);
    EXPECT_STREQ(w.foundName, "");
}

// ---------------------------------------------------------------- the friend filter

TEST_F(FindScreen, TheFilterListsFriendsBySexClassAndLevel) {
    // The first entry (the system contact) would match anything: it is never listed.
    AddFriend(0, "系统", 2, 99, "法师");
    // The levels 30 and 31 stand on either side of the tested threshold, and the friend with sex
    // byte 0 fits neither sex filter.
    AddFriend(11, "阿一", 1, 30, "刀客");
    AddFriend(12, "阿二", 2, 31, "法师");
    AddFriend(13, "阿三", 0, 45, "法师");
    AddFriend(14, "阿四", 2, 10, "剑客");
    struct Case {
        const char* what;
        int32_t sex, cls;
        const char* level;
        std::vector<int32_t> ids;
    };
    // The level filter is strict: "30" leaves out the friend at level 30 and lists the one at 31.
    // Class 3 is the fourth menu entry, 法师 in the first branding, as entry 0 sets no restriction.
    const std::vector<Case> cases = {
        {"no filter", 0, 0, "", {11, 12, 13, 14}},
        {"above level 30", 0, 0, "30", {12, 13}},
        {"女 is sex byte 2", 2, 0, "", {12, 14}},
        {"男", 1, 0, "", {11}},
        {"法师", 0, 3, "", {12, 13}},
        {"女 法师 above 30", 2, 3, "30", {12}},
        {"nobody above 99", 0, 0, "99", {}},
    };
    FindFriendWnd& w = Filter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shown before the filters are set, because hiding at the end of each round clears them
        // and every case starts from that empty state.
        w.Show(true);
        w.sexFilter = c.sex;
        w.classFilter = c.cls;
        w.levelBox.SetText(c.level);
        PressButton(w, *w.searchButton);
        // Compared as a sequence, so the results must also keep the order of the friend list.
        EXPECT_EQ(w.Results(), c.ids);
        ASSERT_EQ(w.resultList.GetRowCount(), static_cast<int>(c.ids.size()));
        // Results hold ids, so each row's name is checked by looking the friend up again in the
        // store.
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_STREQ(w.resultList.GetCellText(static_cast<int>(i), 0),
                         game_->stores.contacts.FriendAt(game_->stores.contacts.FindFriendIndex(c.ids[i]))->name);
        w.Show(false);
        EXPECT_TRUE(w.Results().empty());
        EXPECT_EQ(w.sexFilter, 0);
        EXPECT_STREQ(w.levelBox.GetText(), "");
    }
}

TEST_F(FindScreen, TheClassMenuNamesTheBrandingsClasses) {
    struct Case {
        const Branding& branding;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {FirstBranding(), {"不限", "刀客", "剑客", "法师", "巫师", "幻师"}},
        {SecondBranding(), {"不限", "武士", "剑客", "术士", "天师", "祭师"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branding.programName);
        // Switched before the window is built, and a new window is built for each branding, so the
        // menu texts come from the branding under test.
        SetCurrentBranding(c.branding);
        TestWindowContext context;
        FindFriendWnd w(context.context);
        // The unrestricted entry and five classes.
        ASSERT_EQ(w.classMenu.Count(), 6);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(std::string(w.classMenu.Text(i)), c.names[i]);
        ASSERT_EQ(w.sexMenu.Count(), 3);
        EXPECT_STREQ(w.sexMenu.Text(2), "女");
    }
    // The second branding's class matches its own profession texts.
    SetCurrentBranding(SecondBranding());
    AddFriend(0, "系统", 1, 1, "");
    AddFriend(21, "武一", 1, 40, "武士");
    AddFriend(22, "刀一", 1, 40, "刀客");
    // Fetched after the branding is switched, so the window works with the second branding's class
    // names.
    FindFriendWnd& w = Filter();
    w.Show(true);
    // Calls the menu entry's callback with its own value, as choosing the entry would, instead of
    // setting classFilter directly.
    w.classMenu.entryCallbacks[1].fn(&w, w.classMenu.values[1], 0);
    EXPECT_EQ(w.classFilter, 1);
    w.Search();
    // Entry 1 means 武士 here; the friend with the first branding's 刀客 must not match it.
    EXPECT_EQ(w.Results(), std::vector<int32_t>{21});
}

// The results name friends by id: a friend removed while they are shown (the server's
// removal, a black-listing, a lost connection) takes them away instead of leaving a row
// over a freed entry; run under ASan.
TEST_F(FindScreen, AChangedFriendListDropsTheShownResults) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WCanvas canvas(800, 600);
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "one friend removed" : "the lists reset");
        // Empties the list left by the round before, so ids 31 and 32 are not present twice.
        Friends().Reset(0);
        AddFriend(0, "系统", 1, 1, "");
        AddFriend(31, "甲", 1, 50, "刀客");
        AddFriend(32, "乙", 1, 50, "刀客");
        FindFriendWnd& w = Filter();
        w.Show(true);
        w.Search();
        ASSERT_EQ(w.Results().size(), 2u);
        // Position 1 is friend 31, after the system contact. Erasing the pointer frees the entry
        // at once, and the filter window is not told.
        if (how == 0) game_->stores.contacts.friends.erase(game_->stores.contacts.friends.begin() + 1);
        else Friends().Reset(0);
        // Moving, pressing and drawing all touch the first result row and would each reach the
        // freed entry if the list still pointed at it.
        w.OnMouseMove(0, At(w, w.resultList.rect.x + 10, w.resultList.rect.y + 5));
        w.OnLButtonDown(0, At(w, w.resultList.rect.x + 10, w.resultList.rect.y + 5));
        w.Draw(&canvas);
        // In the first round friend 32 still exists, yet the whole result goes, not just the
        // removed friend's row.
        EXPECT_TRUE(w.Results().empty());
        EXPECT_EQ(w.resultList.GetRowCount(), 0);
        w.Show(false);
    }
    // The fonts are local to this test, so the global pointer must be cleared before they are
    // destroyed.
    g_AppFonts = nullptr;
}

// ---------------------------------------------------------------- the GM help form

TEST_F(FindScreen, TheGmFormSendsOneLineAndNothingWhenEmpty) {
    GmHelpWnd& w = Gm();
    w.Show(true);
    // Showing the form gives the text box the keyboard, so the player can type without a press
    // first.
    EXPECT_EQ(InputFocusTarget(), &w.textBox);
    // Empty, or line breaks alone: nothing goes, the form stays; Enter likewise.
    for (const char* text : {"", "\n\n", "  \n"}) {
        w.textBox.SetText(text);
        PressButton(w, *w.sendButton);
        // Key 13 is Enter; the result 0 means the form has taken the key, even when there is
        // nothing to send.
        EXPECT_EQ(w.OnKey(13, 0), 0);
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(w.IsVisible());
    }
    struct Case {
        int32_t category;
        const char* text;
        std::string line;
    };
    // A line break goes out as a backslash and an n, which keeps the message on one command line.
    // In the second text, CR and LF together give one such pair, the two control bytes vanish, and
    // the break at the end is kept.
    const Case cases[] = {
        {1, "第一行\n第二行", "mail 1 游戏问题 第一行\\n第二行\r\n"},
        {2, "a\r\nb\x01\x1b" "c\n", "mail 1 BUG提交 a\\nbc\\n\r\n"},
        {3, "举报 外挂", "mail 1 玩家举报 举报 外挂\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Sending hides the form, so it is shown again for each case; the text is set after that
        // because showing empties it.
        w.Show(true);
        w.category = c.category;
        std::snprintf(w.textBox.text, sizeof w.textBox.text, "%s", c.text);
        SentCommandLines().clear();
        EXPECT_EQ(w.OnKey(13, 0), 0);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line});
        EXPECT_FALSE(w.IsVisible());
        EXPECT_STREQ(w.textBox.GetText(), "");
    }
}

TEST_F(FindScreen, TheCategoryRowAndItsEdges) {
    struct Case {
        int x, y, category;  // category -1: the press chooses none
    };
    // The points sit on the edges: x from 83 to 342 and y from 47 to 64 hit the row, one pixel
    // further misses it, and the first category gives way to the second between 148 and 149.
    const Case cases[] = {
        {83, 47, 0}, {148, 50, 0}, {149, 50, 1}, {215, 64, 2}, {342, 50, 3},
        {343, 50, -1}, {82, 50, -1}, {200, 65, -1}, {200, 46, -1},
    };
    GmHelpWnd& w = Gm();
    w.Show(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // A known category is set before each press, so a miss can be checked as leaving it
        // unchanged.
        w.category = 2;
        w.OnLButtonDown(0, At(w, c.x, c.y));
        w.OnLButtonUp(0, At(w, c.x, c.y));
        EXPECT_EQ(w.category, c.category < 0 ? 2 : c.category);
    }
}

TEST_F(FindScreen, TheGmFormKeepsItsCategoryAndEveryKey) {
    GmHelpWnd& w = Gm();
    w.Show(true);
    w.OnLButtonDown(0, At(w, 300, 50));
    EXPECT_EQ(w.category, 3);
    w.textBox.SetText("未发送");
    // Closing by right click discards the unsent text but not the chosen category, as the next
    // showing confirms.
    w.OnRButtonDown(0, At(w, 100, 200));
    EXPECT_FALSE(w.IsVisible());
    w.Show(true);
    EXPECT_EQ(w.category, 3);
    EXPECT_STREQ(w.textBox.GetText(), "") << "opening always starts from an empty text";
    w.textBox.SetText("断线前");
    w.Reset(0);
    w.Show(true);
    EXPECT_EQ(w.category, 3) << "a lost connection keeps the category too";
    EXPECT_STREQ(w.textBox.GetText(), "");

    // Every key stops at the form: hot keys, Escape, letters, function keys.
    for (uint32_t key : {27u, 67u, 70u, 112u, 9u, 32u})
        EXPECT_EQ(StackKey(ActiveWindowStack(), key, 0), 0) << key;
    // Escape was among those keys, so it neither passes through nor closes the form.
    EXPECT_TRUE(w.IsVisible());

    // A press in the text box moves the caret there and lets a drag move the form.
    g_WindowDrag.window = nullptr;
    w.OnLButtonDown(0, At(w, 60, 100));
    // The drag target was cleared just before, so finding the form there proves that this press
    // set it.
    EXPECT_EQ(g_WindowDrag.window, &w);
    EXPECT_EQ(InputFocusTarget(), &w.textBox);
}

// ---------------------------------------------------------------- pictures

// 添加 without a found player shows through at alpha 140: its drawing differs from the same
// frame drawn opaque in front, while the enabled button is drawn opaque.
TEST_F(FindScreen, ADisabledConfirmButtonIsDrawnSeeThrough) {
    // Opens of a data file are counted; the loop at the end closes it until the count is zero, so
    // later tests do not find it open.
    WFile::OpenDataFile("menu/share.dat");
    FindWnd& w = Find();
    w.OpenWithMode(FindWnd::kAddFriend);
    ImageButton& add = *w.confirmButton;
    // The button's area in screen coordinates, as both canvases cover the whole screen.
    const struct {
        int x, y, w, h;
    } area{w.x + add.rect.x, w.y + add.rect.y, add.rect.width, add.rect.height};
    // Pixels of the button that differ between the window's own drawing and one with the
    // button's frame drawn opaque in front of it (a canvas draws front first).
    auto differFromOpaque = [&] {
        WCanvas own(800, 600), opaque(800, 600);
        w.Draw(&own);
        // The button stays undimmed when this returns, so a later call finds it blended only if
        // the window dims it again by itself.
        add.dimmed = 0;
        add.rect.dirty = 1;
        add.DrawAt(&opaque, w.x, w.y, 255);
        // Marked again so that the second drawing does not depend on what the first left in the
        // flag; the window then fills in behind the button already on the canvas.
        w.dirty = 1;
        w.Draw(&opaque);
        int n = 0;
        for (int py = area.y; py < area.y + area.h; ++py)
            for (int px = area.x; px < area.x + area.w; ++px) n += own.GetPixel(px, py) != opaque.GetPixel(px, py);
        return n;
    };
    // Guards the zero comparison below, which an empty area would pass without comparing a pixel.
    ASSERT_GT(area.w * area.h, 100);
    EXPECT_FALSE(w.CanConfirm());
    // A quarter is enough, as blended pixels may happen to equal the opaque ones: for a button of
    // 60 by 20, more than 300 of 1200 must differ.
    EXPECT_GT(differFromOpaque(), area.w * area.h / 4) << "the disabled button is blended";
    w.SetResult(5088, "阿飞");
    EXPECT_EQ(differFromOpaque(), 0) << "the enabled button is opaque";
    w.Show(false);
    w.Show(true);
    EXPECT_GT(differFromOpaque(), area.w * area.h / 4) << "disabled again after hiding";
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}

TEST_F(FindScreen, TheWindowsDraw) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    WFile::OpenDataFile("menu/share.dat");
    // Left undrawn as the reference: a window pixel that differs from it shows that the window
    // painted there.
    WCanvas plain(800, 600);
    {
        FindWnd& w = Find();
        w.OpenWithMode(FindWnd::kAddFriend);
        // The answer is set before drawing, so the picture shows filled fields and an enabled
        // confirm button.
        w.SetResult(5088, "阿强");
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath("find_result.bmp").c_str(), true));
        EXPECT_NE(canvas.GetPixel(w.x + 5, w.y + 5), plain.GetPixel(w.x + 5, w.y + 5));
    }
    {
        AddFriend(0, "系统", 1, 1, "");
        AddFriend(41, "阿强", 1, 50, "刀客");
        AddFriend(42, "小红", 2, 35, "法师");
        FindFriendWnd& w = Filter();
        w.Show(true);
        // Set after the showing and before the search, so just the friend with sex byte 2 is
        // listed in the picture.
        w.sexFilter = 2;
        w.Search();
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath("findfriend.bmp").c_str(), true));
        EXPECT_NE(canvas.GetPixel(w.x + 5, w.y + 5), plain.GetPixel(w.x + 5, w.y + 5));
    }
    {
        GmHelpWnd& w = Gm();
        w.Show(true);
        w.category = 2;
        w.textBox.SetText("任务无法完成^N请帮忙看看");
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath("gmhelp.bmp").c_str(), true));
        EXPECT_NE(canvas.GetPixel(w.x + 5, w.y + 5), plain.GetPixel(w.x + 5, w.y + 5));
    }
    // The fonts end with this function, so the global pointer may not outlive them.
    g_AppFonts = nullptr;
    while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
}
