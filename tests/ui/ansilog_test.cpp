// The ANSI text log: the ring, row counting, colour codes, scrolling, and random lines.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/wcanvas.h"
#include "ui/ansilog.h"

namespace {

// 120 x 42 with the 12-pixel font: 20 bytes a row, 3 rows.
AnsiLogBox MakeBox() { return AnsiLogBox(nullptr, 0, 0, 120, 42); }

// The slot at the write position does not count as a line. After 100 lines the next slot to write
// is 0, so the oldest is line1; after line100 slot 1 still holds line1, but it is next to be
// written and the oldest is already line2.
TEST(AnsiLog, RingKeepsTheLastLines) {
    AnsiLogBox log(nullptr, 0, 0, 120, 42);
    for (int i = 0; i < 100; ++i) log.AddLine(("line" + std::to_string(i)).c_str());
    EXPECT_STREQ(log.Line(log.Oldest()), "line1");
    log.AddLine("line100");
    EXPECT_STREQ(log.Line(0), "line100");  // the 101st overwrites the first
    EXPECT_STREQ(log.Line(1), "line1");
    EXPECT_STREQ(log.Line(log.Oldest()), "line2");
}

TEST(AnsiLog, RowsOfALine) {
    AnsiLogBox log(nullptr, 0, 0, 120, 42);
    EXPECT_EQ(log.BytesPerRow(), 20);
    EXPECT_EQ(log.VisibleRows(), 3);
    struct Case {
        std::string text;
        // shown leaves out the bytes of colour codes, and the expected rows fit shown / 20 + 1:
        // 200 bytes give 11 rows, 19 give 1, and an empty line still takes 1.
        int shown, rows;
    } cases[] = {
        {std::string(200, 'x'), 200, 11},
        {"", 0, 1},
        {std::string(19, 'x'), 19, 1},
        {"\x1b[1;31mAB\x1b[2;37;0mC\x1b[32mD\x1bNE", 5, 1},
        {"abc\x1b", 4, 1},  // a code cut off by the end counts one byte
        {"\x1b[1;3", 3, 1},  // too short for the long form: ESC "[" is a two-byte code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AnsiLogBox::ShownBytes(c.text.c_str()), c.shown);
        EXPECT_EQ(log.LineRows(c.text.c_str()), c.rows);
    }
}

TEST(AnsiLog, LongTextIsCut) {
    AnsiLogBox log(nullptr, 0, 0, 120, 42);
    log.AddLine(std::string(400, 'q').c_str());
    EXPECT_EQ(std::string(log.Line(0)).size(), 295u);
    // 294 bytes and a two-byte character make 296, one more than the 295 a line keeps, so the
    // character is dropped whole and 294 remain.
    log.AddLine((std::string(294, 'q') + "中").c_str());  // never half a character
    EXPECT_EQ(std::string(log.Line(1)).size(), 294u);
}

TEST(AnsiLog, ColourCodesChangeTheColourAndDrawNothing) {
    AnsiLogBox log(nullptr, 0, 0, 120, 42);
    log.SetTextColor(0x123456);
    // Each letter follows its own code, so glyph i is 'A' + i and its colour shows what that code
    // did. Colours are compared with the text colour and each other, so no exact palette value is
    // fixed here.
    const auto glyphs = log.Layout("\x1b[1;31mA\x1b[2;37;0mB\x1b[33mC\x1bND\x1bqE");
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_NE(glyphs[0].colour, 0x123456u);
    EXPECT_EQ(glyphs[1].colour, 0x123456u);  // back to the text colour
    EXPECT_NE(glyphs[2].colour, 0x123456u);
    EXPECT_NE(glyphs[2].colour, glyphs[0].colour);
    EXPECT_EQ(glyphs[3].colour, 0x123456u);  // ESC N
    EXPECT_EQ(glyphs[4].colour, 0x123456u);  // an unknown code changes nothing
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(glyphs[i].place, i);  // codes take no place
        EXPECT_EQ(glyphs[i].code, static_cast<uint32_t>('A' + i));
    }
}

TEST(AnsiLog, WrapsOnAFixedPitchWithoutSplittingCharacters) {
    AnsiLogBox log(nullptr, 0, 0, 120, 42);
    // The 19 letters take places 0 to 18 and leave one free byte in the row of 20, too little for
    // the two-byte character; it starts row 1 and b follows at place 2.
    const auto glyphs = log.Layout((std::string(19, 'a') + "中b").c_str());
    ASSERT_EQ(glyphs.size(), 21u);
    EXPECT_EQ(glyphs[18].row, 0);
    EXPECT_EQ(glyphs[19].row, 1);  // the two-byte character moves on whole
    EXPECT_EQ(glyphs[19].place, 0);
    EXPECT_EQ(glyphs[20].place, 2);
}

// Each "x" takes one of the three visible rows, so a view that follows starts at the line count
// minus three: 3 lines give 0, 4 give 1, and 5 give 2 after End.
TEST(AnsiLog, ViewFollowsNewLinesUntilScrolledBack) {
    AnsiLogBox log = MakeBox();
    for (int i = 0; i < 3; ++i) log.AddLine("x");
    EXPECT_EQ(log.FirstShown(), 0);
    log.AddLine("x");
    EXPECT_EQ(log.FirstShown(), 1);
    log.ScrollUp();
    EXPECT_EQ(log.FirstShown(), 0);
    EXPECT_TRUE(log.More());
    log.AddLine("x");
    EXPECT_EQ(log.FirstShown(), 0);  // scrolled back: the view stays
    log.ScrollUp();                  // at the oldest line: nothing
    EXPECT_EQ(log.FirstShown(), 0);
    log.End();
    EXPECT_EQ(log.FirstShown(), 2);
    EXPECT_FALSE(log.More());
    log.Home();
    EXPECT_EQ(log.FirstShown(), 0);
    EXPECT_TRUE(log.More());
    // A page is the three visible rows, so this goes from 0 to 3, further than the 2 that End
    // chose; moving down is limited by the write position, here 5.
    log.PageDown();
    EXPECT_EQ(log.FirstShown(), 3);
    log.PageUp();
    EXPECT_EQ(log.FirstShown(), 0);
    for (int i = 0; i < 10; ++i) log.ScrollDown();
    EXPECT_EQ(log.FirstShown(), log.WritePos());  // never past the write position
}

TEST(AnsiLog, NewLineStartsAnEmptyView) {
    AnsiLogBox log = MakeBox();
    log.AddLine("a");
    log.AddLine("b");
    // Two lines fit in the three rows and would leave the view at 0, so it is NewLine that moves
    // it to the write position.
    log.NewLine();
    EXPECT_EQ(log.FirstShown(), log.WritePos());
    EXPECT_STREQ(log.Line(log.WritePos()), "");
}

TEST(AnsiLog, DrawFillsTheVisibleRows) {
    AnsiLogBox log = MakeBox();
    WCanvas canvas(200, 100);
    log.AddLine("one");
    log.Draw(&canvas);
    EXPECT_EQ(log.RowsDrawn(), 2);  // the line and the empty write position
    // 60 bytes need at least three rows of 20, so together with "one" the text is taller than the
    // box, and drawing from the top has to stop at three rows.
    log.AddLine(std::string(60, 'w').c_str());
    log.Home();
    log.Draw(&canvas);
    EXPECT_EQ(log.RowsDrawn(), 3);
    EXPECT_TRUE(log.More());
}

TEST(AnsiLog, RandomLinesStayInBounds) {
    // The fixed seed gives the same lines and moves on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    AnsiLogBox log(nullptr, 3, 4, 97, 61);
    WCanvas canvas(160, 120);
    // Escapes, code digits and letters, and bytes above 0x7F, so that whole, broken and cut-off
    // codes and halved characters turn up.
    const char alphabet[] = "\x1b[;0123456789mNab\x80\xff\xa1 ";
    for (int round = 0; round < 600; ++round) {
        std::string line;
        // Up to 319 bytes, so some lines go past the 295 that are kept.
        const int n = static_cast<int>(rng() % 320);
        for (int i = 0; i < n; ++i) {
            const char c = alphabet[rng() % (sizeof alphabet - 1)];
            line += c != '\0' ? c : 'z';
        }
        log.AddLine(line.c_str());
        switch (rng() % 8) {
            case 0: log.ScrollUp(); break;
            case 1: log.ScrollDown(); break;
            case 2: log.PageUp(); break;
            case 3: log.PageDown(); break;
            case 4: log.Home(); break;
            case 5: log.End(); break;
            case 6: log.NewLine(); break;
            default: break;
        }
        // Sizes can go down to 0, and lines stored under one width are then laid out under
        // another.
        if (round % 25 == 0) log.SetRect(3, 4, static_cast<int>(rng() % 200), static_cast<int>(rng() % 100));
        log.Draw(&canvas);
        ASSERT_LE(log.RowsDrawn(), log.VisibleRows());
        const auto glyphs = log.Layout(log.Line(log.FirstShown()));
        for (const auto& g : glyphs) ASSERT_LE(g.place, log.BytesPerRow());
    }
}

}  // namespace
