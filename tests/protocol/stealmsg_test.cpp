// Message 118's records read into the steal window: the target's words (bounded, cut on a
// character), the cells of both code ranges and the side slots, the two appearance forms
// and their RGB565 tints, and the records too short for their form refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/recordreader.h"
#include "protocol/repairmsg.h"
#include "support/payload.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "wnd/trade/stealwnd.h"

namespace {

constexpr int32_t kStealTarget = 5900;

class StealRecords : public ::testing::Test {
protected:
    StealWnd& Window() { return window_; }
    // One record of message 118 with its code, applied from its type byte on.
    bool Apply(int code, const Payload& p) {
        std::vector<uint8_t> r{static_cast<uint8_t>(p.bytes.size() + 3), 118, static_cast<uint8_t>(code)};
        r.insert(r.end(), p.bytes.begin(), p.bytes.end());
        r.push_back(0);
        return ApplyStealRecord(window_, RecordReader::ForRecord(r.data(), r.size()).From(1));
    }
    bool Target(const std::string& words) { return Apply(0, Payload().i32(kStealTarget).text(words)); }
    bool Item(int code, int32_t picture, int count, const std::string& name, const std::string& text) {
        return Apply(code, Payload().i32(picture).u16(count).u8(0xFE).field(name, 12).text(text));
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestWindowContext parts_;
    StealWnd window_{parts_.context};
};

}  // namespace

TEST_F(StealRecords, TheTargetsWordsAreBoundedAndItsNameEndsBeforeTheBracket) {
    ASSERT_TRUE(Target("Abc(3)\n商人\n富商\n男\n和气生财\n"));
    StealWnd& w = Window();
    EXPECT_EQ(w.targetId, kStealTarget);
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
    ASSERT_TRUE(Apply(0, Payload().i32(kStealTarget).text(words.substr(0, 240))));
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
    EXPECT_EQ(w.targetId, kStealTarget);
}

TEST_F(StealRecords, ItemCodesFillTheirCellsAndTheTargetEmptiesThem) {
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

TEST_F(StealRecords, TheLooksSetTheFigureWithTheirTints) {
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
