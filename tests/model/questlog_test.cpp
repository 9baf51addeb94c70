// The quest log store: records of message 81 in, the entries of both tabs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/questlog.h"
#include "net/recordreader.h"
#include "platform/clock.h"

namespace {

// A record from its tab byte, with the record's closing zero outside it.
std::optional<QuestRecord> Read(std::vector<uint8_t> b) {
    b.push_back(0);
    return QuestRecord::Read(RecordReader(b.data(), b.size() - 1));
}
std::vector<uint8_t> Keys(int tab, int op, int quest, int step = -1) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(tab), static_cast<uint8_t>(op), static_cast<uint8_t>(quest), 0};
    if (step >= 0) b.insert(b.end(), {static_cast<uint8_t>(step), 0});
    return b;
}
std::vector<uint8_t> With(std::vector<uint8_t> b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    return b;
}
void Apply(QuestLog& log, const std::vector<uint8_t>& b) {
    if (const auto r = Read(b)) log.Apply(*r);
}
std::vector<std::string> Titles(const QuestLog& log, int tab) {
    std::vector<std::string> out;
    for (int i = QuestLog::RangeStart(tab); i < QuestLog::RangeStart(tab) + QuestLog::kTabSlots && !log.At(i).Free(); ++i)
        out.push_back(log.At(i).title);
    return out;
}

TEST(QuestLogStore, RecordsShortOfTheirFieldsOrOffTheTabsAreRefused) {
    EXPECT_FALSE(Read({1}));
    EXPECT_FALSE(Read({1, 2, 7, 0}));      // a step title without its step key
    EXPECT_FALSE(Read({3, 1, 7, 0}));      // no such tab
    EXPECT_FALSE(Read({1, 6, 7, 0, 1, 0})); // no such operation
    EXPECT_FALSE(Read({1, 4, 7, 0, 1, 0, 5, 0}));  // a timed text without all its seconds
    ASSERT_TRUE(Read({0, 3}));              // tab 0 still turns the log to its first tab
    ASSERT_TRUE(Read({5, 0}));              // a clear names no tab it needs
}

TEST(QuestLogStore, StepsFollowTheirHeaderAndAnEmptyTitleRemovesThem) {
    QuestLog log;
    const uint32_t before = log.Revision();
    Apply(log, With(Keys(1, 1, 7), "甲"));
    Apply(log, With(Keys(1, 1, 8), "乙"));
    Apply(log, With(Keys(1, 2, 7, 1), "一"));
    Apply(log, With(Keys(2, 1, 7), "剧"));
    EXPECT_EQ(Titles(log, 1), (std::vector<std::string>{"甲", "  一", "乙"}));
    EXPECT_EQ(Titles(log, 2), std::vector<std::string>{"剧"});
    EXPECT_GT(log.Revision(), before);

    Apply(log, With(Keys(1, 3, 7, 1), "说明"));
    EXPECT_EQ(log.At(log.Find(1, 7, 1)).text, "说明");

    // The last step going takes its header out of both tabs.
    const auto gone = Read(Keys(1, 2, 7, 1));
    ASSERT_TRUE(gone);
    const QuestLog::Change change = log.Apply(*gone);
    EXPECT_TRUE(change.removed);
    EXPECT_EQ(change.touched, 3);
    EXPECT_EQ(change.before[1].questKey, 7) << "the keys the slots held before";
    EXPECT_EQ(Titles(log, 1), std::vector<std::string>{"乙"});
    EXPECT_TRUE(Titles(log, 2).empty());
}

TEST(QuestLogStore, ATimedTextRunsOutAfterItsSecondsAndOperationFiveFindsAKnownEntry) {
    TestClock clock(1000);
    QuestLog log;
    Apply(log, With(Keys(1, 1, 7), "甲"));
    std::vector<uint8_t> timed = Keys(1, 4, 7, 0);
    timed.insert(timed.end(), {90, 0, 0, 0});
    Apply(log, With(timed, "还有%d分钟"));
    const QuestLog::Entry& e = log.At(log.Find(1, 7, 0));
    EXPECT_TRUE(e.timed);
    EXPECT_EQ(e.expiry, 1000u + 90000u);

    const auto open = Read(Keys(1, 5, 7, 0));
    ASSERT_TRUE(open);
    EXPECT_EQ(log.Apply(*open).shownSlot, 0);
    log.Clear();
    EXPECT_TRUE(Titles(log, 1).empty());
}

}  // namespace
