// The quest log: message 81's operations and the two tabs they leave, the texts the log
// shows or asks for, timed texts on the driven clock, place links, giving up and help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "questfixture.h"
#include "wnd/guide/questwnd.h"
#include "wnd/helplink.h"

namespace {

// Feeds raw message 81 records to the quest log and checks its rows, its shown text, the chosen
// slot and the command lines it sends. The small builders lay out records from the tab byte on;
// Send parses one, applies it to the quest store and hands the record and the outcome to the
// window. Both tabs share one run of slots, 0 to 249 for the normal tab and 250 to 499 for the
// story tab, so a story row is its slot less 250. Records turn the log to a tab as well, so the
// order of sending decides which list a later row press reaches. The fuzz test runs without the
// fixture, on a log and store of its own.
struct RecordingHelp : HelpLink {
    // The views are copied into strings, so the lists stay valid after the caller's text is gone;
    // the same index in both lists belongs to one call.
    void OpenHelpPage(std::string_view name, std::string_view title) override {
        opened.emplace_back(name);
        titles.emplace_back(title);
    }
    std::vector<std::string> opened, titles;
};

// Message 81 from its tab byte: operation 1 names a header, 2 a step's title, 3 a text,
// 4 a timed text, 5 opens an entry.
std::vector<uint8_t> Header(int tab, int quest, const std::string& title) {
    // The closing zero is left out here: Send's reader appends it and keeps it outside the
    // record's size.
    return Bytes().u8(tab).u8(1).u16(quest).text(title).b;
}
// Operation 3 has the same layout, so the tests pass op 3 to send a text. Step 0 addresses the
// quest's header itself.
std::vector<uint8_t> Step(int tab, int quest, int step, const std::string& title, int op = 2) {
    return Bytes().u8(tab).u8(op).u16(quest).u16(step).text(title).b;
}
// The time is sent in seconds and shown in minutes: 180 fills the %d of the text with 3.
std::vector<uint8_t> Timed(int tab, int quest, int step, uint32_t seconds, const std::string& text) {
    return Bytes().u8(tab).u8(4).u16(quest).u16(step).u32(seconds).text(text).b;
}
// A clear is only two bytes, without a quest key. Its tab byte does not limit what is emptied, but
// it does choose the tab the log turns to.
std::vector<uint8_t> ClearAll(int tab) { return Bytes().u8(tab).u8(0).b; }

class QuestLogWindow : public GuideScreenTest {
protected:
    QuestWnd& Log() { return game_->windows.Get<QuestWnd>(); }
    // The reader points into the local b, which therefore has to live until the record is handled.
    // Apply is an argument of OnQuestRecord, so the store has already changed when the window
    // follows it. A record that Read refuses reaches neither.
    void Send(std::vector<uint8_t> record) {
        Bytes b;
        b.b = std::move(record);
        QuestWnd& log = Log();
        if (const auto r = QuestRecord::Read(b.Reader())) log.OnQuestRecord(*r, game_->stores.quests.Apply(*r));
    }
    std::vector<std::string> Rows(int tab) {
        std::vector<std::string> rows;
        ListCtrl& list = Log().List(tab);
        // An untitled entry may give a null cell text, which is taken as an empty string so that
        // its row still counts.
        for (int r = 0; r < list.GetRowCount(); ++r) rows.push_back(list.GetCellText(r, 0) ? list.GetCellText(r, 0) : "");
        return rows;
    }
    // A press on a row of the current tab's list (rows of the list's height from (16, 85)).
    void PressRow(int row) {
        QuestWnd& log = Log();
        // Rows count from 0 and the press lands in the middle of one: at a height of 14, row 1 is
        // pressed at y 85 + 14 + 7 = 106 of the window. This holds only while the list is not
        // scrolled.
        const int h = log.List(log.currentTab).GetRowHeight();
        Click(log, log.x + 16 + 20, log.y + 85 + h * row + h / 2);
    }
    // The screen point of the place link's name in the text view's first line.
    void PressFirstLineAt(int column) {
        QuestWnd& log = Log();
        // A column is 6 pixels wide and the press goes 3 pixels into it, so column 3 is pressed at
        // x 149 + 18 + 3 = 170.
        Click(log, log.x + 149 + 6 * column + 3, log.y + 82 + 5);
    }
};

TEST_F(QuestLogWindow, OperationsLeaveTheTwoTabs) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> records;
        std::vector<std::string> normal, story;
    };
    // Expected rows stand in slot order, with step titles indented by two spaces. For quests 7 and
    // 9, a step of 7 is put at row 1 and moves 9 to row 2; a step sent before its header simply
    // stays above it.
    const std::vector<Case> cases = {
        {"a clear empties both tabs whatever its tab byte",
         {Header(1, 7, "甲"), Header(2, 8, "乙"), ClearAll(2)}, {}, {}},
        {"a step before its header takes the first free slot",
         {Step(1, 7, 1, "一"), Header(1, 7, "甲")}, {"  一", "甲"}, {}},
        {"a step after its header goes right behind it",
         {Header(1, 7, "甲"), Header(1, 9, "丙"), Step(1, 7, 1, "一")}, {"甲", "  一", "丙"}, {}},
        {"removing the last step removes its header",
         {Header(1, 7, "甲"), Step(1, 7, 1, "一"), Header(1, 9, "丙"), Step(1, 7, 1, "")}, {"丙"}, {}},
        {"a header with a step stays",
         {Header(1, 7, "甲"), Step(1, 7, 1, "一"), Header(1, 7, "")}, {"甲", "  一"}, {}},
        {"removing one of two steps keeps the header",
         {Header(1, 7, "甲"), Step(1, 7, 1, "一"), Step(1, 7, 2, "二"), Step(1, 7, 1, "")}, {"甲", "  二"}, {}},
        {"a title sent again is replaced in place",
         {Header(1, 7, "甲"), Step(1, 7, 1, "一"), Header(1, 9, "丙"), Step(1, 7, 1, "新")}, {"甲", "  新", "丙"}, {}},
        {"the story tab keeps its own entries",
         {Header(1, 7, "甲"), Header(2, 7, "剧"), Step(2, 7, 1, "幕")}, {"甲"}, {"剧", "  幕"}},
        {"tab 3, operation 6 and a record short of its step key are refused",
         {Header(3, 7, "x"), Bytes().u8(1).u8(6).u16(7).u16(1).text("x").b, Bytes().u8(1).u8(2).u16(7).u8(1).b},
         {}, {}},
        {"an unknown entry's empty title makes nothing", {Step(1, 7, 1, "")}, {}, {}},
        {"a header without steps goes from both tabs, and both lists follow",
         {Header(1, 7, "A"), Header(2, 7, "B"), Header(2, 9, "C"), Header(1, 7, "")}, {}, {"C"}},
        {"a last step going takes its quest's bare header from the other tab too",
         {Header(1, 7, "A"), Step(1, 7, 1, "一"), Header(2, 7, "B"), Header(2, 9, "C"), Step(1, 7, 1, "")}, {}, {"C"}},
        {"opening an unknown entry makes an untitled row",
         {Header(1, 7, "A"), Bytes().u8(1).u8(5).u16(9).u16(0).text("x").b}, {"A", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one log and store, so each depends on the reset to leave both tabs
        // empty.
        Log().Reset(0);
        for (const auto& r : c.records) Send(r);
        // Both tabs are compared in each case, so a change that spills into the other tab fails
        // too.
        EXPECT_EQ(Rows(1), c.normal);
        EXPECT_EQ(Rows(2), c.story);
    }
}

TEST_F(QuestLogWindow, AFullTabDropsNewEntriesAndAStepBehindItsHeaderDropsTheLast) {
    for (int q = 1; q <= QuestWnd::kTabSlots; ++q) Send(Header(1, q, "Q" + std::to_string(q)));
    ASSERT_EQ(Rows(1).size(), 250u);
    Send(Header(1, 999, "late"));
    EXPECT_EQ(Rows(1).size(), 250u);
    EXPECT_EQ(Rows(1).back(), "Q250");
    // The step belongs at row 1, behind Q1, so Q2 to Q250 each move down one. Q250 has no slot
    // left and is lost, which makes Q249 the last row.
    Send(Step(1, 1, 1, "behind"));
    const std::vector<std::string> rows = Rows(1);
    ASSERT_EQ(rows.size(), 250u);
    EXPECT_EQ(rows[1], "  behind");
    EXPECT_EQ(rows.back(), "Q249");
    // Slot 250 is the story tab's first, so an entry pushed past the normal tab's end would turn
    // up there.
    EXPECT_TRUE(Rows(2).empty());
}

TEST_F(QuestLogWindow, AnEntryWithoutTextIsAskedForOnSelectionShowAndTabSwitch) {
    // A record turns the log to its tab: the normal tab's comes last.
    Send(Header(2, 8, "剧"));
    Send(Header(1, 7, "甲"));
    Log().Show(true);
    EXPECT_TRUE(SentCommandLines().empty()) << "nothing chosen yet";
    PressRow(0);
    // The line carries tab, quest and step; step 0 asks for the header's own text.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 7 0\r\n"});
    SentCommandLines().clear();
    Log().Show(false);
    Log().Show(true);
    EXPECT_EQ(SentCommandLines().size(), 2u) << "hiding and showing ask again";
    SentCommandLines().clear();
    Log().ShowStoryTab();
    EXPECT_TRUE(SentCommandLines().empty()) << "the story tab has no row chosen";
    PressRow(0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 2 8 0\r\n"});
    SentCommandLines().clear();
    Log().ShowNormalTab();
    // The normal tab kept its chosen row while the story tab was shown, so switching back asks
    // again without a press.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 7 0\r\n"});

    // The text that comes shows at once and is not asked for again.
    Send(Step(1, 7, 0, "甲的说明", 3));
    EXPECT_EQ(Log().ShownText(), "甲的说明");
    SentCommandLines().clear();
    Log().ShowNormalTab();
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(QuestLogWindow, AClearTurnsTheLogToItsTab) {
    for (int tab : {2, 1, 0}) {
        // Bytes 1 and 2 start from the opposite tab, so the clear must really turn the log. Byte 0
        // starts on the normal tab and has to end there.
        Log().currentTab = tab == 1 ? 2 : 1;
        Send(ClearAll(tab));
        EXPECT_EQ(Log().currentTab, tab == 0 ? 1 : tab) << "tab byte " << tab;
    }
}

TEST_F(QuestLogWindow, AHeaderGoingFromBothTabsKeepsTheOtherTabsChoiceOnItsEntry) {
    Send(Header(1, 7, "A"));
    Send(Header(2, 7, "B"));
    Send(Header(2, 9, "C"));
    Send(Step(2, 9, 0, "C的说明", 3));
    Log().Show(true);
    // The last record was for tab 2, so this press reaches the story list: row 1 is C, in slot
    // 251.
    PressRow(1);
    ASSERT_EQ(Log().ShownText(), "C的说明");
    // Quest 7 has no steps, so its bare header B leaves the story tab as well and C moves from
    // slot 251 to 250. The choice must move along, or the log would show and give up the wrong
    // entry.
    Send(Header(1, 7, ""));
    EXPECT_EQ(Rows(2), std::vector<std::string>{"C"});
    EXPECT_EQ(Log().List(2).GetSelectedRow(), 0) << "the row moved with its entry";
    EXPECT_EQ(Log().selected, QuestWnd::kTabSlots);
    // The removal was a record for tab 1 and turned the log there, so the story tab is brought
    // back before its text is read.
    Log().ShowStoryTab();
    EXPECT_EQ(Log().ShownText(), "C的说明");
    Log().OnGiveUp();
    EXPECT_EQ(screen_.confirmLine, "quest giveup 2 9 0") << "the quest shown is given up";
}

TEST_F(QuestLogWindow, OperationFiveOpensTheLogOnAKnownEntry) {
    Send(Header(1, 7, "甲"));
    Send(Step(1, 7, 1, "一"));
    Send(Step(1, 7, 1, "去城里", 3));
    ASSERT_FALSE(Log().IsVisible());
    // The record names step 1 and carries no text: the log opens on the text that operation 3
    // stored before.
    Send(Bytes().u8(1).u8(5).u16(7).u16(1).b);
    EXPECT_TRUE(Log().IsVisible());
    EXPECT_EQ(Log().List(1).GetSelectedRow(), 1);
    EXPECT_EQ(Log().selected, 1);
    EXPECT_EQ(Log().ShownText(), "去城里");
}

TEST_F(QuestLogWindow, TimedTextsCountDownEachMinuteAndAskAgainWhenRunOut) {
    Send(Header(1, 7, "甲"));
    Send(Step(1, 7, 2, "限时"));
    Send(Timed(1, 7, 2, 180, "还有%d分钟"));
    Log().Show(true);
    PressRow(1);
    EXPECT_EQ(Log().ShownText(), "还有3分钟");
    Log().Draw(nullptr);  // the first draw starts the minute
    clock_.Advance(59999);
    Log().Draw(nullptr);
    EXPECT_EQ(Log().ShownText(), "还有3分钟");
    // This millisecond completes the 60000 counted from the first draw, not from the record's
    // arrival.
    clock_.Advance(1);
    Log().Draw(nullptr);
    EXPECT_EQ(Log().ShownText(), "还有2分钟");
    SentCommandLines().clear();
    // Two minutes pass without a draw, so the single draw after them has to take off both and
    // bring 2 down to 0.
    clock_.Advance(120000);
    Log().Draw(nullptr);
    EXPECT_EQ(Log().ShownText(), "还有0分钟") << "run out: the minute's refresh shows it at 0";
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 7 2\r\n"});
    SentCommandLines().clear();
    PressRow(1);
    EXPECT_EQ(Log().ShownText(), "") << "chosen again while run out: nothing shown until the answer";
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 7 2\r\n"});
    // The server's new time shows at once.
    Send(Timed(1, 7, 2, 600, "还有%d分钟"));
    EXPECT_EQ(Log().ShownText(), "还有10分钟");
}

TEST(TimedQuestTextTest, OnlyTheFirstPercentDIsFilled) {
    struct Case {
        const char* text;
        int minutes;
        const char* shown;
    };
    // Only the first %d is replaced. Other percent signs, a second %d and a lone % at the end stay
    // as written, so the text is never treated as a printf format.
    const Case cases[] = {
        {"%s%n%d%%", 3, "%s%n3%%"},
        {"没有数字", 3, "没有数字"},
        {"%d与%d", 5, "5与%d"},
        {"%d", -1, "-1"},
        {"尾%", 2, "尾%"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimedQuestText(c.text, c.minutes), c.shown) << c.text;
    std::string big = "%d";
    for (int i = 0; i < 1500; ++i) big += "字";
    // The two digits of 12 and the two-byte characters keep each whole-character length even. The
    // full text would be 3002 bytes, so an odd length after the cut would mean half a character at
    // the end.
    const std::string cut = TimedQuestText(big, 12);
    EXPECT_LE(cut.size(), 1999u);
    EXPECT_EQ(cut.size() % 2, 0u) << "the cut falls between characters";
    EXPECT_EQ(cut.substr(0, 4), "12字");
}

TEST_F(QuestLogWindow, PlaceLinksWalkThereAndTheSecondBrandingSaysWhereFirst) {
    // The numbers after the name are map, x and y: 100, 33 and 25.
    const std::string link = "去\t#65280,[城中]=100,33,25\t/报到";
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "vorlek" : "zvmain");
        SetCurrentBranding(second ? SecondBranding() : FirstBranding());
        game_->chat.log->Clear();
        Log().Reset(0);
        Send(Header(1, 7, "甲"));
        Send(Step(1, 7, 0, link, 3));
        Log().Show(true);
        PressRow(0);
        ASSERT_EQ(Log().ShownText(), link);
        PressFirstLineAt(1);  // "去" fills columns 0 and 1; the link's name begins at 2
        EXPECT_EQ(game_->navigation, nullptr) << "no walk from a press beside the link";
        PressFirstLineAt(3);
        ASSERT_NE(game_->navigation, nullptr);
        EXPECT_EQ(game_->Navigation().destMap, 100);
        EXPECT_EQ(game_->Navigation().destX, 33);
        EXPECT_EQ(game_->Navigation().destY, 25);
        std::vector<std::string> expected;
        if (second) expected.push_back("您要寻路的地图是:100,x:33,y:25");
        expected.push_back("\x1bY开始寻路");
        EXPECT_EQ(ChatLines(), expected);
        // The worker is joined before its navigation is destroyed, and the pointer is emptied
        // because the next round expects no navigation until the link is pressed.
        game_->Navigation().JoinWorker();
        game_->navigation.reset();
    }
}

// The fake screen only records the question and the line handed over with it. OK is not pressed
// here, so no command may have been sent.
TEST_F(QuestLogWindow, GivingUpAsksFirstAndSendsOnlyOnOk) {
    Send(Header(1, 7, "甲"));
    Send(Step(1, 7, 2, "二"));
    Send(Step(1, 7, 2, "说明", 3));
    SentCommandLines().clear();
    Log().OnGiveUp();
    EXPECT_EQ(screen_.confirmQuestion, "") << "nothing chosen: no question";
    Log().Show(true);
    PressRow(1);
    Log().OnGiveUp();
    EXPECT_EQ(screen_.confirmQuestion, "你确定放弃此任务吗？");
    EXPECT_EQ(screen_.confirmLine, "quest giveup 1 7 2") << "the line waits for OK";
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(QuestLogWindow, HelpOpensThePageOfTheTabShown) {
    RecordingHelp help;
    ConnectHelp(help);
    Log().Show(true);
    Log().OnHelp();
    Log().ShowStoryTab();
    Log().OnHelp();
    EXPECT_EQ(help.opened, (std::vector<std::string>{"help\\0023.dat", "help\\0024.dat"}));
    EXPECT_EQ(help.titles, (std::vector<std::string>{"一般任务", "剧情任务"}));
}

TEST_F(QuestLogWindow, TabLabelsSwitchAndARightPressHides) {
    Send(Header(2, 8, "剧"));
    Log().Show(true);
    Click(Log(), Log().x + 80, Log().y + 56);
    EXPECT_EQ(Log().currentTab, 2);
    Click(Log(), Log().x + 40, Log().y + 56);
    EXPECT_EQ(Log().currentTab, 1);
    Log().OnRButtonDown(0, MakePackedPoint(Log().x + 200, Log().y + 200));
    EXPECT_FALSE(Log().IsVisible());
}

TEST(QuestRecordsFuzz, RandomRecordsKeepTheTabsWhole) {
    ScopedCwd cwd(ZV_GAME_DIR);
    TestClock clock(5000);
    TestGuideContext logContext;
    QuestWnd log(logContext.context);
    QuestLog& quests = logContext.stores.quests;
    // The fixed seed gives the same records on each run, so a failing round can be repeated.
    std::mt19937 rng(81);
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> r(rng() % 40);
        // About three bytes in four lie between 0 and 5, so quest and step keys often meet again;
        // the rest take the full byte range.
        for (uint8_t& b : r) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 6);
        if (r.size() > 1 && rng() % 2 == 0) r[1] = static_cast<uint8_t>(1 + rng() % 5);
        if (r.size() > 0 && rng() % 2 == 0) r[0] = static_cast<uint8_t>(1 + rng() % 2);
        // Clears are rare, so the tabs fill up and share quest keys.
        if (r.size() > 1 && r[1] == 0 && rng() % 20 != 0) r[1] = static_cast<uint8_t>(1 + rng() % 2);
        if (rng() % 500 == 0) r = {1, 0};
        // The extra byte stays outside the size given to the reader, and it keeps the buffer from
        // being empty for a record of length 0.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[r.size() + 1]);
        // An empty vector may return a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!r.empty()) std::memcpy(copy.get(), r.data(), r.size());
        if (const auto record = QuestRecord::Read(RecordReader(copy.get(), r.size())))
            log.OnQuestRecord(*record, quests.Apply(*record));
        if (rng() % 50 == 0) log.Draw(nullptr);
        for (int tab : {1, 2}) {
            const int rows = log.List(tab).GetRowCount();
            ASSERT_LE(rows, QuestWnd::kTabSlots);
            const int start = tab == 2 ? QuestWnd::kTabSlots : 0;
            // With 3 rows, offsets 0 to 2 must be taken and 3 to 249 free, so a gap left by a
            // removal fails here.
            for (int s = start; s < start + QuestWnd::kTabSlots; ++s)
                ASSERT_EQ(quests.At(s).Free(), s - start >= rows) << "entries lie together from the tab's start";
        }
        for (int tab : {1, 2}) {
            const int start = tab == 2 ? QuestWnd::kTabSlots : 0;
            ListCtrl& list = log.List(tab);
            for (int row = 0; row < list.GetRowCount(); ++row) {
                const char* shown = list.GetCellText(row, 0);
                ASSERT_EQ(shown != nullptr ? std::string(shown) : std::string(), quests.At(start + row).title)
                    << "row " << row << " of tab " << tab << " shows its own slot";
            }
            // A chosen row must lie below the row count: of 3 rows, 2 passes and 3 fails. With
            // nothing chosen, -1 passes even for an empty list.
            ASSERT_LT(list.GetSelectedRow(), std::max(list.GetRowCount(), 0) + (list.GetSelectedRow() < 0 ? 1 : 0));
        }
        if (log.selected >= 0) {
            ASSERT_FALSE(quests.At(log.selected).Free());
            // Slot 251, for example, has to be row 1 of tab 2.
            const int tab = log.selected >= QuestWnd::kTabSlots ? 2 : 1;
            ASSERT_EQ(log.List(tab).GetSelectedRow(), log.selected - (tab == 2 ? QuestWnd::kTabSlots : 0));
        }
        if (rng() % 8 == 0) {
            const int tab = 1 + static_cast<int>(rng() % 2);
            // An empty list is skipped, since the random row below is taken modulo the row count
            // and would divide by zero.
            if (log.List(tab).GetRowCount() > 0) {
                if (tab == 2) log.ShowStoryTab();
                else log.ShowNormalTab();
                // The row is set on the list directly, without a press, so ShowSelected has to
                // follow to bring the log's own choice in line; the next round compares the two.
                log.List(tab).SetSelectedRow(static_cast<int>(rng() % log.List(tab).GetRowCount()));
                log.ShowSelected();
            }
        }
        // Up to 30 seconds pass in a round while draws come about once in 50, so one draw may have
        // many minutes to count down.
        clock.Advance(rng() % 30000);
    }
}

}  // namespace
