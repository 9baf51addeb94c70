// Message 99 (a tutorial tip for the tutorial helper) and message 162/15 (the bulletin),
// routed as the frame routes them, and random records of both and of message 34.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/textconv.h"
#include "gamescreen/gamescreen.h"
#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/social/onlinemsgwnd.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

using M = MessageType;
using L = LongMessageType;

// The id goes out as 16 bits, so -3 travels as 65533, and the tests expect it back as -3. The
// title fills a fixed 20-byte field, while the text runs to the end of the record.
Payload TipPayload(int id, const std::string& title, const std::string& text) {
    return Payload().u16(id).field(title, 20).text(text);
}

// The program's game screen, which keeps the tutorial helper; its tips start as the
// installation's (none).
class TutorialTipsTest : public GameScreenDispatchTest {
protected:
    std::unique_ptr<WinGame> MakeGame() override { return std::make_unique<GameScreen>(); }
    // Each call loads the tips again, so a test calls this once and keeps the reference. The cast
    // holds because MakeGame above builds a GameScreen.
    TutorialHelper& Helper() {
        TutorialHelper& helper = static_cast<GameScreen&>(*game_).tutorialHelper;
        helper.LoadTips();
        return helper;
    }
};

}  // namespace

// Without the program's game screen there is no helper: the tip goes nowhere.
TEST_F(GameScreenDispatchTest, ATutorialTipWithoutTheProgramsScreenGoesNowhere) {
    Route(Short(M::kTutorialTip, TipPayload(7, "背包", "按I打开背包")));
    // The record is dropped, yet it must not be counted as an unhandled one.
    EXPECT_EQ(UnhandledCount("TutorialHelper"), 0);
}

TEST_F(TutorialTipsTest, TutorialTipsReachTheHelper) {
    TempDir installation;
    // The tips file is found relative to the current directory, so the move into the empty
    // directory has to come before Helper() loads.
    ScopedCwd cwd(installation.path());
    TutorialHelper& helper = Helper();
    Route(Short(M::kTutorialTip, TipPayload(7, "背包", "按I打开背包\r\n物品在这里$")));
    Route(Short(M::kTutorialTip, TipPayload(-3, "组队", "按P组队")));
    Route(Short(M::kTutorialTip, TipPayload(7, "包裹", "新的")));
    // Three records leave two tips: the second one with id 7 replaces title and text in place, so
    // that tip stays first in the list.
    ASSERT_EQ(helper.Tips().size(), 2u);
    EXPECT_EQ(helper.Tips()[0].id, 7);
    EXPECT_STREQ(helper.Tips()[0].title, "包裹");
    EXPECT_STREQ(helper.Tips()[0].text, "新的");
    EXPECT_EQ(helper.Tips()[1].id, -3);
    // The file follows once the tips have settled.
    EXPECT_TRUE(helper.Unsaved());
    ASSERT_TRUE(helper.SaveTips());
    // Each tip is written as id, title and text, each followed by '$', then a line feed. A '$' or
    // line break kept inside a text would therefore split the tip when it is read back.
    EXPECT_EQ(installation.Read("menu/tutorial/info.dat"), "7$包裹$新的$\n-3$组队$按P组队$\n");
    // A record too short for its id adds nothing.
    Route(Short(M::kTutorialTip, Payload().u8(1)));
    EXPECT_EQ(helper.Tips().size(), 2u);
    EXPECT_EQ(UnhandledCount("TutorialHelper"), 0);
}

TEST_F(GameScreenDispatchTest, BulletinsInBothFormsOpenTheBulletinWindow) {
    using T = TitleMessage;
    // Find gives null for a window that has not been made yet, so the lookup itself does not
    // create the one under test.
    EXPECT_EQ(game_->windows.Find<OnLineMsgWnd>(), nullptr);
    Route(Short(M::kTitleAndGroup, Payload().u8(T::kBulletin).text("今晚八点停机维护")));
    OnLineMsgWnd* bulletin = game_->windows.Find<OnLineMsgWnd>();
    ASSERT_NE(bulletin, nullptr);
    EXPECT_TRUE(bulletin->IsVisible());
    ASSERT_EQ(bulletin->text.LineCount(), 1);
    EXPECT_STREQ(bulletin->text.HeldLine(0), "今晚八点停机维护");

    std::string longText;
    // With two-byte characters this comes to 270 bytes (ten lines of six and thirty of seven), too
    // many for a short record.
    for (int i = 0; i < 40; ++i) longText += "第" + std::to_string(i) + "条\n";
    // Closing first makes the visibility check below prove that the long record opens the window
    // again. The window object outlives Close, so the pointer stays usable.
    bulletin->Close();
    Route(Long(L::kTitleAndGroup, Payload().u8(T::kBulletin).text(longText)));
    EXPECT_TRUE(bulletin->IsVisible());
    // A count of 40 shows that the new text replaces the earlier line, and that the last line feed
    // adds no empty line.
    EXPECT_EQ(bulletin->text.LineCount(), 40);
    // The range counts the possible top lines, from 0 to 40 - kShownLines, hence the 1 added.
    EXPECT_EQ(bulletin->scrollBar.GetRange(), 40 - OnLineMsgWnd::kShownLines + 1);
    EXPECT_STREQ(bulletin->text.HeldLine(0), "第0条");

    // The long form carries nothing else: a title there changes nothing.
    Route(Long(L::kTitleAndGroup, Payload().u8(T::kTitleSet).field("ab", 4).text("除魔卫道")));
    EXPECT_EQ(g_HeroData->titleCount, 0);
    EXPECT_EQ(UnhandledCount("TitleAndGroup"), 0);
}

TEST_F(TutorialTipsTest, RandomTipBulletinAndNoticeRecordsStayInBounds) {
    TempDir installation;
    ScopedCwd cwd(installation.path());
    TutorialHelper& helper = Helper();
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(20261246);
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    for (int round = 0; round < 4000; ++round) {
        const int kind = pick(3);
        // Tips go out in the short form only; the other two kinds take the long form about once in
        // three.
        const bool isLong = kind != 0 && pick(3) == 0;
        const uint8_t type = kind == 0 ? static_cast<uint8_t>(M::kTutorialTip)
                             : kind == 1 ? static_cast<uint8_t>(M::kTitleAndGroup)
                                         : static_cast<uint8_t>(M::kSystemNotice);
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 2400 : 254)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) {
            const int k = pick(8);
            // Three of every eight bytes are forced to a separator, so that fields holding '$' and
            // line breaks turn up constantly.
            r.bytes[i] = k == 0 ? '$' : k == 1 ? '\n' : k == 2 ? '\r' : static_cast<uint8_t>(rng());
        }
        // A random first byte would name the bulletin only about once in 256 records, so half of
        // these records are given that sub-type. An empty body has no byte to set.
        if (kind == 1 && r.end > r.bodyAt && pick(2) == 0) r.bytes[r.bodyAt] = static_cast<uint8_t>(TitleMessage::kBulletin);
        // The byte just past the body gets a value from the GBK lead-byte range, so a reader
        // running over the end would meet half a character.
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        for (const TutorialTip& tip : helper.Tips()) {
            // strnlen returns the full size when no terminator is found, so a smaller result
            // proves there is one. That has to be known before strpbrk and strchr below walk the
            // strings.
            ASSERT_LT(strnlen(tip.title, sizeof tip.title), sizeof tip.title);
            ASSERT_LT(strnlen(tip.text, sizeof tip.text), sizeof tip.text);
            ASSERT_EQ(std::strpbrk(tip.text, "$\r\n"), nullptr);
            ASSERT_EQ(std::strchr(tip.title, '$'), nullptr);
        }
        // Find is used because Get would create the window, and no bulletin may have arrived yet.
        if (const OnLineMsgWnd* b = game_->windows.Find<OnLineMsgWnd>()) {
            ASSERT_LE(b->text.LineCount(), 300);
        }
        if (SysMsgWnd* s = game_->windows.Find<SysMsgWnd>()) {
            ASSERT_LE(s->View(0).LineCount(), SysMsgWnd::kViewLines);
        }
    }
    // What the helper wrote reads back as its list.
    ASSERT_TRUE(helper.SaveTips());
    // LoadTips is not called here: the new helper reads the file as it is constructed, which needs
    // the save above and the directory still in force.
    TutorialHelper reread(game_->windowContext);
    // This must stop the test on a mismatch, since the loop indexes both lists by one count.
    ASSERT_EQ(reread.Tips().size(), helper.Tips().size());
    for (size_t i = 0; i < helper.Tips().size(); ++i) {
        EXPECT_EQ(reread.Tips()[i].id, helper.Tips()[i].id);
        EXPECT_STREQ(reread.Tips()[i].title, helper.Tips()[i].title);
        EXPECT_STREQ(reread.Tips()[i].text, helper.Tips()[i].text);
    }
}

TEST_F(GameScreenDispatchTest, ABulletinIsShownInTheReadersScript) {
    // GBK bytes drawn with the Big5 font would be noise: the bulletin is converted like
    // every other received text.
    std::unique_ptr<GbkBig5Table> table;
    {
        // The table is built while the game directory is current; the inner block then restores
        // the old directory before anything is routed.
        ScopedCwd cwd(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    g_GbkBig5Table = table.get();
    SetTraditionalDisplay(true);
    Route(Short(M::kTitleAndGroup, Payload().u8(TitleMessage::kBulletin).text("中")));
    // Both globals are put back before the first ASSERT, which could leave the test early and let
    // g_GbkBig5Table point at a destroyed table.
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    OnLineMsgWnd* bulletin = game_->windows.Find<OnLineMsgWnd>();
    ASSERT_NE(bulletin, nullptr);
    // This is the Big5 code of the character, which is D6 D0 in GBK. The display is already
    // switched back here, so the conversion took place when the record arrived.
    EXPECT_STREQ(bulletin->text.HeldLine(0), "\xA4\xA4");
}
