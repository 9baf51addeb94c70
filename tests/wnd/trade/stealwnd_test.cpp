// The steal window filled by the server's records: the target's words (bounded, cut on a
// character), the cells of both code ranges and the side slots, the two appearance forms
// and their RGB565 tints, the turning figure, the cast on a filled grid cell and the right
// clicks, and the descriptions the tooltip shows.
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/wingame.h"
#include "net/recordreader.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/tablerequests.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "wnd/trade/stealwnd.h"

namespace {

constexpr int32_t kTarget = 5900;

class Steal : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        requests_.emplace(*game_);
        SentCommandLines().clear();
        ForgetShown();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        game_.reset();
        g_WinGame = nullptr;
        g_WindowDrag = WindowDragState();
    }
    StealWnd& Window() { return game_->windows.Get<StealWnd>(); }
    // One record of message 118 with its code, applied from its type byte on.
    bool Apply(int code, const Payload& p) {
        std::vector<uint8_t> r{static_cast<uint8_t>(p.bytes.size() + 3), 118, static_cast<uint8_t>(code)};
        r.insert(r.end(), p.bytes.begin(), p.bytes.end());
        r.push_back(0);
        return Window().OnServerMessage(RecordReader::ForRecord(r.data(), r.size()).From(1));
    }
    bool Target(const std::string& words) { return Apply(0, Payload().i32(kTarget).text(words)); }
    bool Item(int code, int32_t picture, int count, const std::string& name, const std::string& text) {
        return Apply(code, Payload().i32(picture).u16(count).u8(0xFE).field(name, 12).text(text));
    }
    PackedPoint At(int wx, int wy) { return MakePackedPoint(Window().x + wx, Window().y + wy); }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;
};

}  // namespace

TEST_F(Steal, TheTargetsWordsAreBoundedAndItsNameEndsBeforeTheBracket) {
    ASSERT_TRUE(Target("Abc(3)\n商人\n富商\n男\n和气生财\n"));
    StealWnd& w = Window();
    EXPECT_EQ(w.targetId, kTarget);
    EXPECT_STREQ(w.targetName, "Abc");
    EXPECT_STREQ(w.secondWord, "商人");
    EXPECT_STREQ(w.caption, "富商");
    EXPECT_STREQ(w.fourthWord, "男");
    EXPECT_STREQ(w.fifthWord, "和气生财");
    // A '(' that is the second byte of a two-byte character does not end the name.
    ASSERT_TRUE(Target("\x81(ab(3)\n"));
    EXPECT_STREQ(w.targetName, "\x81(ab");
    // Words longer than their fields: cut at 199, 19, 39, 39 and 199 bytes, never in the
    // middle of a two-byte character (an odd start puts the cut after one ASCII byte).
    std::string longHan;
    for (int i = 0; i < 150; ++i) longHan += "汉";
    const std::string words = "a" + longHan + "\n" + "b" + longHan + "\n" + longHan + "\n" + "c" + longHan + "\n" + longHan;
    ASSERT_TRUE(Apply(0, Payload().i32(kTarget).text(words.substr(0, 240))));
    EXPECT_EQ(std::strlen(w.targetName), 199u);
    // A shorter record's words: only what it holds, the rest empty.
    ASSERT_TRUE(Target("x" + longHan.substr(0, 60) + "\n" + "y" + longHan.substr(0, 60) + "\n" + longHan.substr(0, 60) +
                       "\n" + "z" + longHan.substr(0, 60)));
    EXPECT_EQ(std::strlen(w.secondWord), 19u);
    EXPECT_EQ(std::strlen(w.caption), 38u);
    EXPECT_EQ(std::strlen(w.fourthWord), 39u);
    EXPECT_STREQ(w.fifthWord, "");
    // Too short for the target id: refused, nothing changes.
    EXPECT_FALSE(Apply(0, Payload().u16(1)));
    EXPECT_EQ(w.targetId, kTarget);
}

TEST_F(Steal, ItemCodesFillTheirCellsAndTheTargetEmptiesThem) {
    StealWnd& w = Window();
    ASSERT_TRUE(Target("Abc\n"));
    struct Case {
        int code, cell;
    } const cases[] = {{1, 0}, {5, 4}, {23, 22}, {77, 0}, {81, 4}, {100, 23}, {101, 24}, {108, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(StealWnd::CellOfCode(c.code), c.cell);
        ASSERT_TRUE(Item(c.code, 200 + c.code, 3, "宝石", "code " + std::to_string(c.code)));
        EXPECT_EQ(w.cells[c.cell].number, c.cell + 1);
        EXPECT_EQ(w.cells[c.cell].pictureId, 200 + c.code);
        EXPECT_EQ(w.cells[c.cell].count, 3);
        EXPECT_EQ(w.cells[c.cell].spare, -2);
        EXPECT_STREQ(w.cells[c.cell].name, "宝石");
        EXPECT_EQ(std::string(w.cells[c.cell].description), "code " + std::to_string(c.code));
    }
    // Codes 5 and 81 address the same cell, shown in the first row's fifth column: the later wins.
    EXPECT_EQ(std::string(w.cells[4].description), "code 81");
    // Code 108 is the right column's fourth side slot (k = 7).
    int sx, sy;
    StealWnd::SideSlotCorner(7, &sx, &sy);
    EXPECT_EQ(sx, 201);
    EXPECT_EQ(sy, 145);
    // Codes outside both ranges change nothing (the dispatcher still shows the window).
    for (int code : {24, 76, 109, 127, -3}) EXPECT_TRUE(Item(code, 999, 1, "x", "y")) << code;
    for (const StealWnd::StealCell& cell : w.cells) EXPECT_NE(cell.pictureId, 999);
    // A record cut before its description is refused.
    EXPECT_FALSE(Apply(2, Payload().i32(1).u16(1)));
    EXPECT_EQ(w.cells[1].number, 0);
    // A name is at most 12 bytes of the record.
    ASSERT_TRUE(Apply(3, Payload().i32(1).u16(1).u8(0).text("ABCDEFGHIJKLMNOP")));
    EXPECT_STREQ(w.cells[2].name, "ABCDEFGHIJKL");
    // The next target empties every cell.
    ASSERT_TRUE(Target("Def\n"));
    for (const StealWnd::StealCell& cell : w.cells) {
        EXPECT_EQ(cell.number, 0);
        EXPECT_EQ(cell.name[0], '\0');
        EXPECT_EQ(cell.description[0], '\0');
    }
}

TEST_F(Steal, TheLooksSetTheFigureWithTheirTints) {
    StealWnd& w = Window();
    // The full form: model, tints of layers 6, 5, 7, 4, 1 and 3, the face and the parts.
    ASSERT_TRUE(Apply(-2, Payload()
                              .i32(10002)
                              .u16(0xF800)
                              .u16(3)
                              .u16(0x07E0)
                              .u16(11)
                              .u16(0x001F)
                              .u16(12)
                              .u16(0xFFFF)
                              .u16(13)
                              .zero(2)
                              .u8(60)
                              .u8(2)
                              .u16(0x8410)
                              .u16(0x0001)
                              .text("和气生财")));
    EXPECT_EQ(w.figure.model, 10002);
    EXPECT_EQ(w.figure.tint[6], 0xF80000u);
    EXPECT_EQ(w.figure.tint[5], 0x00FC00u);
    EXPECT_EQ(w.figure.tint[7], 0x0000F8u);
    EXPECT_EQ(w.figure.tint[4], 0xF8FCF8u);
    EXPECT_EQ(w.figure.tint[1], 0x808080u);
    EXPECT_EQ(w.figure.tint[3], 0x000008u);
    EXPECT_EQ(w.figure.hair, 3);
    EXPECT_EQ(w.figure.weaponLook, 2);
    EXPECT_EQ(w.thirdPartId, 13);
    EXPECT_STREQ(w.fifthWord, "和气生财");
    // The short form: a byte model and tints of layers 1, 2, 4, 5, 6 and 3.
    ASSERT_TRUE(Apply(-1, Payload().u8(11).u16(0x0001).u16(0x0020).u16(0x0800).u16(0xF800).u8(7).u16(0x001F).u16(
                              0x07E0).u8(5).u8(0).text("短")));
    EXPECT_EQ(w.figure.model, 11);
    EXPECT_EQ(w.figure.tint[1], 0x000008u);
    EXPECT_EQ(w.figure.tint[2], 0x000400u);
    EXPECT_EQ(w.figure.tint[4], 0x080000u);
    EXPECT_EQ(w.figure.tint[5], 0xF80000u);
    EXPECT_EQ(w.figure.tint[6], 0x0000F8u);
    EXPECT_EQ(w.figure.tint[3], 0x00FC00u);
    EXPECT_EQ(w.figure.hair, 7);
    EXPECT_EQ(w.figure.weaponLook, 5);
    EXPECT_STREQ(w.fifthWord, "短");
    // The target clears the tints of layers 0 to 3 only.
    ASSERT_TRUE(Target("Abc\n"));
    for (int layer = 0; layer <= 3; ++layer) EXPECT_EQ(w.figure.tint[layer], 0u) << layer;
    EXPECT_EQ(w.figure.tint[6], 0x0000F8u);
    // A look record cut short is refused.
    EXPECT_FALSE(Apply(-2, Payload().i32(10002).u16(1)));
    EXPECT_EQ(w.figure.model, 11);
}

TEST_F(Steal, TheFigureTurnsAndAClickCastsOnAFilledGridCell) {
    StealWnd& w = Window();
    w.Show(true);
    const int first = w.figure.direction;
    EXPECT_EQ(first, 1);
    ImageButton* left = w.TurnLeftButton();
    ASSERT_NE(left, nullptr);
    const PackedPoint onLeft = At(left->rect.x + 2, left->rect.y + 2);
    w.OnLButtonDown(0, onLeft);
    EXPECT_EQ(w.figure.direction, 2);
    for (int i = 1; i < 8; ++i) w.OnLButtonDown(0, onLeft);
    EXPECT_EQ(w.figure.direction, first);
    w.TurnLeft();
    EXPECT_EQ(w.figure.direction, 0);
    w.TurnLeft();
    EXPECT_EQ(w.figure.direction, 7);

    ASSERT_TRUE(Target("Abc\n"));
    // (20, 300) is column 0, row 2: cell number 13. Empty: nothing goes, but it is marked.
    EXPECT_EQ(StealWnd::CellNumberAt(20, 300), 13);
    EXPECT_EQ(w.OnLButtonDown(0, At(20, 300)), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(w.hoveredCell, 13);
    ASSERT_TRUE(Item(13, 208, 20, "木材", "结实的木材。"));
    w.OnLButtonDown(0, At(20, 300));
    EXPECT_EQ(Sent(), std::vector<std::string>{"pf 3632 5900 13\r\n"});
    // The grid's edges; a side slot takes no click (it drags the window).
    EXPECT_EQ(StealWnd::CellNumberAt(18, 224), 1);
    EXPECT_EQ(StealWnd::CellNumberAt(233, 375), 24);
    EXPECT_EQ(StealWnd::CellNumberAt(234, 375), 0);
    EXPECT_EQ(StealWnd::CellNumberAt(18, 376), 0);
    ASSERT_TRUE(Item(77 + 24, 210, 1, "青铜剑", "青铜铸成的剑。"));
    w.OnLButtonDown(0, At(20, 40));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_WindowDrag.window, &w);

    // Right clicks: in the grid nothing, on a side slot or elsewhere the window hides.
    w.OnRButtonDown(0, At(20, 300));
    EXPECT_TRUE(w.IsVisible());
    w.OnRButtonDown(0, At(5, 5));
    EXPECT_FALSE(w.IsVisible());
    // Hidden, it keeps what it holds.
    EXPECT_EQ(w.cells[12].number, 13);
}

TEST_F(Steal, TheTooltipShowsTheServersDescriptions) {
    StealWnd& w = Window();
    w.Show(true);
    ASSERT_TRUE(Target("Abc\n"));
    ASSERT_TRUE(Item(13, 208, 20, "木材", "结实的木材。"));
    ASSERT_TRUE(Item(77 + 24, 210, 1, "青铜剑", "青铜铸成的剑。"));
    ASSERT_NE(game_->tooltip, nullptr);
    w.OnMouseMove(0, At(20, 300));
    EXPECT_EQ(game_->tooltip->subject, 13);
    EXPECT_EQ(w.hoveredCell, 13);
    TooltipContent content;
    ASSERT_EQ(w.TooltipFor(13, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "结实的木材。");
    int sx, sy;
    StealWnd::SideSlotCorner(0, &sx, &sy);
    w.OnMouseMove(0, At(sx + 5, sy + 5));
    EXPECT_EQ(game_->tooltip->subject, 25);
    ASSERT_EQ(w.TooltipFor(25, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "青铜铸成的剑。");
    EXPECT_EQ(w.TooltipFor(14, &content), TooltipAnswer::None);
    EXPECT_TRUE(Sent().empty()) << "the window asks for no descriptions";
}
