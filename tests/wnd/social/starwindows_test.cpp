// A master's own windows: the star window (levels, stars, promotion), the declaration
// editor (its checks on the texts as sent, the keyboard) and the separation list (its
// entries, selection, buttons and scrolling).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/relationsmsg.h"
#include "protocol/starmsg.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/starpromotewnd.h"
#include "wnd/social/unchainrelationwnd.h"
#include "wnd/windowkit.h"

namespace {

// These tests drive a master's three windows the way play does: hand-built records of message 169
// go through the record handlers, mouse presses land at window-relative points, and the tests then
// read the window's state, the command lines sent and the notices shown. The fixture gives every
// test a fresh WinGame, published through g_WinGame. The lists of sent lines and shown notices
// outlive a single step, so tests clear them just before the press whose effect they check.
// Drawing tests compare pixels on 800 by 600 canvases.
constexpr uint16_t kRed565 = 0xF800;

class MasterWindows : public ::testing::Test {
protected:
    // The game is built before g_WinGame points at it, and the recorders are emptied last, so
    // nothing noted during construction counts as a test's own output.
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        SentCommandLines().clear();
        ForgetShown();
    }
    // The keyboard is released first, because its target can be a box inside a window that game_
    // owns. g_AppFonts may still point at a font object local to the test body, which is gone by
    // now, so it is nulled here even when an ASSERT ended the test early.
    void TearDown() override {
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_AppFonts = nullptr;
        ActiveWindowStack().Clear();
    }
    StarPromoteWnd& Star() { return game_->windows.Get<StarPromoteWnd>(); }
    DeclarationWnd& Declaration() { return game_->windows.Get<DeclarationWnd>(); }
    UnchainRelationWnd& Unchain() { return game_->windows.Get<UnchainRelationWnd>(); }

    // A record of message 169 with its sub-type, as the dispatcher hands it on.
    static std::vector<uint8_t> Record(int subType, const Payload& body) {
        Payload p;
        // The length byte is one less than the record's full size: a body of one byte gives 4 in a
        // record of 5 bytes, a relation's body of 32 gives 35 in 36. A body over 252 bytes would
        // not fit the count.
        p.u8(static_cast<int>(body.bytes.size()) + 3).u8(169).u8(subType);
        p.bytes.insert(p.bytes.end(), body.bytes.begin(), body.bytes.end());
        p.u8(0);
        return p.bytes;
    }
    // Only a pointer and a size are handed over, so callers keep the record in a named local for
    // as long as the reader is used.
    static RecordReader Reader(const std::vector<uint8_t>& record) {
        return RecordReader::ForRecord(record.data(), record.size());
    }
    void StarLevel(int level) {
        const auto r = Record(12, Payload().u8(level));
        ReadStarLevel(Reader(r), game_->stores.tribe, Star());
    }
    void Relation(int32_t apprentice, int32_t master, const std::string& apprenticeName,
                  const std::string& masterName) {
        // Both ids come before both names, and each name fills a fixed 12 bytes, which makes a
        // body of 32 bytes whatever the names' own lengths.
        const auto r = Record(14, Payload().i32(apprentice).i32(master).field(apprenticeName, 12).field(masterName, 12));
        OnRelationEntry(Reader(r));
    }
    void Action(int action) {
        const auto r = Record(15, Payload().u8(action));
        OnRelationAction(Reader(r));
    }

    // Mouse handlers take screen points, while the tests and the button rectangles count from the
    // window's corner; this adds the window's place, so the tests hold wherever the window stands.
    static PackedPoint At(const GameWindowBase& w, int wx, int wy) { return MakePackedPoint(w.x + wx, w.y + wy); }
    static void Press(GameWindowBase& w, int wx, int wy) {
        w.OnLButtonDown(0, At(w, wx, wy));
        w.OnLButtonUp(0, At(w, wx, wy));
    }
    // Aims at the middle of the button, with down and up at the same point, so the press counts as
    // a full click.
    static void PressButton(GameWindowBase& w, const ImageButton& b) {
        Press(w, b.rect.x + b.rect.width / 2, b.rect.y + b.rect.height / 2);
    }

    // Declared ahead of game_, so it is in force before SetUp builds the game and ends only after
    // the game is gone.
    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
};

// Stars drawn in the row from left: the star's bright middle at each star's place.
int StarsDrawn(WCanvas& canvas, const StarPromoteWnd& w, int left, uint16_t middle) {
    int n = 0;
    // Samples one pixel per place, 6 right and 6 down from each star's corner. With stars 12 wide
    // and left at 22, the third star is read at x 22 + 24 + 6 = 52, y 86.
    for (int i = 0; i < StarPromoteWnd::kLevels; ++i)
        n += canvas.GetPixel(w.x + left + i * w.StarWidth() + 6, w.y + 80 + 6) == middle;
    return n;
}

// Red pixels in a rectangle of the window.
int RedPixels(WCanvas& canvas, const GameWindowBase& w, int x0, int y0, int x1, int y1) {
    // The right and bottom bounds are exclusive, and only pure red counts: a pixel blended with
    // the background does not match.
    int n = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) n += canvas.GetPixel(w.x + px, w.y + py) == kRed565;
    return n;
}

// A text of n bytes of two-byte characters (one letter at the end when n is odd).
std::string TextOf(size_t n, const char* character = "宣") {
    // Whole characters are added while two more bytes fit, so none is cut in half: 31 gives
    // fifteen characters and an "a". This holds only for a character that is two bytes long in the
    // build's character set.
    std::string s;
    while (s.size() + 2 <= n) s += character;
    if (s.size() < n) s += "a";
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the star window

TEST_F(MasterWindows, StarLevelsShowTheirRowsAndStars) {
    AppFonts fonts;
    // Fonts are optional here: the star checks need only pictures, and the red text check below is
    // skipped without them.
    if (fonts.Create(false)) g_AppFonts = &fonts;
    struct Case {
        int level;
        int32_t current, next;
        int leftStars, rightStars;
        bool redNext;  // the next level's bonus and rate in red
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1, true},  // no stars of its own, row 1 for both sides
        {2, 2, 3, 2, 3, true},
        {6, 6, 7, 6, 7, true},
        {7, 7, 7, 7, 7, false},
        {9, 7, 7, 7, 7, false},  // above the top: the full-level view
    };
    StarPromoteWnd& w = Star();
    // An image that failed to load would leave the reference pixel blank, and the star counts
    // would then mean nothing.
    ASSERT_TRUE(w.starImage.IsLoaded());
    ASSERT_EQ(w.StarWidth(), 12);
    // The star is drawn alone to learn its middle colour, so no colour value has to be written
    // into the test.
    WCanvas starOnly(800, 600);
    DrawPicture(&starOnly, w.starImage, 0, 0);
    const uint16_t middle = starOnly.GetPixel(6, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StarLevel(c.level);
        EXPECT_TRUE(w.IsVisible());
        EXPECT_EQ(w.CurrentStar(), c.current);
        EXPECT_EQ(w.NextStar(), c.next);
        // A new canvas for each level keeps the stars of the previous case from being counted
        // again.
        WCanvas canvas(800, 600);
        w.dirty = 1;
        w.Draw(&canvas);
        EXPECT_EQ(StarsDrawn(canvas, w, 22, middle), c.leftStars);
        EXPECT_EQ(StarsDrawn(canvas, w, 183, middle), c.rightStars);
        if (g_AppFonts != nullptr) {
            EXPECT_EQ(RedPixels(canvas, w, 179, 108, 268, 196) > 0, c.redNext);
        }
        if (c.level == 6) {
            EXPECT_TRUE(canvas.SaveBMP(ShotPath("star_level6.bmp").c_str(), true));
        }
    }
    // The rows the two sides read.
    EXPECT_EQ(StarPromoteWnd::RowOf(0), 0);
    // Level 7's row holds the same 16000 and 105 that the next test expects to see drawn for a
    // window at level 6.
    EXPECT_EQ(StarPromoteWnd::kStarTable[StarPromoteWnd::RowOf(7)].merit, 16000);
    EXPECT_EQ(StarPromoteWnd::kStarTable[StarPromoteWnd::RowOf(7)].level, 105);
    EXPECT_EQ(StarPromoteWnd::kStarTable[StarPromoteWnd::RowOf(1)].experience, 10000);
}

// The requirements of the next row as drawn: the white pixels where they stand are those
// of the expected texts drawn alone.
TEST_F(MasterWindows, TheNextRowsRequirementsAreDrawn) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    g_AppFonts = &fonts;
    struct Case {
        int level;
        const char* merit;
        const char* required;
    };
    const Case cases[] = {
        {6, "功德点：16000", "Lv:105"},
        {0, "功德点：0", "Lv:55"},
        {2, "功德点：1000", "Lv:75"},
    };
    StarPromoteWnd& w = Star();
    // Lists each white pixel as one number, row times the canvas width plus column, so (124, 59)
    // is 47324. Both canvases are scanned in the same order, so equal lists mean the same pixels.
    auto whites = [&](WCanvas& canvas, int x0, int y0, int x1, int y1) {
        std::vector<int> at;
        for (int py = w.y + y0; py < w.y + y1; ++py)
            for (int px = w.x + x0; px < w.x + x1; ++px)
                if (canvas.GetPixel(px, py) == 0xFFFF) at.push_back(py * 800 + px);
        return at;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StarLevel(c.level);
        WCanvas drawn(800, 600);
        w.dirty = 1;
        w.Draw(&drawn);
        // This canvas holds only the expected texts at the window's own place. Comparing white
        // pixels alone leaves the window's background out of the result.
        WCanvas alone(800, 600);
        wndkit::DrawText12(&alone, w.x + 124, w.y + 59, c.merit, 0xFFFFFF, 52);
        wndkit::DrawText12(&alone, w.x + 124, w.y + 93, c.required, 0xFFFFFF, 52);
        const auto expected = whites(alone, 120, 59, 190, 91);
        // Guards against two empty lists comparing equal when no text was rendered at all.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(whites(drawn, 120, 59, 190, 91), expected) << c.merit;
        const auto level = whites(alone, 120, 93, 190, 109);
        EXPECT_GT(level.size(), 10u);
        EXPECT_EQ(whites(drawn, 120, 93, 190, 109), level) << c.required;
    }
}

TEST_F(MasterWindows, PromotionGoesBelowTheTopAndIsRefusedAtIt) {
    struct Case {
        int level;
        std::vector<std::string> sent;
        std::string notice;
        bool shownAfter;
    };
    // Below the top a press sends the command and hides the window; at the top it sends nothing,
    // shows the notice and leaves the window open. The bare command differs from the declaration's
    // title line only by the dot and text that follow there.
    const Case cases[] = {
        {6, {"teacher 1\r\n"}, "", false},
        {0, {"teacher 1\r\n"}, "", false},
        {9, {}, "你已经满级！", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StarLevel(c.level);
        // Cleared after the level record, so that only the button's own effect is compared.
        SentCommandLines().clear();
        ForgetShown();
        PressButton(Star(), *Star().promoteButton);
        EXPECT_EQ(SentCommandLines(), c.sent);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_EQ(Star().IsVisible(), c.shownAfter);
    }
}

TEST_F(MasterWindows, StarWindowMouseAndReset) {
    StarLevel(3);
    StarPromoteWnd& w = Star();
    // A right press on the promote button keeps it; anywhere else it hides.
    w.OnRButtonDown(0, At(w, w.promoteButton->rect.x + 5, w.promoteButton->rect.y + 5));
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, At(w, 60, 40));
    EXPECT_FALSE(w.IsVisible());
    StarLevel(3);
    PressButton(w, *w.CloseButton());
    EXPECT_FALSE(w.IsVisible());
    EXPECT_TRUE(SentCommandLines().empty());
    // A record without its level byte is refused; the stores' clearing goes back to levels
    // 1 and 2.
    const auto shortRecord = Record(12, Payload());
    ReadStarLevel(Reader(shortRecord), game_->stores.tribe, w);
    EXPECT_FALSE(w.IsVisible());
    // The refused record changed nothing: the level is still 3 and the closed window stayed
    // closed.
    EXPECT_EQ(w.CurrentStar(), 3);
    EXPECT_EQ(w.x, (800 - w.width) / 2);
    EXPECT_EQ(w.y, (600 - w.height) / 2);
    // Any place off the centre will do: a reset that centred the window again would then be
    // noticed.
    w.x = 40;
    game_->stores.tribe.Clear();
    w.Reset(0);
    EXPECT_EQ(w.CurrentStar(), 1);
    EXPECT_EQ(w.NextStar(), 2);
    EXPECT_EQ(w.x, 40) << "a reset leaves the window in place";
}

// ---------------------------------------------------------------- the declaration

TEST_F(MasterWindows, DeclarationChecksTheTextsAsSent) {
    struct Case {
        const char* what;
        std::string title, text;
        std::vector<std::string> sent;
        std::string notice;
    };
    const std::string title30 = TextOf(30, "标");
    const std::string text299 = TextOf(299);
    // The cases follow the order of the checks: title missing, title too long, text missing, text
    // too long. Lengths are taken after cleaning, where control bytes are gone and a line break
    // has become the two bytes ^N. A title may reach 30 bytes and a text 299; 296 bytes and one
    // break count as 298 and pass.
    const std::vector<Case> cases = {
        {"nothing typed", "", "", {}, "请输入标题!"},
        {"a title of control bytes only", "\x01\x02\r", "宣言", {}, "请输入标题!"},
        {"a title of 31 bytes", TextOf(31, "标"), "宣言", {}, "标题超长!"},
        {"no text", "收徒", "", {}, "请输入宣言!"},
        {"a text of 300 bytes", "收徒", TextOf(300), {}, "请不要超过150个中文字符!"},
        {"30 and 299 bytes", title30, text299, {"teacher 1." + title30 + "\r\n", "teacher 2." + text299 + "\r\n"}, ""},
        {"line breaks as ^N, CR and controls dropped",
         "收\x07徒",
         "第一行\r\n第二行\x1b",
         {"teacher 1.收徒\r\n", "teacher 2.第一行^N第二行\r\n"},
         ""},
        // 298 bytes and one line break go as 300: refused.
        {"a line break past the limit", "收徒", TextOf(298) + "\n", {}, "请不要超过150个中文字符!"},
        {"a line break within it", "收徒", TextOf(296) + "\n", {"teacher 1.收徒\r\n", "teacher 2." + TextOf(296) + "^N\r\n"}, ""},
    };
    DeclarationWnd& w = Declaration();
    const auto open = Record(13, Payload().u8(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadDeclarationOpen(Reader(open), w);
        w.titleBox.SetText(c.title.c_str());
        w.textBox.SetText(c.text.c_str());
        SentCommandLines().clear();
        ForgetShown();
        PressButton(w, *w.saveButton);
        EXPECT_EQ(SentCommandLines(), c.sent);
        EXPECT_EQ(ShownNotice(), c.notice);
        EXPECT_TRUE(w.IsVisible()) << "the window stays open";
        // Cleaning touches only the copy that is sent; the box still holds the line breaks and
        // control bytes as entered.
        EXPECT_EQ(w.textBox.GetText(), c.text) << "and keeps the texts";
    }
}

TEST_F(MasterWindows, DeclarationOpensOnANonZeroByteOnly) {
    DeclarationWnd& w = Declaration();
    const auto zero = Record(13, Payload().u8(0));
    const auto none = Record(13, Payload());
    // The value 7 shows that the byte need not be 1. This record goes last, since the two before
    // it can only prove a refusal while the window is still hidden.
    const auto open = Record(13, Payload().u8(7));
    ReadDeclarationOpen(Reader(zero), w);
    EXPECT_FALSE(w.IsVisible());
    ReadDeclarationOpen(Reader(none), w);
    EXPECT_FALSE(w.IsVisible());
    ReadDeclarationOpen(Reader(open), w);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.x, (800 - w.width) / 2);
    EXPECT_EQ(w.y, (600 - w.height) / 2);
}

TEST_F(MasterWindows, DeclarationBoxesTakeTheKeyboardInTurn) {
    DeclarationWnd& w = Declaration();
    w.Show(true);
    Press(w, w.titleBox.rect.x, w.titleBox.rect.y);  // the box's edge counts
    EXPECT_EQ(InputFocusTarget(), &w.titleBox);
    w.titleBox.TypeText("收徒");
    EXPECT_STREQ(w.titleBox.GetText(), "收徒");
    Press(w, w.textBox.rect.x + 10, w.textBox.rect.y + 10);
    EXPECT_EQ(InputFocusTarget(), &w.textBox);
    EXPECT_EQ(w.titleBox.focus, 0);
    EXPECT_EQ(w.textBox.focus, 1);
    // A right press on a box keeps the window; the close button hides it and the
    // keyboard goes back to the chat line.
    w.OnRButtonDown(0, At(w, w.textBox.rect.x + 10, w.textBox.rect.y + 10));
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, At(w, w.closeButton->rect.x + 4, w.closeButton->rect.y + 4));
    EXPECT_TRUE(w.IsVisible());
    PressButton(w, *w.closeButton);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_EQ(w.textBox.focus, 0);
    // Shown again, a right press off the boxes and buttons hides it.
    w.Show(true);
    w.OnRButtonDown(0, At(w, 5, 5));
    EXPECT_FALSE(w.IsVisible());
    // The window is hidden by now, and a key comes back as 1.
    EXPECT_EQ(w.OnKey('A', 0), 1);
}

// ---------------------------------------------------------------- the separation list

TEST_F(MasterWindows, RelationsAfterAClearFillTheFirstEntries) {
    UnchainRelationWnd& w = Unchain();
    EXPECT_EQ(w.leaveButton->state, kButtonDisabled);
    EXPECT_EQ(w.expelButton->state, kButtonDisabled);
    EXPECT_EQ(w.x, 800 - w.width);
    EXPECT_EQ(w.y, (600 - w.height) / 2 - 12);
    Action(UnchainRelationWnd::kClear);
    // Id 1 stands on both sides of the list: as the apprentice of 5201 here, and as the master of
    // 5101 and 5102 in the next two.
    Relation(1, 5201, "小龙", "张师傅");
    Relation(5101, 1, "阿青", "小龙");
    Relation(5102, 1, "石头", "小龙");
    Action(UnchainRelationWnd::kShow);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.FilledCount(), 3);
    EXPECT_STREQ(w.RelationAt(0).masterName, "张师傅");
    EXPECT_STREQ(w.RelationAt(2).apprenticeName, "石头");
    // The first entry was selected without a press; before any relation arrives the selection is
    // -1.
    EXPECT_EQ(w.selected, 0);
    EXPECT_LE(w.scrollBar.GetRange(), 1) << "fewer than seven relations do not scroll";
    EXPECT_NE(w.leaveButton->state, kButtonDisabled);

    // A press on an empty row keeps the selection; a filled row takes it.
    Press(w, 60, 100 + 16 * 4 + 4);
    EXPECT_EQ(w.selected, 0);
    // Rows are 16 high and start at y 100, so this press at y 136 falls in row 2.
    Press(w, 60, 100 + 16 * 2 + 4);
    EXPECT_EQ(w.selected, 2);
    PressButton(w, *w.expelButton);
    Press(w, 60, 100 + 4);
    PressButton(w, *w.leaveButton);
    // Expelling names the apprentice of the selected entry and leaving names its master: entry 2
    // gives 5102, entry 0 gives 5201.
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"teacher 3 5102\r\n", "teacher 4 5201\r\n"}));

    // A clear empties the entries and leaves both buttons enabled; the emptied selection
    // sends nothing.
    SentCommandLines().clear();
    Action(UnchainRelationWnd::kClear);
    EXPECT_EQ(w.FilledCount(), 0);
    EXPECT_NE(w.leaveButton->state, kButtonDisabled);
    EXPECT_NE(w.expelButton->state, kButtonDisabled);
    PressButton(w, *w.leaveButton);
    PressButton(w, *w.expelButton);
    EXPECT_TRUE(SentCommandLines().empty());
    Action(9);  // an unknown action does nothing
    EXPECT_TRUE(w.IsVisible());
}

TEST_F(MasterWindows, NoSelectionSendsNothing) {
    UnchainRelationWnd& w = Unchain();
    ASSERT_EQ(w.selected, -1);
    // Called directly, so the check for a selection is tested in the senders themselves and not
    // only through disabled buttons.
    w.SendTeacher3();
    w.SendTeacher4();
    // Even with the buttons enabled by a relation that was then reset away.
    Relation(5101, 1, "阿青", "小龙");
    w.Reset(0);
    // Set by hand so that the presses reach the senders, whatever state the reset left the buttons
    // in.
    w.leaveButton->state = w.expelButton->state = kButtonNormal;
    w.Show(true);
    PressButton(w, *w.leaveButton);
    PressButton(w, *w.expelButton);
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(MasterWindows, ElevenRelationsScrollAndTheTwelfthIsDropped) {
    UnchainRelationWnd& w = Unchain();
    // Ids run from 5100 to 5111. The list holds eleven, so 5110 is the last one kept and 5111 is
    // dropped.
    for (int i = 0; i < 12; ++i) Relation(5100 + i, 1, "徒" + std::to_string(i), "小龙");
    EXPECT_EQ(w.FilledCount(), 11);
    EXPECT_EQ(w.RelationAt(10).apprenticeId, 5110);
    // Six rows show at once, so eleven entries allow top rows 0 to 5, which is six positions.
    EXPECT_EQ(w.scrollBar.GetRange(), 6);
    w.OnScroll(5);
    EXPECT_EQ(w.topRow, 5);
    Press(w, 60, 100 + 4);
    EXPECT_EQ(w.selected, 5);
    // The sixth visible row, at y 184, adds 5 to the top row of 5 and picks entry 10, the last.
    Press(w, 60, 100 + 16 * 5 + 4);
    EXPECT_EQ(w.selected, 10);
    // The strip under the sixth row selects nothing.
    Press(w, 60, 198);
    EXPECT_EQ(w.selected, 10);
    PressButton(w, *w.expelButton);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"teacher 3 5110\r\n"});
}

TEST_F(MasterWindows, RelationRecordsShortOfTheirFieldsAreRefused) {
    UnchainRelationWnd& w = Unchain();
    auto full = Record(14, Payload().i32(5101).i32(1).field("阿青阿青阿青阿青", 12).field("小龙", 12));
    // The last name is one byte short, though the record's closing zero still follows it; that
    // zero must not be taken for the twelfth byte.
    auto cut = Record(14, Payload().i32(5102).i32(1).field("阿青", 12).field("小龙", 11));
    // The short record goes first, while the list is empty, so even a half-read entry would show
    // in the count or in the buttons.
    OnRelationEntry(Reader(cut));
    EXPECT_EQ(w.FilledCount(), 0);
    EXPECT_EQ(w.leaveButton->state, kButtonDisabled);
    OnRelationEntry(Reader(full));
    EXPECT_EQ(w.FilledCount(), 1);
    // The name fills its field with no room for an ending zero: eight characters are cut to six,
    // and the stored text must still end properly.
    EXPECT_STREQ(w.RelationAt(0).apprenticeName, "阿青阿青阿青") << "twelve bytes of the name";
}

TEST_F(MasterWindows, SeparationMouse) {
    UnchainRelationWnd& w = Unchain();
    Relation(5101, 1, "阿青", "小龙");
    Action(UnchainRelationWnd::kShow);
    EXPECT_TRUE(TakeSounds().empty()) << "the list shows without a sound";
    // The close button's tooltip below it.
    const ImageButton& close = *w.CloseButton();
    w.OnMouseMove(0, At(w, close.rect.x + 4, close.rect.y + 4));
    EXPECT_EQ(TooltipText(), "关闭");
    // A right press on a button hides the window too.
    w.OnRButtonDown(0, At(w, w.leaveButton->rect.x + 5, w.leaveButton->rect.y + 5));
    // Unlike the star and declaration windows, where a right press on a button keeps the window
    // open.
    EXPECT_FALSE(w.IsVisible());
    EXPECT_TRUE(SentCommandLines().empty());
    Action(UnchainRelationWnd::kShow);
    WCanvas canvas(800, 600);
    w.Draw(&canvas);
    // The selection bar under the first row.
    EXPECT_EQ(canvas.GetPixel(w.x + 180, w.y + 100 + 8), 0xFD20);
}
