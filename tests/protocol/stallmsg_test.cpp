// Message 123 through the dispatcher: the stall window is made by the first record and
// shown by an opening one, its trade records reach the system message window's stall tab
// while that window exists, and random records of the type keep the window in its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/social/sysmsgwnd.h"
#include "wnd/trade/stallwnd.h"

namespace {

using M = MessageType;

// Drives the stall's records from bytes to the window, the stall's store, the hero's data and the
// system message log. Code puts the code byte before the fields and routes the result as a short
// record; the tests then read the effects through game_, g_HeroData and OwnPerson. The first test
// is one session in which steps build on earlier ones, the second checks refusals by the store's
// revision, and the last mixes random records with player actions.
class StallDispatch : public GameScreenDispatchTest {
protected:
    StallWnd* Stall() { return game_->windows.Find<StallWnd>(); }
    void Code(int code, const Payload& data) {
        // The cast wraps a negative code into one byte: -9 goes out as 247.
        Payload p = Payload().u8(static_cast<uint8_t>(code));
        p.bytes.insert(p.bytes.end(), data.bytes.begin(), data.bytes.end());
        Route(Short(M::kStall, p));
    }
};

}  // namespace

TEST_F(StallDispatch, EveryCodeReachesTheStallAndTheLogReachesTabThree) {
    Code(StallStore::kLogText, Payload().text("无人看见的记录"));
    ASSERT_NE(Stall(), nullptr) << "the first record makes the window";
    EXPECT_EQ(game_->windows.Find<SysMsgWnd>(), nullptr) << "the log is not made for a record";

    Code(StallStore::kOpen, Payload().u8(1).u8(1));
    EXPECT_TRUE(Stall()->IsVisible());
    // No name record has been sent yet, so this name is there without one.
    EXPECT_STREQ(Stall()->Name(), "杂货铺");
    EXPECT_EQ(g_HeroData->stallOpen, 1);
    EXPECT_EQ(OwnPerson->shopflag, 1);

    TheBag().slots[0].itemId = 0x1389;
    TheBag().slots[0].count = 5;
    Stall()->FillItemRows();
    // The priced codes count from one, so code 1 is row 0, and the four bytes after it are the
    // price.
    Code(1, Payload().i32(250));
    EXPECT_EQ(game_->stores.stall.Item(0).onSale, 1);
    EXPECT_EQ(game_->stores.stall.Item(0).price, 250);

    Code(StallStore::kName, Payload().text("小龙的摊"));
    EXPECT_STREQ(OwnPerson->shopname, "小龙的摊");

    // The log window is made by hand here, since a log record does not make it. The line sent
    // before it existed is not kept for later: tab 3 holds just the second one.
    game_->windows.Get<SysMsgWnd>();
    Code(StallStore::kLogText, Payload().text("阿明买走了小还丹x1，单价250"));
    Code(StallStore::kIncome, Payload().i32(250));
    EXPECT_EQ(game_->windows.Find<SysMsgWnd>()->Lines(3), std::vector<std::string>{"阿明买走了小还丹x1，单价250"});
    EXPECT_EQ(game_->stores.stall.Income(), 250);

    // Closing also takes the income from 250 back to 0 and clears the flags that opening had set.
    Code(StallStore::kOpen, Payload().u8(0).u8(0));
    EXPECT_FALSE(Stall()->IsVisible());
    EXPECT_EQ(game_->stores.stall.Income(), 0);
    EXPECT_EQ(g_HeroData->stallOpen, 0);
    EXPECT_EQ(OwnPerson->shopflag, 0);
}

// A record shorter than its code's fields, and a code the stall does not know, leave the
// stall's store as it was.
TEST_F(StallDispatch, ShortOrUnknownRecordsLeaveTheStallsStoreAlone) {
    game_->windows.Get<StallWnd>();
    TheBag().slots[0].itemId = 0x1389;
    TheBag().slots[0].count = 5;
    // The first four cases have a known code with too few bytes. The last two carry a whole
    // four-byte value, so only their code can be the ground for refusal.
    const struct {
        const char* what;
        int code;
        Payload data;
    } cases[] = {{"open without its reset byte", StallStore::kOpen, Payload().u8(1)},
                 {"priced without its price", 1, Payload().u8(1).u8(2)},
                 {"income without its amount", StallStore::kIncome, Payload().u8(9)},
                 {"name without its text", StallStore::kName, Payload()},
                 {"an unknown code", -9, Payload().i32(5000)},
                 {"a slot past the priced codes", 100, Payload().i32(5000)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The revision stands for the whole store, so one comparison serves every case, whichever
        // field it aims at.
        const uint32_t before = game_->stores.stall.Revision();
        Code(c.code, c.data);
        EXPECT_EQ(game_->stores.stall.Revision(), before);
    }
    EXPECT_FALSE(game_->stores.stall.IsOpen());
    EXPECT_EQ(game_->stores.stall.Income(), 0);
}

TEST_F(GameScreenDispatchTest, RandomStallRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    game_->windows.Get<SysMsgWnd>();
    for (int k = 0; k < 30; ++k) {
        // Seven item ids repeat over thirty slots, and slot 0 gets an item with a count of 0.
        game_->bag->slots[k].itemId = 0x1389 + k % 7;
        game_->bag->slots[k].count = k;
    }
    for (int round = 0; round < 20000; ++round) {
        FramedRecord r = FrameRecord(static_cast<uint8_t>(MessageType::kStall), static_cast<size_t>(pick(254)), false);
        const size_t body = r.end - r.bodyAt;
        // The whole body is random first; in about three rounds of four the code byte is then
        // replaced by -3 to 4, so that most records reach the handling of a real code.
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        // Mostly the known codes: 0, 1..95, -1, -2, -3.
        if (body > 0 && pick(4) != 0) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(8) - 3);
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;  // no terminator
        RouteWholeOrCut(r.bytes, rng);
        if (StallWnd* w = game_->windows.Find<StallWnd>()) {
            // A length below the array's size leaves room for the closing zero.
            ASSERT_LT(std::strlen(w->Name()), sizeof w->nameBox.text);
            ASSERT_LT(std::strlen(OwnPerson->shopname), sizeof OwnPerson->shopname);
            for (int k = 0; k < StallStore::kItemRows; ++k) ASSERT_GE(game_->stores.stall.Item(k).count, 0);
            // Now and then the player acts: every line goes out whole.
            if (pick(16) == 0) {
                // The click falls in one of six columns and four rows, 37 pixels apart: x offsets
                // 13 to 198 and y offsets 74 to 185. The price and OK follow whether or not the
                // cell holds an item.
                w->OnLButtonDown(0, MakePackedPoint(w->x + 13 + 37 * pick(6), w->y + 74 + 37 * pick(4)));
                w->priceBox.SetText(std::to_string(pick(100)).c_str());
                w->OnPriceOk();
            }
            if (pick(32) == 0) w->OnWithdrawClick();
        }
        run.DropSent();
    }
}
