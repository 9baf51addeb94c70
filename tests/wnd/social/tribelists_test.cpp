// The tribe lists an NPC offers, the table of tribes and the tribe status window: what
// their records leave, what they send and what their cards say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/tribemsg.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/social/checkorgstatewnd.h"
#include "wnd/social/lookorgtravelwnd.h"
#include "wnd/social/lookorgwnd.h"
#include "wnd/social/orgstatewnd.h"

namespace {

// Builds a record of message 149 from its tag on. No length byte is stored, so Reader() changes
// nothing and may be called repeatedly.
class Bytes {
public:
    explicit Bytes(uint8_t tag) { b_ = {149, tag}; }
    Bytes& U8(uint8_t v) {
        b_.push_back(v);
        return *this;
    }
    Bytes& I16(int16_t v) {
        // The cast to unsigned comes before the shift, so negative values keep their bit pattern:
        // -2 goes out as FE FF.
        for (int i = 0; i < 2; ++i) b_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Field(const char* text, size_t n) {
        const size_t len = std::strlen(text);
        for (size_t i = 0; i < n; ++i) b_.push_back(i < len ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    // The reader is given a pointer into b_, so the tests build and feed a temporary within one
    // statement, where the bytes are still alive.
    RecordReader Reader() const { return RecordReader(b_.data(), b_.size()); }

private:
    std::vector<uint8_t> b_;
};

// Kind 1 opens a list and names the NPC whose id later goes into the talk line.
Bytes ListStart(uint8_t tag, int32_t npc) {
    Bytes b(tag);
    b.U8(1).I32(npc);
    return b;
}

// Kind 2 adds one tribe. The fields follow in the order power, level (fixed at 3), members,
// maximum, country, tribe name and leader, which is what the card test reads back.
Bytes TribeRow(uint8_t tag, const char* name, int16_t members = 10, int16_t maximum = 20, int32_t power = 300) {
    Bytes b(tag);
    b.U8(2).I32(power).U8(3).I16(members).I16(maximum).Field("燕", 4).Field(name, 12).Field("老大", 12);
    return b;
}

// Unlike the list records, this has no kind byte: each record is a complete row, found again by
// its id. The cast of members keeps the 16 bits as they are.
Bytes TableRow(int32_t id, int32_t power, uint16_t members, int32_t ageSeconds, const char* country,
               const char* name = "部落") {
    Bytes b(0x61);
    b.I32(id).I32(power).I16(static_cast<int16_t>(members)).I32(ageSeconds).Field(country, 4).Field(name, 12).Field(
        "族长", 12);
    return b;
}

// The records as the message table's row reads them for the window.

class TribeWindows : public ::testing::Test {
protected:
    // The global pointer, the window stack and the captured lines outlive a single test, so they
    // are set afresh before the windows are used.
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        ActiveWindowStack().Clear();
        SentCommandLines().clear();
    }
    void TearDown() override {
        // Focus is let go first, while the game's windows still exist; after the reset a focused
        // window would be gone.
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        ActiveWindowStack().Clear();
    }
    // The list a join or visit window shows.
    const TribeList& ListOf(const TribeListWnd& w) const {
        return w.kind == TribeListWnd::Kind::kJoin ? game_->stores.tribe.JoinList() : game_->stores.tribe.VisitList();
    }
    // The record goes both to the list in the store and to the window that shows it. The window's
    // kind picks the list, so a record must be fed to the window its tag belongs to.
    void Feed(TribeListWnd& w, const RecordReader& r) {
        TribeStore& tribe = game_->stores.tribe;
        ReadTribeListRecord(r, w.kind == TribeListWnd::Kind::kJoin ? tribe.JoinList() : tribe.VisitList(), w);
    }
    void Feed(CheckOrgStateWnd& w, const RecordReader& r) { ReadTribeTableRecord(r, w); }
    // Clicks the middle of the button. Its rect is relative to the window, so the window's origin
    // is added. A null button fails the test and skips the click, but returns from this helper
    // alone, so the caller carries on.
    template <class W>
    void Press(W& w, ImageButton* b) {
        ASSERT_NE(b, nullptr);
        w.OnLButtonDown(0, MakePackedPoint(w.x + b->rect.x + b->rect.width / 2, w.y + b->rect.y + b->rect.height / 2));
    }
    // Constructed before SetUp builds the game and destroyed after TearDown has released it.
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
};

}  // namespace

TEST_F(TribeWindows, JoinAndVisitListsSendTheChosenTribe) {
    struct Case {
        uint8_t tag;
        bool join;
        const char* line;
    } cases[] = {{0x35, true, "talk 99# join.青龙\r\n"}, {0x36, false, "talk 99# travel.青龙\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Both arms are cast to the shared base because a conditional between two different window
        // classes has no common type of its own.
        TribeListWnd& w = c.join ? static_cast<TribeListWnd&>(game_->windows.Get<LookOrgWnd>())
                                 : static_cast<TribeListWnd&>(game_->windows.Get<LookOrgTravelWnd>());
        Feed(w, ListStart(c.tag, 0x77).Reader());
        Feed(w, TribeRow(c.tag, "旧的").Reader());
        // A second start empties the list and takes the new NPC.
        Feed(w, ListStart(c.tag, 0x99).Reader());
        EXPECT_TRUE(w.IsVisible());
        EXPECT_EQ(ListOf(w).Count(), 0);
        EXPECT_EQ(w.List().GetRowCount(), 0);
        Feed(w, TribeRow(c.tag, "白虎").Reader());
        Feed(w, TribeRow(c.tag, "青龙").Reader());
        EXPECT_STREQ(w.List().GetCellText(1, 0), "青龙");
        EXPECT_STREQ(w.List().GetCellText(1, 2), "300");
        SentCommandLines().clear();
        Press(w, w.ActionButton());  // nothing chosen: nothing sent, still open
        EXPECT_TRUE(SentCommandLines().empty());
        EXPECT_TRUE(w.IsVisible());
        w.List().SetSelectedRow(1);
        Press(w, w.ActionButton());
        // The NPC id is written in hex without a prefix, so 0x99 becomes 99. Row 1 is 青龙, the
        // second tribe added after the restart.
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{c.line});
        EXPECT_FALSE(w.IsVisible());
        Feed(w, Bytes(c.tag).U8(9).I32(1).Reader());  // another kind: ignored
        // Sending hid the window but left its two rows in the store, and the record of kind 9
        // neither adds to them nor clears them.
        EXPECT_EQ(ListOf(w).Count(), 2);
    }
}

TEST_F(TribeWindows, ListCardsFullTribesAndTheRowUnderTheMouse) {
    LookOrgWnd& w = game_->windows.Get<LookOrgWnd>();
    Feed(w, ListStart(0x35, 1).Reader());
    // Feeds more rows than the list keeps. Row 1 alone is full, with 20 of 20 members; the others
    // have 19, so the full mark can be traced to that row.
    for (int i = 0; i < 105; ++i)
        Feed(w, TribeRow(0x35, ("部" + std::to_string(i)).c_str(), static_cast<int16_t>(i == 1 ? 20 : 19)).Reader());
    EXPECT_EQ(ListOf(w).Count(), TribeListWnd::kRows);
    char card[512];
    w.CardText(0, card, sizeof card);
    EXPECT_STREQ(card, "帮派名称：部0\n帮主：老大\n帮派势力：300\n帮派规模：  3 级\n所属国家：燕\n帮派人数：19 / 20");
    w.CardText(1, card, sizeof card);
    // Compares just the end of the card. The card must be at least as long as the mark, or the
    // unsigned subtraction wraps and substr throws.
    EXPECT_EQ(std::string(card).substr(std::strlen(card) - std::strlen("(已达上限)")), "(已达上限)");
    EXPECT_EQ(w.CardText(100, card, sizeof card), 0);
    // The row under the mouse follows the list's scrolling and row height.
    ListCtrl& list = w.List();
    const int h = list.GetRowHeight();
    const int top = list.GetScreenY() + list.GetMargin();
    const int px = list.GetScreenX() + 10;
    // Half a row below the top edge is the middle of row 0, clear of rounding at the borders; two
    // and a half rows down is row 2.
    EXPECT_EQ(w.EntryAt(px, top + h / 2), 0);
    EXPECT_EQ(w.EntryAt(px, top + 2 * h + h / 2), 2);
    EXPECT_EQ(w.EntryAt(px, top - 2), -1);
    list.SetTopRow(30);
    // The same point as before now gives 30 + 2 = 32, since the top row is added to the row under
    // the mouse.
    EXPECT_EQ(w.EntryAt(px, top + 2 * h + h / 2), 32);
    TooltipContent content;
    // The tooltip subject is the row plus one, leaving 0 for no row: subject 2 shows the card of
    // row 1, the one full tribe.
    EXPECT_EQ(w.TooltipFor(2, &content), TooltipAnswer::Show);
    EXPECT_NE(std::strstr(content.text, "(已达上限)"), nullptr);
    EXPECT_EQ(w.TooltipFor(0, &content), TooltipAnswer::None);
    // A name with a line break or a percent sign goes into the line sanitised.
    Feed(w, ListStart(0x35, 2).Reader());
    Feed(w, TribeRow(0x35, "恶\r\n%s").Reader());
    w.List().SetSelectedRow(0);
    SentCommandLines().clear();
    w.OnApply();
    // The line break is removed and %s stays as plain characters. A break left in the name would
    // end the command before its own closing \r\n.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 2# join.恶%s\r\n"});
}

// With the traditional display, both lists' cards show the country as its row stored it
// on arrival (Big5), never converted back to the server's GBK.
TEST_F(TribeWindows, ListCardsShowTheCountryInTheDisplayForm) {
    auto table = std::make_unique<GbkBig5Table>();
    // The global borrows the local table, so it is set back to null before the table is destroyed
    // at the end of the test.
    g_GbkBig5Table = table.get();
    const struct {
        uint8_t tag;
        bool join;
    } cases[] = {{0x35, true}, {0x36, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        TribeListWnd& w = c.join ? static_cast<TribeListWnd&>(game_->windows.Get<LookOrgWnd>())
                                 : static_cast<TribeListWnd&>(game_->windows.Get<LookOrgTravelWnd>());
        // Must be on before the row is fed, because the country is converted on arrival and stored
        // in that form.
        SetTraditionalDisplay(true);
        Feed(w, ListStart(c.tag, 1).Reader());
        Bytes row(c.tag);
        // Written out by hand since TribeRow fixes the country to 燕. 中 has different bytes in the
        // two encodings, A4 A4 in Big5 and D6 D0 in GBK, so the checks can tell them apart.
        row.U8(2).I32(300).U8(3).I16(10).I16(20).Field("中", 4).Field("青龙", 12).Field("老大", 12);
        Feed(w, row.Reader());
        char card[512];
        w.CardText(0, card, sizeof card);
        // Switched off again here because TearDown doesn't do it and the setting would carry over
        // into later tests.
        SetTraditionalDisplay(false);
        EXPECT_STREQ(ListOf(w).Entries()[0].country, "\xA4\xA4");
        const std::string text = card;
        // The line feed in the search ties the match to the end of the country's line.
        EXPECT_NE(text.find("\xA4\xA4\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("\xD6\xD0"), std::string::npos) << text;  // the GBK form
    }
    g_GbkBig5Table = nullptr;
}

TEST_F(TribeWindows, TableRowsUpdateInPlaceAndSort) {
    CheckOrgStateWnd& t = game_->windows.Get<CheckOrgStateWnd>();
    // 604800 seconds are one week, so this age is stored as 3 weeks.
    Feed(t, TableRow(1, 500, 10, 604800 * 3, "楚", "甲").Reader());
    Feed(t, TableRow(2, 700, 12, -1, "秦", "乙").Reader());
    Feed(t, TableRow(3, 500, 9, 604800 * 5, "宋", "丙").Reader());
    EXPECT_TRUE(t.IsVisible());
    EXPECT_EQ(t.rows[1].weeks, 0);  // a negative age is 0 weeks
    // Id 1 is already listed, so its row is overwritten where it stands and the count stays 3.
    Feed(t, TableRow(1, 550, 11, 604800 * 3, "楚", "甲二").Reader());
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.rows[0].id, 1);
    EXPECT_EQ(t.rows[0].power, 550);
    EXPECT_STREQ(t.rows[0].name, "甲二");
    Feed(t, TableRow(4, 550, 11, 604800 * 9, "燕", "丁").Reader());

    auto ids = [&t] {
        std::vector<int32_t> out;
        for (int i = 0; i < t.rowCount; ++i) out.push_back(t.rows[i].id);
        return out;
    };
    // The cases run in sequence on one table, and their order matters. Tribes 4 and 1 tie on
    // members (11) and on power (550), so SortByMembers leaves them as SortByPower put them, 4
    // before 1.
    struct Case {
        void (CheckOrgStateWnd::*sort)();
        std::vector<int32_t> order;
    } cases[] = {
        {&CheckOrgStateWnd::SortByPower, {2, 4, 1, 3}},    // 550 ties by age: 9 weeks before 3
        {&CheckOrgStateWnd::SortByMembers, {2, 4, 1, 3}},  // 12, then 11 and 11 by power, then 9
        {&CheckOrgStateWnd::SortByCountry, {2, 1, 4, 3}},  // 秦 2, 楚 1, then 燕 and the unknown 宋 as 燕 by power
        {&CheckOrgStateWnd::SortByAge, {4, 3, 1, 2}},
    };
    for (const Case& c : cases) {
        (t.*c.sort)();
        EXPECT_EQ(ids(), c.order);
    }
    EXPECT_EQ(CheckOrgStateWnd::CountryIndex("齐国"), 6);
    EXPECT_EQ(CheckOrgStateWnd::CountryIndex(""), 0);

    SentCommandLines().clear();
    t.selected = -1;
    Press(t, t.ApplyButton());
    EXPECT_TRUE(SentCommandLines().empty());
    // Lands 4 pixels into the second row: 75 down to the first row, then one row of 18.
    t.OnLButtonDown(0, MakePackedPoint(t.x + 40, t.y + 75 + 18 + 4));
    EXPECT_EQ(t.selected, 1);
    Press(t, t.ApplyButton());
    // The last sort was by age and left 4, 3, 1, 2, so row 1 is tribe 3 and its id goes into the
    // line.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 3# join\r\n"});
    WCanvas canvas(800, 600);
    t.Draw(&canvas);
}

TEST_F(TribeWindows, TableSortMatchesPairwiseExchangeOnRandomTables) {
    CheckOrgStateWnd& t = game_->windows.Get<CheckOrgStateWnd>();
    // The fixed seed lets a failing round be repeated with the same build. Across compilers the
    // tables may differ, as the order in which the rng() arguments are evaluated is unspecified.
    std::mt19937 rng(20261214);
    static const char* const kCountries[] = {"燕", "楚", "秦", "魏", "赵", "韩", "齐", "宋"};
    // The exchange passes the table's order is defined by: neighbours swap while the later
    // one is strictly larger by key, then tie-break.
    auto exchange = [](std::vector<TribeTableRow> rows, auto key, auto tie) {
        for (size_t pass = 0; pass < rows.size(); ++pass)
            for (size_t i = 0; i + 1 < rows.size(); ++i) {
                const auto a = std::make_pair(key(rows[i]), tie(rows[i]));
                const auto b = std::make_pair(key(rows[i + 1]), tie(rows[i + 1]));
                // Strictly larger, so rows equal in both key and tie-break keep their order. That
                // makes the result unique, and the table's sorts have to be stable to match it.
                if (b > a) std::swap(rows[i], rows[i + 1]);
            }
        return rows;
    };
    for (int round = 0; round < 40; ++round) {
        t.rowCount = 0;
        const int n = static_cast<int>(rng() % 60);
        // Ids are distinct so no row replaces another, while the other values come from narrow
        // ranges (power -2 to 2, members 0 to 3, weeks 0 to 2) to make ties frequent.
        for (int i = 0; i < n; ++i)
            Feed(t, TableRow(i + 1, static_cast<int32_t>(rng() % 5) - 2, static_cast<uint16_t>(rng() % 4),
                                    static_cast<int32_t>(rng() % 3) * 604800, kCountries[rng() % 8])
                               .Reader());
        using Row = TribeTableRow;
        auto power = [](const Row& r) { return int64_t{r.power}; };
        auto members = [](const Row& r) { return int64_t{r.members}; };
        auto weeks = [](const Row& r) { return int64_t{r.weeks}; };
        auto country = [](const Row& r) { return int64_t{CheckOrgStateWnd::CountryIndex(r.country)}; };
        // Takes the four sorts in turn, ten rounds each.
        const int which = round % 4;
        // Copied before the switch because the window sorts its rows in place.
        const std::vector<Row> before(t.rows, t.rows + t.rowCount);
        std::vector<Row> expected;
        switch (which) {
        case 0: expected = exchange(before, power, weeks); t.SortByPower(); break;
        case 1: expected = exchange(before, members, power); t.SortByMembers(); break;
        case 2: expected = exchange(before, country, power); t.SortByCountry(); break;
        default: expected = exchange(before, weeks, power); t.SortByAge(); break;
        }
        // Ids are unique within a round, so comparing them is enough to prove the whole order.
        for (int i = 0; i < t.rowCount; ++i) ASSERT_EQ(t.rows[i].id, expected[static_cast<size_t>(i)].id) << round;
    }
    // Beyond 200 rows nothing more is kept.
    t.rowCount = 0;
    // The 210 ids are all new, so each record asks for a row of its own instead of updating one.
    for (int i = 0; i < 210; ++i) Feed(t, TableRow(1000 + i, 1, 1, 1, "燕").Reader());
    EXPECT_EQ(t.rowCount, CheckOrgStateWnd::kRows);
}

TEST_F(TribeWindows, StatusWindowFiguresHeaderAndUpgrade) {
    OrgStateWnd& s = game_->windows.Get<OrgStateWnd>();
    const TribeState& state = game_->stores.tribe.State();
    Bytes figures(0x47);
    // Three single bytes and then five 32-bit values fill the eight figures in order: figures[0]
    // is 3 and figures[7] is 5000.
    figures.U8(3).U8(4).U8(5).I32(1000).I32(2000).I32(3000).I32(4000).I32(5000);
    ReadTribeStateRecord(figures.Reader(), game_->stores.tribe, s);
    EXPECT_FALSE(s.IsVisible());  // figures before a header stay hidden
    EXPECT_EQ(state.figures[0], 3);
    EXPECT_EQ(state.figures[7], 5000);
    Bytes values(0x0E);
    values.I16(7).I16(-2);
    ReadTribeStateRecord(values.Reader(), game_->stores.tribe, s);
    // The second value is read as signed: FE FF comes back as -2, not 65534.
    EXPECT_EQ(state.storedValues[1], -2);
    EXPECT_FALSE(s.IsVisible());
    Bytes header(0x46);
    header.I32(0x1f4).I32(120).I32(500).Field("青龙部落", 12).Field("族长", 20);
    ReadTribeStateRecord(header.Reader(), game_->stores.tribe, s);
    EXPECT_TRUE(s.IsVisible());
    EXPECT_STREQ(state.tribeName, "青龙部落");
    // A second header replaces the first, so the upgrade line must carry its id, 0x2a, and not the
    // earlier 0x1f4.
    Bytes second(0x46);
    second.I32(0x2a).I32(1).I32(2).Field("白虎", 12).Field("勇士", 20);
    ReadTribeStateRecord(second.Reader(), game_->stores.tribe, s);
    SentCommandLines().clear();
    Press(s, s.UpgradeButton());
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"talk 2a# upgrade\r\n"});
    WCanvas canvas(800, 600);
    s.Draw(&canvas);
}

// The status window at its home place: its picture holds the diplomacy bar and the window
// stays on the 800 x 600 screen (the bar is not drawn over the HUD beside it).
TEST_F(TribeWindows, StatusWindowHoldsItsBarOnTheScreen) {
    OrgStateWnd& s = game_->windows.Get<OrgStateWnd>();
    // Puts the window at its home place, so the screen checks below don't depend on an earlier
    // position.
    s.Reset(0);
    ASSERT_TRUE(s.HasBackground());
    // The bar's rect is relative to the window, so it is held against the window's width and
    // height; the window's own x and y are screen positions.
    const WidgetRect& bar = s.Bar().rect;
    EXPECT_GE(bar.x, 0);
    EXPECT_LE(bar.x + bar.width, s.width);
    EXPECT_LE(bar.y + bar.height, s.height);
    EXPECT_GE(s.x, 0);
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.x + s.width, 800);
    EXPECT_LE(s.y + s.height, 600);
}
