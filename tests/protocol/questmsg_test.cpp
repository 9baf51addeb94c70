// Messages 81 and 166 through the dispatcher: the quest log and the level dictionary are
// made on the first record; the short quest record chooses the second row of a shown log
// and asks for its missing text (once, however the server answers), the long one does
// not; random records of both, short and long, stay in their buffers and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "wnd/guide/bookwnd.h"
#include "wnd/guide/questwnd.h"

namespace {

using M = MessageType;
using L = LongMessageType;

Payload QuestTitle(int tab, int quest, int step, const std::string& title) {
    return step == 0 ? Payload().u8(tab).u8(1).u16(quest).text(title)
                     : Payload().u8(tab).u8(2).u16(quest).u16(step).text(title);
}

class QuestDispatch : public GameScreenDispatchTest {};

}  // namespace

TEST_F(QuestDispatch, AShortQuestRecordChoosesTheSecondRowOfAShownLog) {
    EXPECT_EQ(game_->windows.Find<QuestWnd>(), nullptr);
    Route(Long(L::kQuestList, QuestTitle(1, 7, 0, "甲")));
    QuestWnd* log = game_->windows.Find<QuestWnd>();
    ASSERT_NE(log, nullptr) << "made by the first record";
    EXPECT_FALSE(log->IsVisible()) << "a list does not open the log";
    Route(Short(M::kQuestList, QuestTitle(1, 7, 1, "一")));
    EXPECT_EQ(log->List(1).GetSelectedRow(), -1) << "the hidden log chooses nothing";

    log->Show(true);
    SentCommandLines().clear();
    Route(Long(L::kQuestList, QuestTitle(1, 7, 2, "二")));
    EXPECT_EQ(log->List(1).GetSelectedRow(), -1) << "the long form chooses nothing";
    EXPECT_TRUE(SentCommandLines().empty());
    Route(Short(M::kQuestList, Payload().u8(1).u8(3).u16(7).u16(2).text("二的说明")));
    EXPECT_EQ(log->List(1).GetSelectedRow(), 1);
    EXPECT_EQ(log->selected, 1);
    // Each step came after the header and went right behind it: row 1 is step 2.
    EXPECT_EQ(game_->stores.quests.At(1).stepKey, 2);
    EXPECT_EQ(log->ShownText(), "二的说明");
    EXPECT_TRUE(SentCommandLines().empty());
    // Step 2 goes: row 1 is step 1, whose text is asked for.
    Route(Short(M::kQuestList, QuestTitle(1, 7, 2, "")));
    EXPECT_EQ(game_->stores.quests.At(1).stepKey, 1);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 7 1\r\n"});
}

TEST_F(QuestDispatch, AShortQuestRecordMovesThePlayersChoiceToTheSecondRowAndAsksForItsTextOnce) {
    QuestWnd& log = game_->windows.Get<QuestWnd>();
    // Each step goes right behind the header: the rows are the header, step 1, step 2.
    Route(Short(M::kQuestList, QuestTitle(1, 401, 0, "清理南郊")));
    Route(Short(M::kQuestList, QuestTitle(1, 401, 2, "消灭史莱姆")));
    Route(Short(M::kQuestList, QuestTitle(1, 401, 1, "井边报到")));
    log.Show(true);
    // The player chooses the header, which has no text yet.
    log.List(1).SetSelectedRow(0);
    SentCommandLines().clear();
    log.ShowSelected();
    ASSERT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 401 0\r\n"});
    SentCommandLines().clear();
    // The header's text comes in the short form: the second row is chosen and asked for.
    Route(Short(M::kQuestList, Payload().u8(1).u8(3).u16(401).u16(0).text("南郊的史莱姆越来越多了。")));
    EXPECT_EQ(log.List(1).GetSelectedRow(), 1);
    EXPECT_EQ(game_->stores.quests.At(log.selected).stepKey, 1);
    EXPECT_EQ(log.ShownText(), "");
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 401 1\r\n"});
    SentCommandLines().clear();
    // A server answering with list records that bring no text is not asked again.
    Route(Short(M::kQuestList, QuestTitle(1, 401, 1, "井边报到")));
    Route(Short(M::kQuestList, Payload().u8(1).u8(3).u16(401).u16(1).text("")));
    Route(Short(M::kQuestList, QuestTitle(2, 500, 0, "剧情")));
    Route(Short(M::kQuestList, QuestTitle(1, 401, 1, "井边报到")));
    EXPECT_EQ(log.List(1).GetSelectedRow(), 1);
    EXPECT_TRUE(SentCommandLines().empty());
    Route(Short(M::kQuestList, Payload().u8(1).u8(3).u16(401).u16(1).text("先到井边报到。")));
    EXPECT_EQ(log.ShownText(), "先到井边报到。");
    EXPECT_TRUE(SentCommandLines().empty());
    // The player's choice elsewhere goes back to the second row at the next record, and a
    // step put behind the header there is asked for.
    log.List(1).SetSelectedRow(2);
    log.ShowSelected();
    SentCommandLines().clear();
    Route(Short(M::kQuestList, QuestTitle(1, 401, 3, "回报")));
    EXPECT_EQ(log.List(1).GetSelectedRow(), 1);
    EXPECT_EQ(game_->stores.quests.At(log.selected).stepKey, 3);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"quest intro 1 401 3\r\n"});
    // A tab of one row has no second row: nothing is chosen or asked.
    SentCommandLines().clear();
    Route(Short(M::kQuestList, QuestTitle(2, 500, 0, "剧情")));
    EXPECT_EQ(log.currentTab, 2);
    EXPECT_EQ(log.List(2).GetSelectedRow(), -1);
    EXPECT_TRUE(SentCommandLines().empty());
}

// A title or a text is kept whole however long the record makes it: the list row holds
// the whole title, the entry the whole text.
TEST_F(QuestDispatch, TitlesAndTextsAreKeptWhole) {
    std::string title(150, 'a');
    title += "长标题";
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "说明";
    text += "尾声";
    const auto whole = [this](const std::vector<uint8_t>& record) { RouteCut(record, record.size()); };
    whole(Long(L::kQuestList, QuestTitle(1, 9, 0, title)));
    whole(Long(L::kQuestList, QuestTitle(1, 9, 1, title)));
    whole(Long(L::kQuestList, Payload().u8(1).u8(3).u16(9).u16(1).text(text)));
    QuestWnd& log = game_->windows.Get<QuestWnd>();
    const QuestLog& kept = game_->stores.quests;
    EXPECT_EQ(kept.At(0).title, title);
    EXPECT_EQ(kept.At(1).title, "  " + title);
    EXPECT_EQ(std::string(log.List(1).GetCellText(0, 0)), title);
    EXPECT_EQ(std::string(log.List(1).GetCellText(1, 0)), "  " + title);
    EXPECT_EQ(kept.At(1).text.size(), text.size());
    EXPECT_TRUE(kept.At(1).text == text);
}

TEST_F(QuestDispatch, DictionaryRecordsReachTheWindowInBothForms) {
    Route(Short(M::kBook, Payload().u8(6).i32(0).i32(0)));
    ASSERT_NE(game_->windows.Find<BookWnd>(), nullptr);
    EXPECT_TRUE(guide_.dictionaryNews);
    Route(Long(L::kBook, Payload().u8(8).u8(0).text("第一页&&第二页&&")));
    BookWnd& book = game_->windows.Get<BookWnd>();
    EXPECT_EQ(book.PageCount(0), 2);
    Route(Short(M::kBook, Payload().u8(1).u8(0).u8(1).u8(20)));
    EXPECT_TRUE(book.IsVisible());
    EXPECT_EQ(book.level, 20);
    EXPECT_FALSE(guide_.dictionaryNews);
}

TEST_F(GameScreenDispatchTest, RandomQuestAndDictionaryRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    // Kept texts are whole: no longer than the longest record's body.
    constexpr size_t kMostBody = 6000;
    for (int round = 0; round < 20000; ++round) {
        const bool quest = pick(2) == 0;
        const uint8_t type = static_cast<uint8_t>(quest ? M::kQuestList : M::kBook);
        const bool isLong = pick(3) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? static_cast<int>(kMostBody) : 254)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) {
            const int kind = pick(8);
            r.bytes[i] = static_cast<uint8_t>(kind == 0 ? '&' : kind == 1 ? '%' : kind == 2 ? 'd' : rng());
        }
        // Mostly meaningful heads: tab and operation, or sub-type and tab.
        if (r.end > r.bodyAt + 1) {
            r.bytes[r.bodyAt] = static_cast<uint8_t>(quest ? pick(4) : (pick(2) == 0 ? 8 : pick(10)));
            r.bytes[r.bodyAt + 1] = static_cast<uint8_t>(quest ? pick(7) : pick(5));
        }
        if (quest && r.end > r.bodyAt + 5) r.bytes[r.bodyAt + 2] = static_cast<uint8_t>(pick(4));
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        if (QuestWnd* log = game_->windows.Find<QuestWnd>()) {
            if (pick(20) == 0) log->Show(pick(2) == 0);
            for (int tab : {1, 2}) ASSERT_LE(log->List(tab).GetRowCount(), QuestWnd::kTabSlots);
            if (log->selected >= 0) {
                const QuestLog::Entry& e = game_->stores.quests.At(log->selected);
                ASSERT_LE(e.title.size(), kMostBody + 2);
                ASSERT_LE(e.text.size(), kMostBody);
                ASSERT_TRUE(WholeCharacters(e.title));
            }
        }
        if (BookWnd* book = game_->windows.Find<BookWnd>()) {
            for (int tab = 0; tab < BookWnd::kTabs; ++tab)
                for (int p = 0; p < book->PageCount(tab); ++p) ASSERT_LE(book->Page(tab, p).size(), BookWnd::kPageBytes);
            if (pick(10) == 0) book->OnNextPage();
        }
        run.DropSent();
    }
}
