// The social and organisation windows of the game screen's table: every one made, shown,
// hidden and reset the same way; the contacts and their private messages, the chat
// window's conversation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../windowchecks.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/socialrequestsfake.h"
#include "support/sentlines.h"
#include "support/screenparts.h"
#include "ui/inputfocus.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/checkorgstatewnd.h"
#include "wnd/social/competewnd.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/gmhelpwnd.h"
#include "wnd/social/gourdlevelwnd.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/gourdwnd.h"
#include "wnd/social/lookorgtravelwnd.h"
#include "wnd/social/lookorgwnd.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/meritwnd.h"
#include "wnd/social/onlinemsgwnd.h"
#include "wnd/social/orgstatewnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/rookielistwnd.h"
#include "wnd/social/starpromotewnd.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/social/unchainrelationwnd.h"

using wndtest::Case;

namespace {

// A game screen over the sample game: the windows find each other in its table.
class SocialScreen : public ::testing::Test {
protected:
    // The game comes first because the request object is built on a reference to it. The active
    // window stack is global, so entries left by an earlier test are cleared here.
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        social_ = std::make_unique<TableSocialRequests>(*game_);
        g_WinGame = game_.get();
        ActiveWindowStack().Clear();
    }
    // Focus is released while the game still exists, since it may rest on an input box inside one
    // of the game's windows. g_HeroData is cleared because a test may have pointed it at a local
    // variable that is gone by now.
    void TearDown() override {
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
    }
    FriendWnd& Friends() { return game_->windows.Get<FriendWnd>(); }
    ChatWnd& Chat() { return game_->windows.Get<ChatWnd>(); }
    Contacts& C() { return game_->stores.contacts; }
    // Puts the entry straight into the store, so a test can have a friend without any message
    // having arrived.
    void AddFriend(int32_t id, const char* name) { C().friends.push_back(std::make_unique<FriendEntry>(id, name)); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
};

}  // namespace

TEST(SocialWindowTable, EveryWindowShowsHidesAndResets) {
    // Rows without a fourth argument take the default reset expectation of Case. Two rows pass
    // kKeeps and five pass kHidesInPlace, so a window whose reset behaviour changes needs its row
    // changed too.
    const std::vector<wndtest::WindowCase> cases = {
        Case<FriendWnd>("FriendWnd", 192, 400),
        Case<FindWnd>("FindWnd", 210, 165),
        Case<OrgWnd>("OrgWnd", 286, 470),
        Case<AutoReplyWnd>("AutoReplyWnd", 160, 165, wndtest::OnReset::kKeeps),
        Case<SysMsgWnd>("SysMsgWnd", 440, 350),
        Case<ApprenticeRewardWnd>("ApprenticeRewardWnd", 292, 190),
        Case<MeritWnd>("MeritWnd", 292, 190),
        Case<UnchainRelationWnd>("UnchainRelationWnd", 296, 230),
        Case<FindFriendWnd>("FindFriendWnd", 192, 340),
        Case<ChatWnd>("ChatWnd", 245, 345),
        Case<CompeteWnd>("CompeteWnd", 225, 340),
        Case<OrgStateWnd>("OrgStateWnd", 296, 480),
        Case<LookOrgTravelWnd>("LookOrgTravelWnd", 250, 340),
        Case<LookOrgWnd>("LookOrgWnd", 250, 340),
        Case<GourdWnd>("GourdWnd", 260, 170, wndtest::OnReset::kKeeps),
        Case<GourdListWnd>("GourdListWnd", 400, 250),
        Case<GourdLevelWnd>("GourdLevelWnd", 210, 110),
        Case<CheckOrgStateWnd>("CheckOrgStateWnd", 430, 345),
        Case<MasterListWnd>("MasterListWnd", 430, 340, wndtest::OnReset::kHidesInPlace),
        Case<RookieListWnd>("RookieListWnd", 430, 340, wndtest::OnReset::kHidesInPlace),
        Case<PartnerInfoWnd>("PartnerInfoWnd", 300, 220, wndtest::OnReset::kHidesInPlace),
        Case<DeclarationWnd>("DeclarationWnd", 296, 220, wndtest::OnReset::kHidesInPlace),
        Case<StarPromoteWnd>("StarPromoteWnd", 296, 204, wndtest::OnReset::kHidesInPlace),
        Case<GmHelpWnd>("GmHelpWnd", 430, 350),
        Case<OnLineMsgWnd>("OnLineMsgWnd", 430, 345),
    };
    wndtest::CheckAll(cases, ZV_GAME_DIR);
    // This test has no fixture and so no TearDown; without this call, focus taken by a window here
    // would carry over into later tests.
    ReleaseInputFocus();
}

TEST_F(SocialScreen, MessagesFileUnderTheirContactAndWaitUnlessShown) {
    AddFriend(1002, "青青");
    FriendWnd& window = Friends();
    Contacts& friends = C();
    EXPECT_FALSE(friends.FindPendingMessage(social_->Chat()));

    // A stranger's message makes him a stranger; a friend's goes to the friend.
    friends.AddMessage(2001, "路人", "你好", false, social_->Chat());
    ASSERT_EQ(friends.strangers.size(), 1u);
    EXPECT_STREQ(friends.strangers[0]->name, "路人");
    EXPECT_TRUE(friends.IsStranger(2001));
    EXPECT_FALSE(friends.IsFriend(2001));
    friends.AddMessage(1002, "青青", "在吗", false, social_->Chat());
    // The false passed to AddMessage says the line is not on screen, so it waits in unread. The
    // known id 1002 reuses the friend's entry, and the stranger list stays at one.
    EXPECT_EQ(friends.friends[0]->unread.size(), 1u);
    EXPECT_EQ(friends.strangers.size(), 1u);

    // Friends come before strangers.
    EXPECT_TRUE(friends.FindPendingMessage(social_->Chat()));
    // FindPendingMessage returns only whether something waits and leaves its choice in pendingKind
    // and pendingId. SelectPendingEntry opens that choice, so the search has to run first.
    EXPECT_EQ(friends.pendingKind, FriendWnd::kPendingFriend);
    EXPECT_EQ(friends.pendingId, 1002);

    // Opening the friend's conversation reads his lines into the chat window.
    window.SelectPendingEntry();
    ChatWnd& chat = Chat();
    EXPECT_TRUE(chat.IsVisible());
    EXPECT_EQ(chat.partnerId, 1002);
    EXPECT_STREQ(chat.Title(), "与青青聊天中");
    // Opening moves the waiting line from unread to read, which is why the next search passes this
    // friend over.
    EXPECT_TRUE(friends.friends[0]->unread.empty());
    EXPECT_EQ(friends.friends[0]->read.size(), 1u);
    EXPECT_GT(chat.conversation.LineCount(), 0);

    // The stranger is next; the friend shown in the chat window waits no more.
    friends.AddMessage(1002, "青青", "再说一句", chat.OnIncomingMail(1002, "青青", "再说一句"), social_->Chat());
    // OnIncomingMail returned true because the chat window was visible with partner 1002.
    // AddMessage got that result as its shown flag and did not queue the line as unread.
    EXPECT_TRUE(friends.friends[0]->unread.empty());
    EXPECT_TRUE(friends.FindPendingMessage(social_->Chat()));
    EXPECT_EQ(friends.pendingKind, FriendWnd::kPendingStranger);
    EXPECT_EQ(friends.pendingId, 2001);
    window.SelectPendingEntry();
    EXPECT_EQ(chat.partnerId, 2001);
    EXPECT_FALSE(friends.FindPendingMessage(social_->Chat()));

    // A message from someone not shown is not shown.
    EXPECT_FALSE(chat.OnIncomingMail(1002, "青青", "x"));
    // 2001 is still the partner, so the refusal that follows comes from visibility alone.
    chat.Show(false);
    EXPECT_FALSE(chat.OnIncomingMail(2001, "路人", "x"));
}

TEST_F(SocialScreen, TheBlacklistAnswersWithAFlagAndAnIndex) {
    FriendWnd& window = Friends();
    Contacts& friends = C();
    friends.blacklist.push_back({301, "甲"});
    friends.blacklist.push_back({302, "乙"});
    // The low byte is the found flag and the index sits above it. 302 is at index 1, giving 256 +
    // 1 = 257; 301 is at index 0, giving just 1. The flag keeps a hit at index 0 apart from the 0
    // of a miss.
    EXPECT_EQ(friends.FindBlacklisted(302), (1 << 8) | 1);
    EXPECT_EQ(friends.FindBlacklisted(301) & 0xFF, 1);
    EXPECT_EQ(friends.FindBlacklisted(303), 0);
    // An index outside the list gives null, be the list empty, the index past the end or negative.
    EXPECT_EQ(friends.FriendAt(0), nullptr);
    AddFriend(5, "丙");
    ASSERT_NE(friends.FriendAt(0), nullptr);
    EXPECT_EQ(friends.FriendAt(0)->id, 5);
    EXPECT_EQ(friends.FriendAt(1), nullptr);
    EXPECT_EQ(friends.FriendAt(-1), nullptr);
    // A lost connection forgets every contact.
    window.Reset(0);
    // The reset is called on the window but empties the shared Contacts store. The store owns its
    // friend entries, so a pointer taken from FriendAt must not be kept across it.
    EXPECT_TRUE(friends.friends.empty());
    EXPECT_TRUE(friends.blacklist.empty());
}

TEST_F(SocialScreen, ALineSentInTheChatWindowGoesOutAndIntoTheHistories) {
    TestClock clock;
    clock.SetCalendar(1735034400);  // 2024-12-24 10:00:00 UTC
    HeroData hero;
    // The name starts with a colour code, so that the kept header can show how codes are removed.
    std::strcpy(hero.name, "#91我自己");
    g_HeroData = &hero;
    AddFriend(1002, "青青");
    ChatWnd& chat = Chat();
    chat.OpenWith(1002, "青青");
    EXPECT_STREQ(chat.Title(), "与青青聊天中");
    // OpenWith also moves the keyboard focus to the input box.
    EXPECT_EQ(InputFocusTarget(), &chat.input);

    chat.SendLine();  // an empty box sends nothing
    EXPECT_TRUE(SentCommandLines().empty());

    chat.input.SetText("你好\n#92明天见");
    chat.SendLine();
    ASSERT_EQ(SentCommandLines().size(), 1u);
    // The line break leaves as the two characters backslash and n, so the command stays on one
    // line and only the closing CR LF ends it. The colour code is sent unchanged.
    EXPECT_EQ(SentCommandLines()[0], "mail 1002 你好\\n#92明天见\r\n");
    EXPECT_EQ(chat.input.Length(), 0);
    EXPECT_GT(chat.conversation.LineCount(), 0);
    EXPECT_GT(chat.history.LineCount(), 0);
    // The friend's history keeps the line under the own header, without colour codes.
    ASSERT_EQ(C().friends[0]->read.size(), 1u);
    const std::string kept = C().friends[0]->read[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Each three-character colour code becomes three spaces, hence the indent before the name and
    // before the second line.
    EXPECT_EQ(kept.rfind("   我自己 ", 0), 0u) << kept;
    EXPECT_NE(kept.find("\n你好\n   明天见"), std::string::npos) << kept;

    // The system contact gets no command; a negative partner nothing at all.
    chat.partnerId = 0;
    chat.input.SetText("x");
    chat.SendLine();
    // With partner 0 the count stays at the one earlier command, yet the box is emptied as after a
    // normal send.
    EXPECT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(chat.input.Length(), 0);
    chat.partnerId = -1;
    chat.input.SetText("x");
    chat.SendLine();
    // With a negative partner the typed text stays in the box.
    EXPECT_EQ(chat.input.Length(), 1);

    // A long line leaves with its first 256 bytes.
    chat.partnerId = 7;
    chat.input.SetText(std::string(300, 'a').c_str());
    // Read back from the box, so the expectation rests on what the box really holds of the 300
    // letters.
    const std::string typed = chat.input.GetText();
    chat.SendLine();
    ASSERT_EQ(SentCommandLines().size(), 2u);
    EXPECT_EQ(SentCommandLines()[1], "mail 7 " + typed.substr(0, 256) + "\r\n");

    // Hiding gives the keyboard back.
    chat.Show(false);
    EXPECT_NE(InputFocusTarget(), &chat.input);
}

// The time is built from local calendar fields and turned back into local time by the formatter,
// so the expected text holds in any time zone. tm_mon counts from zero, making 11 December, and
// tm_isdst of -1 lets mktime work out daylight saving.
TEST(ChatWindow, TheOwnHeaderCarriesTheLocalTime) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    char header[64];
    ChatWnd::FormatOwnHeader(header, sizeof header, "青青", when);
    EXPECT_STREQ(header, "青青 2024-12-24 09:05:07");
    ChatWnd::FormatOwnHeader(header, sizeof header, "#93x", when);
    EXPECT_STREQ(header, "   x 2024-12-24 09:05:07");
    // A size of 8 leaves 7 bytes of text and the closing null: two characters of two bytes each, a
    // space and "20" make 4 + 1 + 2 = 7. The header is cut to fit the buffer.
    ChatWnd::FormatOwnHeader(header, 8, "青青", when);
    EXPECT_STREQ(header, "青青 20");
}

TEST_F(SocialScreen, SearchOpensForWhatItsAnswerWillDo) {
    FindWnd& find = game_->windows.Get<FindWnd>();
    // A result left from an earlier search; opening must clear it so that it cannot pass for the
    // new search's answer.
    find.foundId = 9;
    find.OpenWithMode(FindWnd::kInvite);
    EXPECT_TRUE(find.IsVisible());
    EXPECT_EQ(find.mode, 2);
    EXPECT_EQ(find.foundId, 0);
    find.Reset(0);
    // Reset returns to the add-friend mode, so an invite mode does not outlast the window's use.
    EXPECT_EQ(find.mode, FindWnd::kAddFriend);
    EXPECT_FALSE(find.IsVisible());
}

