// The NPC services' records through the dispatcher: message 82 opens the repair layout and
// asks the cost in the message box, message 97 opens the identify layout and with another
// sub-type closes it, message 118 fills and shows the steal window. Random records of the
// three types stay in their buffers and in the windows' fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "ui/messagewnd.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/stealwnd.h"

namespace {

using M = MessageType;

class RepairDispatch : public GameScreenDispatchTest {
protected:
    RepairWnd* Repair() { return game_->windows.Find<RepairWnd>(); }
    StealWnd* Steal() { return game_->windows.Find<StealWnd>(); }
    bool Shown(GameWindowBase* w) { return w != nullptr && w->IsVisible(); }
};

}  // namespace

TEST_F(RepairDispatch, RepairAndIdentifyOpenTheirLayoutsAndTheCostAsks) {
    // Too short for the NPC: the window is made but does not show.
    Route(Short(M::kRepairCost, Payload().u8(RepairMessage::kOrdinary).u16(1)));
    ASSERT_NE(Repair(), nullptr);
    EXPECT_FALSE(Repair()->IsVisible());
    Route(Short(M::kRepairCost, Payload().u8(RepairMessage::kSpecial).i32(0xc9e)));
    ASSERT_TRUE(Shown(Repair()));
    EXPECT_EQ(Repair()->mode, 2);
    EXPECT_EQ(Repair()->npcId, 0xc9e);
    EXPECT_EQ(Repair()->identify, 0);
    Route(Short(M::kRepairCost, Payload().u8(RepairMessage::kCost).i32(4321).i32(7)));
    MessageWnd* box = game_->windows.Find<MessageWnd>();
    ASSERT_TRUE(Shown(box));
    EXPECT_EQ(box->Text(), "修理费需要 4321 金。\n你确定修理吗？");
    EXPECT_EQ(Repair()->cost, 4321);
    box->Show(false);
    // A cost cut short asks nothing; other sub-types do nothing more.
    Route(Short(M::kRepairCost, Payload().u8(RepairMessage::kCost).u16(5)));
    Route(Short(M::kRepairCost, Payload().u8(3).i32(9)));
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(Repair()->npcId, 0xc9e);

    Route(Short(M::kRepair, Payload().u8(IdentifyMessage::kOpen).i32(0xc9f)));
    EXPECT_TRUE(Shown(Repair()));
    EXPECT_EQ(Repair()->identify, 1);
    EXPECT_EQ(Repair()->npcId, 0xc9f);
    // Message 82 switches back to the repair layout.
    Route(Short(M::kRepairCost, Payload().u8(RepairMessage::kOrdinary).i32(0xc9e)));
    EXPECT_EQ(Repair()->identify, 0);
    Route(Short(M::kRepair, Payload().u8(IdentifyMessage::kOpen).i32(0xc9f)));
    // 97 with another sub-type hides the window in the repair layout.
    Route(Short(M::kRepair, Payload().u8(2).i32(0xc9f)));
    EXPECT_FALSE(Repair()->IsVisible());
    EXPECT_EQ(Repair()->identify, 0);
    EXPECT_EQ(Repair()->height, 470);
    EXPECT_EQ(UnhandledCount("RepairWnd"), 0);
}

TEST_F(RepairDispatch, EveryStealRecordShowsTheWindow) {
    Route(Short(M::kSteal, Payload().u8(0).i32(5900).text("阿福(3)\n商人\n富商\n男\n和气生财\n")));
    ASSERT_TRUE(Shown(Steal()));
    EXPECT_STREQ(Steal()->targetName, "阿福");
    EXPECT_STREQ(Steal()->caption, "富商");
    Steal()->Show(false);
    // A code that is no item changes nothing but still shows the window.
    Route(Short(M::kSteal, Payload().u8(24).i32(1).u16(1).u8(0).field("x", 12).text("y")));
    EXPECT_TRUE(Shown(Steal()));
    Route(Short(M::kSteal, Payload().u8(105).i32(211).u16(1).u8(0).field("战甲", 12).text("厚重的战甲。")));
    EXPECT_EQ(Steal()->cells[28].number, 29);
    EXPECT_STREQ(Steal()->cells[28].name, "战甲");
    EXPECT_EQ(UnhandledCount("StealWnd"), 0);
}

TEST_F(RepairDispatch, RandomRepairAndStealRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    const uint8_t types[] = {82, 97, 118};
    for (int round = 0; round < 20000; ++round) {
        const uint8_t type = types[pick(3)];
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(type == 118 ? 254 : 40)), false);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
        // Mostly the sub-types and codes that mean something.
        if (r.end > r.bodyAt && pick(2) == 0) {
            const int known[] = {0, 1, 2, 0xFF, 0xFE, 5, 23, 24, 77, 81, 108, 109};
            r.bytes[r.bodyAt] = static_cast<uint8_t>(known[pick(12)]);
        }
        // Now and then a text of spaces and line ends, so the words split.
        if (type == 118 && r.end > r.bodyAt + 6 && pick(4) == 0)
            for (size_t i = r.bodyAt + 5; i < r.end; ++i)
                if (pick(6) == 0) r.bytes[i] = pick(2) ? '\n' : ' ';
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;  // no terminator
        RouteWholeOrCut(r.bytes, rng);
        if (StealWnd* s = Steal()) {
            for (const char* text : {s->targetName, s->secondWord, s->caption, s->fourthWord, s->fifthWord})
                ASSERT_TRUE(WholeCharacters(text));
            ASSERT_LT(std::strlen(s->targetName), sizeof s->targetName);
            ASSERT_LT(std::strlen(s->secondWord), sizeof s->secondWord);
            ASSERT_LT(std::strlen(s->caption), sizeof s->caption);
            ASSERT_LT(std::strlen(s->fourthWord), sizeof s->fourthWord);
            ASSERT_LT(std::strlen(s->fifthWord), sizeof s->fifthWord);
            for (const StealWnd::StealCell& c : s->cells) {
                ASSERT_LE(std::strlen(c.name), 12u);
                ASSERT_LT(std::strlen(c.description), sizeof c.description);
                ASSERT_TRUE(c.number == 0 || (c.number >= 1 && c.number <= StealWnd::kCells));
            }
            if (pick(8) == 0) s->OnLButtonDown(0, MakePackedPoint(s->x + 20 + pick(200), s->y + 230 + pick(140)));
        }
        if (RepairWnd* w = Repair()) {
            ASSERT_TRUE(w->identify == 0 || w->identify == 1);
            if (pick(8) == 0) w->OnRepairAllClick();
            if (MessageWnd* box = game_->windows.Find<MessageWnd>(); box != nullptr && pick(4) == 0) box->OnOk();
        }
        run.DropSent();
    }
}
