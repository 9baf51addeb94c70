// The skill window's tables: the server's skill records and the tables they leave, the
// cooldown phases, the shortcut slots (binding, swap, remap, the window's digit keys), the
// assistant casts, and a bounded random run of the skill records through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/shellscreens.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/hotkeybar.h"
#include "game/wingame.h"
#include "wnd/character/screenfixture.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "platform/winrand.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/inputfocus.h"
#include "protocol/charactermsg.h"
#include "protocol/character/record.h"
#include "protocol/router.h"
#include "wnd/character/skillwnd.h"
#include "world/person.h"

namespace {

using Record = charfix::Rec;

// The numbers take 16 bytes and the name 20, so Short() writes a length byte of 38. In the record
// the id is at bytes 2 to 5, the mode at 6 to 9, the cooldown at 10 to 13 and the extra seconds at
// 14 to 17.
std::vector<uint8_t> Skill80(int32_t id, int32_t mode, int32_t cooldown, int32_t extra, const char* name) {
    return Record(MessageType::kSkillData).I32(id).I32(mode).I32(cooldown).I32(extra).Text(name, 20).Short();
}
// The id is at bytes 2 to 5, the level at 6 to 9 and the value at 10 to 13. With id 65535 the
// record is a removal, and the level field then carries the family to take away.
std::vector<uint8_t> Family83(int32_t id, int32_t level, int32_t value, const char* name) {
    return Record(MessageType::kSkillUpdate).I32(id).I32(level).I32(value).Text(name, 40).Short();
}
// Unlike the family record the level is 16 bits here, so the value already starts at byte 8.
std::vector<uint8_t> Life85(int32_t id, int16_t level, int32_t value, const char* name) {
    return Record(MessageType::kLifeSkill).I32(id).I16(level).I32(value).Text(name, 40).Short();
}
// The fixed 7, 8 and 9 come back as localAction, castTime and approachValue. They differ from each
// other so that two fields read in the wrong order show up in a test.
std::vector<uint8_t> Entry100(int32_t id, int16_t mana, int8_t second, int8_t range, const char* reagent) {
    return Record(MessageType::kSkillEntry).I32(id).I16(mana).U8(static_cast<uint8_t>(second))
        .U8(static_cast<uint8_t>(range)).U8(7).U8(8).U8(9)
        .Text(reagent, 20).Short();
}

// Gives each test its own hero, game screen and clock, and publishes the first two through the
// globals that the game code reads. Tests send records through Feed and look at the tables through
// Skills(). Window() is called only where the window itself is under test, because the call
// creates it.
class SkillBookTest : public ::testing::Test {
protected:
    // The icon cache, the sent lines and the input focus outlive a single test, so they are
    // cleared here. A command line left by an earlier test would break the exact comparisons of
    // SentCommandLines().
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        answers_ = std::make_unique<ScreenAnswers>(*game_);
        TheSkillIconCache().Clear();
        ForgetShown();
        SentCommandLines().clear();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    // The screen is destroyed while g_WinGame and g_HeroData still hold their values, and they are
    // cleared only afterwards, so the next test starts without a pointer to a dead screen.
    void TearDown() override {
        game_.reset();
        answers_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        TheSkillIconCache().Clear();
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        SetKeyDown(VK_MENU, false);
    }
    // The router gets a copy of the record and the size of the whole vector. A record whose length
    // byte was lowered by a test therefore still has its remaining bytes behind it.
    void Feed(const std::vector<uint8_t>& record) {
        std::vector<uint8_t> copy = record;
        RouteServerMessage(copy.data(), copy.size());
    }
    // The tables belong to the game screen and not to the window, so records can fill them before
    // a window exists.
    SkillBook& Skills() { return game_->skills; }
    // Get creates the window on first use, while Find returns null until then. Tests that check
    // that records make no window must not call this first.
    SkillWnd& Window() { return game_->windows.Get<SkillWnd>(); }
    // Message 75's binding of key number 1..40, as the screen applies it.
    void Bind(int key, const char* text) { Skills().BindShortcut(key, text, game_->bag.get(), game_->hudState.shortcutPage); }
    // A family 5100 with the given skills in places 0.. (target mode 1, cooldown 2).
    void FamilyOf(std::initializer_list<int32_t> ids) {
        // The family has to come first, since a skill without a family row is dropped. The skills
        // carry 0 extra seconds, so none of them starts a cooldown.
        Feed(Family83(5100, 3, 0, "剑术"));
        for (int32_t id : ids) Feed(Skill80(id, 1, 2, 0, "招"));
    }

    // Members are destroyed in reverse order, so the working directory and the driven clock
    // outlast the hero and the screen.
    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{100000};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<ScreenAnswers> answers_;
};

}  // namespace

// ---- records and the tables they leave ----

TEST_F(SkillBookTest, RecordsFillTheTables) {
    // A row of -1 makes the test scan the whole profession table for leftovers. The pending time
    // is in milliseconds, although the records carry seconds.
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> records;
        int row, place;            // the entry looked at (-1: none must exist)
        int32_t id, mode;
        uint32_t pending;
    };
    // A cooldown starts with stored cooldown plus extra: 6 s and 4 s give 10000 ms. In a mode 255
    // record the cooldown field is the extra on top of the stored one, so 3 s on a stored 5 s
    // gives 8000 ms. In the wrapping case the seconds add up to 2331411825, and times 1000 modulo
    // 2^32 that is 3539550568.
    const Case cases[] = {
        {"no family row: dropped", {Skill80(12345, 1, 5, 0, "x")}, -1, -1, 0, 0, 0},
        {"a new skill in its family", {Family83(5100, 1, 0, "f"), Skill80(5101, 3, 6, 0, "a")}, 0, 0, 5101, 3, 0},
        {"extra seconds start a cooldown of both",
         {Family83(5100, 1, 0, "f"), Skill80(5101, 3, 6, 4, "a")}, 0, 0, 5101, 3, 10000},
        {"mode 255 only starts the cooldown",
         {Family83(5100, 1, 0, "f"), Skill80(5101, 3, 5, 0, "a"), Skill80(5101, 255, 3, 0, "b")}, 0, 0, 5101, 3, 8000},
        {"seconds near the int limit wrap as the stored milliseconds do",
         {Family83(5100, 1, 0, "f"), Skill80(5101, 3, 1781143584, 550268241, "a")}, 0, 0, 5101, 3,
         (1781143584u + 550268241u) * 1000u},
        {"a second family takes the next row",
         {Family83(5100, 1, 0, "f"), Family83(5200, 1, 0, "g"), Skill80(5201, 1, 0, 0, "a")}, 1, 0, 5201, 1, 0},
        {"id 0 clears the rows",
         {Family83(5100, 1, 0, "f"), Record(MessageType::kSkillUpdate).I32(0).I32(0).I32(0).Short(),
          Skill80(5101, 1, 0, 0, "a")},
         -1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the family rows of the previous case would stay, and the first free row
        // would no longer be the one the case names.
        Skills().Reset();
        for (const auto& r : c.records) Feed(r);
        const SkillBook& w = Skills();
        if (c.row < 0) {
            for (const auto& row : w.profession.entries)
                for (const SkillEntry& e : row) EXPECT_EQ(e.id, 0);
            continue;
        }
        const SkillEntry& e = w.profession.entries[c.row][c.place];
        EXPECT_EQ(e.id, c.id);
        EXPECT_EQ(e.targetMode, c.mode);
        EXPECT_EQ(e.pendingCooldown, c.pending);
        // A record only sets the pending time. The ready time stays 0 until UpdateCooldowns sees
        // the entry.
        EXPECT_EQ(e.readyTime, 0u);
        EXPECT_GT(e.icon, 0);
    }
    // Mode 255 keeps the stored name and mode.
    Skills().Reset();
    // This takes the mode 255 case by its index, so a case inserted before it in the table shifts
    // the number. The second record there carries the name "b", which must not replace "a".
    for (const auto& r : cases[3].records) Feed(r);
    EXPECT_STREQ(Skills().profession.entries[0][0].name, "a");
}

TEST_F(SkillBookTest, RemovingASkillClosesItsFamilyAndFreesItsShortcut) {
    // The five skills fill places 0 to 4, so 5104 is at place 3. A slot's position counts from 1,
    // which makes it 4.
    FamilyOf({5101, 5102, 5103, 5104, 5105});
    Bind(3, "5104");  // slot 2
    ASSERT_EQ(Skills().Shortcut(2)->position, 4);
    // An id of -1 turns the record into a removal, and the mode field then names the skill to take
    // away.
    Feed(Skill80(-1, 5104, 0, 0, ""));
    const auto& row = Skills().profession.entries[0];
    // The skill behind the removed one moves down from place 4 to place 3, and its old place must
    // be cleared or 5105 would be listed twice.
    EXPECT_EQ(row[3].id, 5105);
    EXPECT_EQ(row[4].id, 0);
    EXPECT_EQ(row[13].id, 0);
    EXPECT_TRUE(Skills().Shortcut(2)->Empty());
}

TEST_F(SkillBookTest, FamilyRemovalMovesLaterRowsAndTheirShortcuts) {
    // A slot's position is row x 100 + place + 1. Skill 5101 is first in row 1, hence 101, and
    // once the family above it is gone it is first in row 0, hence 1.
    Feed(Family83(161, 1, 0, "甲"));
    Feed(Family83(5100, 1, 0, "乙"));
    Feed(Skill80(5101, 1, 0, 0, "a"));
    Bind(1, "5101");
    ASSERT_EQ(Skills().Shortcut(0)->position, 101);
    Feed(Record(MessageType::kSkillUpdate).I32(65535).I32(161).I32(0).Short());
    EXPECT_EQ(Skills().profession.ids[0], 5100);
    EXPECT_EQ(Skills().profession.entries[0][0].id, 5101);
    EXPECT_EQ(Skills().Shortcut(0)->position, 1) << "the slot follows its skill";
    // Comparing addresses shows that the slot resolves to the entry in the table itself and not to
    // an equal copy.
    EXPECT_EQ(Skills().ShortcutEntry(0), &Skills().profession.entries[0][0]);
}

TEST_F(SkillBookTest, LifeSkillsFilterThreeNamesAndKeepOthers) {
    // This name is one of those filtered out, so the next life skill still finds row 0 free.
    Feed(Life85(700, 2, 9, "炼丹术"));
    EXPECT_EQ(Skills().life.ids[0], 0);
    Feed(Life85(261, 2, 9, "采药"));
    EXPECT_EQ(Skills().life.ids[0], 261);
    EXPECT_EQ(Skills().life.levels[0], 2);
    // A skill of a life row lands in the life table with kind 2 for its slot.
    Feed(Life85(26100, 1, 0, "制药"));
    // The slot names the skill before any record has brought it. The record that follows must then
    // fill in the slot's kind and its position, which is 101 for the first place of row 1.
    Skills().Shortcut(0)->skillId = 26101;
    Feed(Skill80(26101, 1, 3, 0, "采"));
    EXPECT_EQ(Skills().life.entries[1][0].id, 26101);
    EXPECT_EQ(Skills().Shortcut(0)->kind, 2);
    EXPECT_EQ(Skills().Shortcut(0)->position, 101);
    EXPECT_EQ(Skills().ShortcutEntry(0), &Skills().life.entries[1][0]);
}

TEST_F(SkillBookTest, RemovingALifeProfessionKeepsTheHighlightAndScrollInStep) {
    // The numbers after the arrow of time are those expected once the row is gone. The top row
    // must stay below the scroll range: with 9 rows left the range is 2, so a top of 2 is pulled
    // back to 1.
    struct Case {
        const char* what;
        int rows, selected, top, removed;
        int selectedAfter, topAfter, scrollRangeAfter;  // selected -1: no row chosen
    };
    const Case cases[] = {
        {"the chosen row removed", 10, 4, 0, 4, -1, 0, 2},
        {"the last row, chosen, removed", 10, 9, 2, 9, -1, 1, 2},
        {"a row above the chosen one", 10, 6, 0, 2, 5, 0, 2},
        {"a row below the chosen one", 10, 1, 0, 5, 1, 0, 2},
        {"scrolled to the end, first row removed", 10, 8, 2, 0, 7, 1, 2},
        {"the only row removed", 1, 0, 0, 0, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_.reset();
        g_WinGame = nullptr;  // the new screen's windows must not reach the old one
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        answers_ = std::make_unique<ScreenAnswers>(*game_);
        SkillRowTable& life = Skills().life;
        for (int i = 0; i < c.rows; ++i) Skills().SetLifeSkillEntry(1000 + i, "行", nullptr, 1, 0, 1);
        // Selection and scroll position are written straight into the table after the rows exist,
        // so that adding rows has no part in what is checked.
        life.selected = c.selected;
        life.top = c.top;
        Skills().RemoveLifeSkill(1000 + c.removed);
        EXPECT_LT(life.RowOf(1000 + c.removed), 0);
        EXPECT_EQ(life.selected, c.selectedAfter);
        // When the chosen row itself was removed, selected is -1 and must not be used as an index.
        if (c.selected != c.removed) {
            EXPECT_EQ(life.ids[life.selected], 1000 + c.selected) << "follows its profession";
        }
        // This is the index of the last row in use: 10 rows less one leave 9, so 8. With no row
        // left it stays at 0 and does not become -1.
        EXPECT_EQ(life.highest, std::max(0, c.rows - 2));
        EXPECT_EQ(life.scrollRange, c.scrollRangeAfter);
        EXPECT_EQ(life.top, c.topAfter);
        // With no row chosen the life tab's grid has no entries.
        SkillWnd& w = Window();
        // The coordinates passed to EntryAt below count from the window's corner, and the point
        // lies on the first cell of the grid.
        w.SelectTab(SkillWnd::kLifeTab);
        bool onGrid = false;
        int place = -1;
        if (c.selectedAfter < 0) {
            EXPECT_EQ(w.EntryAt(30, 395, &onGrid, &place), nullptr);
        }
    }
}

TEST_F(SkillBookTest, SkillEntryRecordsCarryCostsAndOnlyReachTheProfessionTable) {
    // Before its family message 100 is dropped, and no record makes the window.
    Feed(Entry100(5101, 1, 1, 1, ""));
    EXPECT_EQ(Skills().profession.entries[0][0].id, 0);
    EXPECT_EQ(game_->windows.Find<SkillWnd>(), nullptr);
    FamilyOf({5101});
    // The negative costs check the sign extension: -300 travels as the 16-bit FED4, which read
    // unsigned would be 65236, and -2 as a byte would be 254.
    Feed(Entry100(5101, -300, -2, 4, "朱砂"));
    const SkillEntry& e = Skills().profession.entries[0][0];
    EXPECT_EQ(e.manaCost, -300);
    EXPECT_EQ(e.secondCost, -2);
    EXPECT_EQ(e.range, 4);
    EXPECT_EQ(e.localAction, 7);
    EXPECT_EQ(e.castTime, 8);
    EXPECT_EQ(e.approachValue, 9);
    EXPECT_STREQ(e.reagent, "朱砂");
}

TEST_F(SkillBookTest, AssistantListsAddACategoryEachAndRefuseBadCounts) {
    // Builds an assistant list in which the count and the name length are given apart from the
    // real ids and name. That lets a case claim more than the record holds.
    auto list = [](int8_t n, std::initializer_list<int32_t> ids, int8_t nameLength, const char* name) {
        Record r(165);
        r.U8(5).U8(static_cast<uint8_t>(n));
        for (int32_t id : ids) r.I32(id);
        r.U8(static_cast<uint8_t>(nameLength)).Text(name, std::strlen(name)).Text("说明", 5);
        return r.Short();
    };
    // The same list is sent twice on purpose. Equal names are not merged, so two categories result
    // and highest, the index of the last one, is 1.
    Feed(list(2, {570010, 570020}, 4, "宠物"));
    Feed(list(2, {570010, 570020}, 4, "宠物"));
    const BasicSkillTable& b = Skills().basic;
    EXPECT_STREQ(b.names[0], "宠物");
    EXPECT_STREQ(b.names[1], "宠物");
    EXPECT_STREQ(b.descriptions[0], "说明");
    EXPECT_EQ(b.members[0][1], 570020);
    EXPECT_EQ(b.highest, 1);
    // A negative count, a count past the record, a negative name length: nothing added.
    Feed(list(-1, {}, 4, "坏"));
    // Forty ids would need 160 bytes, but the record carries only two of them.
    Feed(list(40, {1, 2}, 4, "坏"));
    Feed(list(1, {1}, -100, "坏"));
    Feed(list(1, {1}, 120, "坏"));
    // The first two categories are taken by the good lists, so an empty third name shows that none
    // of the four bad ones was stored, not even in part.
    EXPECT_EQ(b.names[2][0], 0);
}

// ---- cooldowns ----

TEST_F(SkillBookTest, CooldownsStartOnTheNextFrameAndEnd) {
    FamilyOf({5101});
    // The skill already exists with a cooldown of 2 s. This record replaces that with 6 s and adds
    // 4 s extra, which together make 10 s.
    Feed(Skill80(5101, 1, 6, 4, "a"));
    SkillEntry& e = Skills().profession.entries[0][0];
    EXPECT_EQ(e.readyTime, 0u);
    Skills().UpdateCooldowns();
    // The time runs from the frame that first sees the cooldown, not from the arrival of the
    // record.
    EXPECT_EQ(e.readyTime, clock_.Now() + 10000);
    // The extra phase runs until ready - cooldown, then the last 6 s.
    clock_.Advance(3999);
    // The clock started at 100000 and now reads 103999, while the last phase begins at 110000 -
    // 6000 = 104000, one millisecond later.
    EXPECT_LT(clock_.Now(), e.readyTime - 6000u);
    clock_.Advance(5999);
    Skills().UpdateCooldowns();
    // At 109998 the cooldown is still on. The next advance reaches 110000 exactly, and being equal
    // to the ready time is enough to end it.
    EXPECT_EQ(e.pendingCooldown, 10000u);
    clock_.Advance(2);
    Skills().UpdateCooldowns();
    EXPECT_EQ(e.pendingCooldown, 0u);
    EXPECT_EQ(e.readyTime, 0u);
}

// The step visits only entries it was told of; a cooldown keeps its start and end frames
// when its entry moves (a skill or a family taken away before it), when a stale place is
// refilled after a reset or a removal, and in either table.
TEST_F(SkillBookTest, CooldownsKeepTheirFramesWhenTheirEntriesMove) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> before;  // fed, then one step
        std::vector<std::vector<uint8_t>> after;   // fed after that step
        bool reset;                                // a lost connection between them
        int32_t skill;                             // the skill whose cooldown is watched
        // Frames count from the loop after the records. A start of -1 means the cooldown was
        // already running when the loop began or never ran, and an end of -1 means no end was seen
        // inside the loop.
        int startFrame, endFrame;                  // -1: none
    };
    constexpr int kFrameMs = 33;
    const std::vector<uint8_t> twoFamilies[] = {Family83(5100, 1, 0, "f"), Skill80(5101, 1, 2, 0, "a"),
                                                Skill80(5102, 1, 2, 0, "b"), Family83(5200, 1, 0, "g"),
                                                Skill80(5201, 1, 2, 0, "c"), Skill80(5202, 1, 2, 0, "d")};
    // Appends the case's own records to the two families, so each case begins with 5100 in row 0
    // and 5200 in row 1.
    auto with = [&](std::initializer_list<std::vector<uint8_t>> more) {
        std::vector<std::vector<uint8_t>> v(std::begin(twoFamilies), std::end(twoFamilies));
        v.insert(v.end(), more);
        return v;
    };
    const std::vector<uint8_t> dropFamily5100 = Record(MessageType::kSkillUpdate).I32(65535).I32(5100).I32(0).Short();
    // The clock stands still between the first step and frame 0, so a cooldown started in either
    // ends at the same frame. The end is the first frame at or past the duration: 2 s gives 61 (61
    // x 33 = 2013), 3 s gives 91 and 4 s gives 122 (122 x 33 = 4026).
    const Case cases[] = {
        // 1 s extra + 2 s cooldown: started on the step before the first frame, ended 3000 ms on
        // (frame 91: 91 x 33 = 3003).
        {"in place", with({Skill80(5202, 1, 2, 1, "d")}), {}, false, 5202, -1, 91},
        {"its family's row moves up while it runs", with({Skill80(5202, 1, 2, 1, "d")}), {dropFamily5100}, false,
         5202, -1, 91},
        {"a skill before it in the row is taken away", with({Skill80(5202, 1, 2, 1, "d")}),
         {Skill80(-1, 5201, 0, 0, "")}, false, 5202, -1, 91},
        {"it waits to start while its row moves", with({}),
         {Skill80(5202, 1, 2, 1, "d"), dropFamily5100}, false, 5202, 0, 91},
        {"a moved-down place gets a fresh cooldown", with({Skill80(5202, 1, 2, 1, "d")}),
         {Skill80(-1, 5202, 0, 0, ""), Skill80(5203, 1, 2, 2, "e")}, false, 5203, 0, 122},
        {"the moved-up row's old place is refilled", with({Skill80(5202, 1, 2, 1, "d")}),
         {dropFamily5100, Family83(5300, 1, 0, "h"), Skill80(5301, 1, 2, 0, "w"), Skill80(5302, 1, 2, 0, "x"),
          Skill80(5302, 255, 0, 0, "x")},
         false, 5302, 0, 61},
        {"taken away while it runs", with({Skill80(5202, 1, 2, 1, "d")}), {Skill80(-1, 5202, 0, 0, "")}, false,
         5202, -1, -1},
        {"a reset ends it; a cooldown after the reset runs its own time",
         with({Skill80(5202, 1, 2, 1, "d")}),
         {Family83(5200, 1, 0, "g"), Skill80(5201, 1, 2, 0, "c"), Skill80(5202, 1, 2, 0, "d"),
          Skill80(5202, 255, 0, 0, "d")},
         true, 5202, 0, 61},
        {"a life skill's row moves up", {Life85(700, 1, 0, "甲"), Life85(7000, 1, 0, "乙"), Skill80(7001, 1, 2, 1, "e")},
         {Record(MessageType::kSkillUpdate).I32(65535).I32(700).I32(0).Short()}, false, 7001, -1, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skills().Reset();
        for (const auto& r : c.before) Feed(r);
        Skills().UpdateCooldowns();
        // The reset falls between the first step and the later records, so a cooldown that was
        // already running is cut off before its place is filled again.
        if (c.reset) Skills().Reset();
        for (const auto& r : c.after) Feed(r);
        // The skill is looked up by its id on each call, because its row or place may have moved.
        // A skill that is gone counts as not running.
        const auto running = [&] {
            SkillPlace place;
            if (!Skills().FindSkill(c.skill, &place)) return false;
            const SkillEntry* e = Skills().TableEntry(place.table, place.category, place.entry);
            return e->pendingCooldown != 0 && e->readyTime != 0;
        };
        int started = -1, ended = -1;
        // Taken before the loop, so a cooldown begun by the single step above is not reported as a
        // start. For the skill taken away it is already false, so no end is reported either.
        bool wasRunning = running();
        // 150 frames cover 4950 ms, more than the longest cooldown here of 4 s, so by the end each
        // table must be quiet.
        for (int frame = 0; frame < 150; ++frame) {
            Skills().UpdateCooldowns();
            const bool now = running();
            if (now && !wasRunning && started < 0) started = frame;
            if (!now && wasRunning && ended < 0) ended = frame;
            wasRunning = now;
            clock_.Advance(kFrameMs);
        }
        EXPECT_EQ(started, c.startFrame);
        EXPECT_EQ(ended, c.endFrame);
        // Nothing else in the tables cools down.
        for (int table = 0; table < 2; ++table)
            for (int row = 0; row < SkillRowTable::kRows; ++row)
                for (int place = 0; place < SkillRowTable::kPlaces; ++place) {
                    const SkillEntry* e = Skills().TableEntry(table, row, place);
                    EXPECT_EQ(e->pendingCooldown, 0u) << table << " " << row << " " << place;
                }
    }
}

// Random records, removals and resets on the driven clock: every entry's cooldown after
// each step is what a step over every entry of both tables leaves.
TEST_F(SkillBookTest, RandomRecordsLeaveTheCooldownsOfAStepOverEveryEntry) {
    // The second book gets the same records but is never stepped by UpdateCooldowns. Only the
    // plain loop below advances it, which makes it the yardstick for the first.
    auto reference = std::make_unique<SkillBook>();
    SkillBook& book = Skills();
    book.Reset();
    // A pending entry without a ready time is started, and one whose time has come is cleared. The
    // signed difference keeps the order when the clock wraps: now 5 against a ready time of
    // FFFFFFF0 gives 21, so it is due.
    const auto stepAll = [](SkillBook& b, uint32_t now) {
        for (SkillRowTable* t : {&b.profession, &b.life})
            for (auto& row : t->entries)
                for (SkillEntry& e : row) {
                    if (e.pendingCooldown == 0) continue;
                    if (e.readyTime == 0) {
                        e.readyTime = now + e.pendingCooldown;
                        // A ready time of 0 means not started. A sum that wraps to exactly 0 is
                        // therefore moved on by a millisecond, or the entry would be started again
                        // on the next step.
                        if (e.readyTime == 0) e.readyTime = 1;
                    } else if (static_cast<int32_t>(now - e.readyTime) >= 0) {
                        e.pendingCooldown = 0;
                        e.readyTime = 0;
                    }
                }
    };
    // A fixed seed makes a failing frame come back on the next run.
    win::srand(7);
    const int32_t families[] = {5100, 5200, 5300};
    const int32_t lifeRows[] = {700, 800};
    int cooling = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        // Drawn once, outside the loop over the books, so both get the same kind of change. Values
        // 0 to 5 change rows or reset, 6 to 19 send a skill record, and 20 to 39 leave the tables
        // alone so that cooldowns can run out.
        const int what = win::rand() % 40;
        for (SkillBook* b : {&book, reference.get()}) {
            win::srand(static_cast<unsigned>(frame * 31 + 1));  // both books draw the same
            const int32_t family = families[win::rand() % 3];
            const int32_t lifeRow = lifeRows[win::rand() % 2];
            SkillRecord skill;
            const bool toLife = win::rand() % 3 == 0;
            // Ids lie 1 to 5 above their row's id, for example 5101 to 5105 or 7001 to 7005. So
            // few ids make repeats and removals of existing skills frequent.
            skill.id = (toLife ? lifeRow * 10 : family) + 1 + win::rand() % 5;
            skill.mode = win::rand() % 6 == 0 ? (toLife ? -1 : 255) : 1;
            skill.cooldown = win::rand() % 3;
            skill.extra = win::rand() % 2;
            SkillFamilyRecord row;
            switch (what) {
            case 0: row.id = family; b->UpdateSkill(row); break;
            case 1: row.id = lifeRow * 10; b->SetLifeSkill(row); break;
            case 2: b->RemoveFamily(family); break;
            case 3: b->RemoveLifeSkill(lifeRow * 10); break;
            // The id must be copied into the mode before it is overwritten with -1, since the
            // removal reads the skill from there.
            case 4: skill.mode = skill.id; skill.id = -1; b->SetSkillData(skill); break;
            // This comes up about once in 320 frames, which is seldom enough for the tables to
            // fill up between resets.
            case 5: if (win::rand() % 8 == 0) b->Reset(); break;
            default: if (what < 20) b->SetSkillData(skill); break;
            }
        }
        // Seeding again keeps the clock step apart from the number of draws above, as the reset
        // case takes one more than the others.
        win::srand(static_cast<unsigned>(frame * 17 + 5));
        book.UpdateCooldowns(clock_.Now());
        stepAll(*reference, clock_.Now());
        for (int table = 0; table < 2; ++table)
            for (int row = 0; row < SkillRowTable::kRows; ++row)
                for (int place = 0; place < SkillRowTable::kPlaces; ++place) {
                    const SkillEntry& a = *book.TableEntry(table, row, place);
                    const SkillEntry& r = *reference->TableEntry(table, row, place);
                    // The ids are compared first: if the two books place a skill differently, the
                    // cooldown comparisons after it say nothing.
                    ASSERT_EQ(a.id, r.id) << "frame " << frame;
                    ASSERT_EQ(a.pendingCooldown, r.pendingCooldown) << "frame " << frame;
                    ASSERT_EQ(a.readyTime, r.readyTime) << "frame " << frame;
                    // Counts entries that are cooling, so that a run in which no cooldown ever
                    // started cannot pass unnoticed.
                    cooling += a.pendingCooldown != 0 ? 1 : 0;
                }
        clock_.Advance(static_cast<uint32_t>(win::rand() % 400));
    }
    EXPECT_GT(cooling, 1000) << "the run cools entries down";
}

TEST_F(SkillBookTest, StartSkillCooldownCutsTheExtraPhase) {
    FamilyOf({5101});
    Feed(Skill80(5101, 1, 10, 20, "a"));
    Skills().UpdateCooldowns();  // 30 s left
    // The running 20 s + 10 s is cut to the skill's own 10 s, counted from now.
    StartSkillWindowCooldown(5101);
    EXPECT_EQ(Skills().profession.entries[0][0].readyTime, clock_.Now() + 10000);
    // A cooldown already inside its last phase is left.
    clock_.Advance(2000);
    StartSkillWindowCooldown(5101);
    // After 2 s there are 8 s left, less than the full 10 s. The second call must not lengthen
    // that.
    EXPECT_EQ(Skills().profession.entries[0][0].readyTime, clock_.Now() + 8000);
}

// ---- shortcut slots ----

namespace {
// Fills only the fields a binding test needs. The name is cut to the slot's field and stays
// terminated.
void PutItem(Bag& bag, int slot, int32_t id, const char* name, int count, uint8_t type = 1, int32_t picture = 9100) {
    BagSlot& b = bag.slots[slot];
    b.itemId = id;
    b.count = count;
    std::snprintf(b.name, sizeof b.name, "%s", name);
    b.type = type;
    b.pictureId = picture;
}
}  // namespace

TEST_F(SkillBookTest, ServerBindingsOfItemsAndSkills) {
    FamilyOf({5101, 5102});
    Bag& bag = *game_->bag;
    // Two stacks share one name. The binding adds them up to 12 + 30 = 42, while its position is
    // the first slot that holds the name.
    PutItem(bag, 5, 0x501, "金疮药", 12);
    PutItem(bag, 9, 0x509, "金疮药", 30);
    Bind(4, "金疮药");
    const ShortcutSlot& s = *Skills().Shortcut(3);
    EXPECT_EQ(s.picture, 9100);
    EXPECT_EQ(s.count, 42);
    EXPECT_EQ(s.position, 5);
    // The same name on another slot of the page moves there and the old slot is told.
    SentCommandLines().clear();
    Bind(8, "金疮药");
    EXPECT_TRUE(Skills().Shortcut(3)->Empty());
    // Only the slot that lost the item is reported. The binding that came from the server is not
    // sent back to it.
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 4 0\r\n"}));
    Bind(1, "5102");
    EXPECT_EQ(Skills().Shortcut(0)->position, 2);
    // An id that is in no table empties the slot instead of leaving the former skill there.
    Bind(1, "999999");
    EXPECT_TRUE(Skills().Shortcut(0)->Empty());
    Bind(8, "0");
    EXPECT_TRUE(Skills().Shortcut(7)->Empty());
    Bind(41, "5102");  // the hotkey bar's numbers are not the slots'
    Bind(0, "5102");
    for (int i = 0; i < SkillBook::kShortcuts; ++i) EXPECT_TRUE(Skills().Shortcut(i)->Empty()) << i;
}

TEST_F(SkillBookTest, SwapsMoveOrExchangeAndTellTheServer) {
    FamilyOf({5101});
    PutItem(*game_->bag, 2, 0x502, "回春丹", 3);
    Bind(4, "回春丹");
    SentCommandLines().clear();
    Skills().SwapShortcuts(3, 7);  // a move
    // Slots count from 0 and key numbers from 1, so slots 3 and 7 appear as keys 4 and 8. The
    // comparison also fixes the order: the emptied slot is told first.
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 4 0\r\n", "key 8 回春丹\r\n"}));
    EXPECT_TRUE(Skills().Shortcut(3)->Empty());
    EXPECT_EQ(Skills().Shortcut(7)->count, 3);
    // An exchange with a life skill keeps its kind with the skill.
    ShortcutSlot& life = *Skills().Shortcut(3);
    // The slot is filled by hand with a skill that is in no table, so the exchange has to carry
    // the fields over rather than look them up.
    life.skillId = 26101;
    life.position = 1;
    life.kind = 2;
    SentCommandLines().clear();
    Skills().SwapShortcuts(3, 7);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 8 26101\r\n", "key 4 回春丹\r\n"}));
    EXPECT_EQ(Skills().Shortcut(7)->kind, 2);
    EXPECT_EQ(Skills().Shortcut(7)->skillId, 26101);
    EXPECT_EQ(Skills().Shortcut(3)->kind, 0);
    EXPECT_STREQ(Skills().Shortcut(3)->itemName, "回春丹");
    // Two empty slots, or one slot with itself: nothing.
    SentCommandLines().clear();
    Skills().SwapShortcuts(20, 21);
    Skills().SwapShortcuts(7, 7);
    EXPECT_TRUE(SentCommandLines().empty());
    // After a bag swap the item follows.
    Skills().RemapShortcutItems(2, 40);
    // The item was at bag slot 2 and now follows to 40. The skill's position is a place in a table
    // and is left as it is, even though both are kept in the same field.
    EXPECT_EQ(Skills().Shortcut(3)->position, 40);
    EXPECT_EQ(Skills().Shortcut(7)->position, 1) << "skills are not items";
}

TEST_F(SkillBookTest, DigitKeysBindTheSkillUnderTheMouse) {
    FamilyOf({5101, 5102});
    SkillWnd& w = Window();
    Skills().profession.entries[0][1].targetMode = 0;  // passive
    // A digit key stands for page x 10 + digit, with 0 counting as 10. On page 2 the key 0
    // therefore names number 30, which is slot 29, and the key 5 names 25.
    game_->hudState.shortcutPage = 2;
    // Puts the mouse at a point of the window and clears the sent lines first, so each check sees
    // the lines of that one key. OnKey returns 0 when the key was used up and 1 when it goes on.
    auto keyAt = [&](uint32_t key, int cellX, int cellY) {
        game_->cursor.x = w.x + cellX;
        game_->cursor.y = w.y + cellY;
        SentCommandLines().clear();
        return w.OnKey(key, 0);
    };
    EXPECT_EQ(keyAt('0', 30, 390), 0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 30 5101\r\n"}));
    EXPECT_EQ(Skills().Shortcut(29)->position, 1);
    // A passive skill, or the gap between two icons, empties the slot.
    EXPECT_EQ(keyAt('0', 24 + 38 + 5, 390), 0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 30 0\r\n"}));
    // Icons start at x 24 and repeat each 38 pixels, and 35 pixels into the first cell is already
    // past the icon. The point is still on the grid, so the key counts as an unbinding.
    EXPECT_EQ(keyAt('5', 24 + 35, 390), 0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 25 0\r\n"}));
    // Off the grid the key goes on; in chat-first mode digits are swallowed.
    EXPECT_EQ(keyAt('5', 5, 5), 1);
    game_->switches.useChatFirst = 1;
    EXPECT_EQ(keyAt('5', 30, 390), 0);
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_EQ(keyAt('A', 30, 390), 1);
}

TEST_F(SkillBookTest, HotkeyKeysBindTheSkillUnderTheMouseToTheHotkeyBar) {
    FamilyOf({5101, 5102});
    SkillWnd& w = Window();
    Skills().profession.entries[0][1].targetMode = 0;  // passive
    HotkeyBar& bar = game_->hotkeys;
    auto keyAt = [&](uint32_t key, int cellX, int cellY) {
        game_->cursor.x = w.x + cellX;
        game_->cursor.y = w.y + cellY;
        SentCommandLines().clear();
        return w.OnKey(key, 0);
    };
    // The letters map to slots only in the bar's letter mode; Z and X name the pet slots.
    EXPECT_EQ(keyAt('Q', 30, 390), 1);
    bar.letterMode = 1;
    EXPECT_EQ(keyAt('Q', 30, 390), 0);
    // The hotkey bar's numbers follow the 40 shortcut slots: its slot 0 is key 41 and its slot 1,
    // under W, is key 42.
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 41 5101\r\n"}));
    EXPECT_EQ(bar.slots[0].kind, HotkeyBar::kSkill);
    EXPECT_EQ(bar.slots[0].skillId, 5101);
    // The bar stores the place counted from 0, whereas a shortcut slot stores a position counted
    // from 1.
    EXPECT_EQ(bar.slots[0].entry, 0);
    EXPECT_EQ(keyAt('Z', 30, 390), 1);
    EXPECT_EQ(keyAt('Q', 5, 5), 1) << "off the grid";
    EXPECT_TRUE(SentCommandLines().empty());
    // A passive skill empties the slot; so does a life-skill tab cell without a skill.
    EXPECT_EQ(keyAt('W', 24 + 38 + 5, 390), 0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 42 0\r\n"}));
    bar.digitMode = 1;
    EXPECT_EQ(keyAt('1', 5, 5), 1) << "a digit off the grid";
    EXPECT_TRUE(SentCommandLines().empty());
    w.SelectTab(SkillWnd::kLifeTab);
    // The life tab has no row chosen here, so the cell is on the grid but has no skill, and that
    // empties the slot. Off the grid the same key is passed on and changes nothing.
    EXPECT_EQ(keyAt('Q', 30, 390), 0);
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"key 41 0\r\n"}));
    EXPECT_EQ(bar.slots[0].kind, HotkeyBar::kEmpty);
}

// ---- assistant casts ----

TEST_F(SkillBookTest, AssistantCastsByTargetMode) {
    SkillBook& w = Skills();
    w.basic.entries[0] = SkillEntry();
    w.basic.entries[0].id = 570010;
    // Sets the entry's target mode, casts it and returns a copy of the lines sent by that cast
    // alone.
    auto cast = [&](int32_t mode) {
        w.basic.entries[0].targetMode = mode;
        SentCommandLines().clear();
        CastAssistantSkill(w, 0, &game_->cursor);
        return SentCommandLines();
    };
    EXPECT_EQ(cast(11), (std::vector<std::string>{"pf2 570010\r\n"}));
    // Mode 13 needs a target first, so nothing is sent yet. The cursor changes its mode and
    // remembers the skill as the pending cast.
    EXPECT_TRUE(cast(13).empty());
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kTargeted);
    EXPECT_EQ(game_->cursor.pending, PendingCast(570010));
    EXPECT_TRUE(cast(7).empty());
    CastAssistantSkill(w, 64, &game_->cursor);
    // An id of 0 marks an empty entry, so even mode 11, which sent its command at once above,
    // sends nothing.
    w.basic.entries[0].id = 0;
    EXPECT_TRUE(cast(11).empty());
}

// ---- the dispatcher ----

TEST_F(SkillBookTest, SkillRecordsReachTheWindow) {
    std::vector<uint8_t> family = Family83(5100, 1, 0, "f");
    RouteServerMessage(family.data(), family.size());
    std::vector<uint8_t> skill = Skill80(5101, 1, 2, 0, "a");
    RouteServerMessage(skill.data(), skill.size());
    EXPECT_EQ(Skills().profession.entries[0][0].id, 5101);
}

TEST_F(SkillBookTest, RecordsAndBindingsBeforeTheWindowIsOpenedShowInIt) {
    Feed(Family83(5100, 3, 0, "剑术"));
    Feed(Skill80(5101, 1, 2, 0, "劈砍"));
    // The text has no fixed size here and ends the payload. Short() puts one more zero byte behind
    // it, which the length byte does not count.
    Feed(Record(MessageType::kHotkeyBinding).U8(3).Text("5101").Short());  // key 3: shortcut slot 2
    ASSERT_EQ(game_->windows.Find<SkillWnd>(), nullptr) << "records make no window";
    SkillWnd& w = Window();
    w.Show(true);
    EXPECT_STREQ(w.skills.profession.names[0], "剑术");
    bool onGrid = false;
    int place = -1;
    const SkillEntry* e = w.EntryAt(24 + 10, 388 + 10, &onGrid, &place);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, 5101);
    EXPECT_STREQ(e->name, "劈砍");
    // The window shows the same entry the binding resolves to, so a later record changes both at
    // once.
    EXPECT_EQ(Skills().ShortcutEntry(2), e) << "the binding names the window's entry";
    // The window's own reset keeps them; a lost connection empties them.
    w.Reset(0);
    EXPECT_EQ(Skills().ShortcutEntry(2), e);
    // The entries e points into are emptied here, so from now on only the tables themselves are
    // checked.
    game_->ResetGameScreen();
    EXPECT_EQ(Skills().ShortcutEntry(2), nullptr);
    EXPECT_EQ(Skills().profession.ids[0], 0);
}

TEST_F(SkillBookTest, RecordsShorterThanTheirNumbersChangeNothing) {
    FamilyOf({5101});
    // Sets a mana cost of 30 as the value to keep. The cut record below carries 99, so a partly
    // applied one would show.
    Feed(Entry100(5101, 30, 1, 2, "草"));
    // Each record cut inside its numbers (the length byte says so; the bytes stay).
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        // The new length, which counts the length and type bytes too. Each one ends before or
        // inside the last number needed: 16 cuts the extra seconds at bytes 14 to 17, and 12 ends
        // just before the approach value at byte 12.
        size_t keep;
    } cases[] = {
        {"a skill without its extra seconds", Skill80(5101, 9, 9, 0, "b"), 16},
        {"a family removal without its family", Family83(65535, 5100, 0, ""), 8},
        {"a family without its value", Family83(5100, 7, 0, "g"), 12},
        {"a life skill without its value", Life85(7100, 2, 0, "h"), 9},
        {"costs without the approach value", Entry100(5101, 99, 9, 9, "木"), 12},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the length byte is changed. The remaining numbers still lie behind it in the
        // buffer, so a reader that goes by the buffer's size would take them and fail the checks.
        c.record[0] = static_cast<uint8_t>(c.keep);
        Feed(c.record);
        const SkillRowTable& t = Skills().profession;
        EXPECT_EQ(t.ids[0], 5100);
        EXPECT_EQ(t.levels[0], 3);
        EXPECT_EQ(t.entries[0][0].id, 5101);
        EXPECT_EQ(t.entries[0][0].targetMode, 1);
        EXPECT_EQ(t.entries[0][0].manaCost, 30);
        EXPECT_EQ(Skills().life.ids[0], 0);
    }
    // An assistant list whose name runs past the record, or with a negative count.
    Feed(Record(MessageType::kScreenTexts).U8(ScreenTextsMessage::kSkill).U8(1).I32(570010).U8(30).Text("太极", 4)
             .Short());
    // The count FF is -1 when read as a signed byte.
    Feed(Record(MessageType::kScreenTexts).U8(ScreenTextsMessage::kSkill).U8(0xFF).U8(0).Short());
    EXPECT_EQ(Skills().basic.names[0][0], 0);
    EXPECT_EQ(Skills().basic.highest, 0);
}

TEST_F(SkillBookTest, RandomSkillRecordsStayInsideTheirRecords) {
    win::srand(25);
    const MessageType types[] = {MessageType::kSkillData, MessageType::kSkillUpdate, MessageType::kLifeSkill,
                                  MessageType::kSkillEntry, MessageType::kScreenTexts};
    for (int round = 0; round < 3000; ++round) {
        const size_t size = 2 + static_cast<size_t>(win::rand() % 60);
        std::vector<uint8_t> record(size);
        for (uint8_t& b : record) b = static_cast<uint8_t>(win::rand());
        // The claimed length runs from 0 to size + 7, so it can be too short for the header as
        // well as longer than the buffer.
        record[0] = static_cast<uint8_t>(win::rand() % (size + 8));  // may claim more than there is
        record[1] = static_cast<uint8_t>(types[win::rand() % 5]);
        // With a random sub-type only about one in 256 of these records would reach the skill
        // list, so it is set here.
        if (record[1] == static_cast<uint8_t>(MessageType::kScreenTexts) && size > 2)
            record[2] = static_cast<uint8_t>(ScreenTextsMessage::kSkill);
        // A third of the skill records get an id from 5100 to 5303 in place of a random 32-bit
        // one. The size check makes room for the four bytes at 2 to 5.
        if (record[1] == static_cast<uint8_t>(MessageType::kSkillData) && size > 6 && win::rand() % 3 == 0) {
            const int32_t family = 5100 + (win::rand() % 3) * 100 + win::rand() % 4;
            std::memcpy(&record[2], &family, 4);
        }
        RouteServerMessage(record.data(), record.size());
    }
    // The skills hold what the records made of them and nothing outside their arrays.
    const SkillBook& w = Skills();
    // A length below the field's size means that the name still ends inside its own array after
    // all the random records.
    for (int row = 0; row < SkillRowTable::kRows; ++row) {
        EXPECT_LT(std::strlen(w.profession.names[row]), sizeof w.profession.names[row]);
        EXPECT_LT(std::strlen(w.basic.names[row]), sizeof w.basic.names[row]);
    }
    EXPECT_LE(TheSkillIconCache().Used(), SkillIconCache::kSlots);
}
