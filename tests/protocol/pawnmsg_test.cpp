// The storage box's records through the dispatcher: message 91 opens the box with the bag
// beside it, fills and empties the current page's slots; message 52 (short and long) gives
// a slot its description. Random records of both types stay in their buffers and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"

namespace {

using M = MessageType;

class PawnDispatch : public GameScreenDispatchTest {
protected:
    PawnWnd& Box() { return game_->windows.Get<PawnWnd>(); }
    const StorageStore& Store() { return game_->stores.storage; }
    bool Shown(GameWindowBase* w) { return w != nullptr && w->IsVisible(); }
};

}  // namespace

TEST_F(PawnDispatch, OpenFillEmptyAndDescribe) {
    // A record too short for its page count opens nothing.
    Route(Short(M::kPawnSlot, Payload().u8(1).u8(0).i32(0xc8b)));
    EXPECT_FALSE(Shown(game_->windows.Find<PawnWnd>()));
    Route(Short(M::kPawnSlot, Payload().u8(3).u8(0).i32(0xc8b).u8(5)));
    ASSERT_TRUE(Box().IsVisible());
    EXPECT_TRUE(Shown(game_->windows.Find<ItemWnd>()));
    EXPECT_EQ(Store().BoxId(), 0xc8b);
    EXPECT_EQ(Store().CurrentPage(), 2);
    EXPECT_EQ(Store().PageCount(), 5);
    ItemWnd& items = game_->windows.Get<ItemWnd>();
    EXPECT_EQ(items.x, 760 - items.width) << "the bag stands beside the box";

    Route(Short(M::kPawnSlot, Payload().u8(3).u8(7).i32(209).u16(3).u8(0).u8(3).text("宝石")));
    const StorageStore::Slot& s = Store().At(6);
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.pictureId, 209);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.quality, 3);
    EXPECT_STREQ(s.name, "宝石");
    // A slot record cut before its quality is refused.
    Route(Short(M::kPawnSlot, Payload().u8(3).u8(8).i32(209).u16(3)));
    EXPECT_EQ(Store().At(7).number, 0);
    // A name is cut to 31 bytes on a character boundary.
    Route(Short(M::kPawnSlot, Payload().u8(3).u8(9).i32(204).u16(1).u8(0).u8(1).text("一二三四五六七八九十一二三四五六七八")));
    EXPECT_STREQ(Store().At(8).name, "一二三四五六七八九十一二三四五");
    // Descriptions, short and long; one for a slot nobody holds is dropped.
    Route(Short(M::kPawnItemText, Payload().u8(7).text("镶嵌用的宝石。")));
    EXPECT_STREQ(s.description, "镶嵌用的宝石。");
    Route(Long(LongMessageType::kPawnItemText, Payload().u8(7).text("长的说明")));
    EXPECT_STREQ(s.description, "长的说明");
    Route(Short(M::kPawnItemText, Payload().u8(10).text("nobody")));
    EXPECT_STREQ(s.description, "长的说明");
    // Five bytes or less: the slot is emptied.
    Route(Short(M::kPawnSlot, Payload().u8(3).u8(7).u8(0)));
    EXPECT_EQ(Store().At(6).number, 0);
    EXPECT_EQ(Store().At(6).description[0], '\0');
    EXPECT_EQ(UnhandledCount("PawnWnd"), 0);
}

TEST_F(PawnDispatch, RandomStorageRecordsStayInBoundsAndInTheirFields) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        const uint8_t type = pick(2) == 0 ? 91 : 52;
        const bool isLong = type == 52 && pick(3) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 1200 : 60)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
        // Mostly pages and slots near the real ones: opens, slots 1..24 and past them.
        if (r.end > r.bodyAt && pick(2) == 0) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(20));
        if (r.end > r.bodyAt + 1 && pick(2) == 0) r.bytes[r.bodyAt + 1] = static_cast<uint8_t>(pick(30));
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        run.DropSent();

        const StorageStore& store = Store();
        ASSERT_GE(store.PageCount(), 1);
        ASSERT_LE(store.PageCount(), StorageStore::kMaxPages);
        ASSERT_GE(store.CurrentPage(), 0);
        ASSERT_LT(store.CurrentPage(), store.PageCount());
        for (int k = 0; k < StorageStore::kSlots; ++k) {
            const StorageStore::Slot& s = store.At(k);
            ASSERT_TRUE(s.number == 0 || s.number == k + 1);
            ASSERT_LT(strnlen(s.name, StorageStore::kNameBytes), size_t(StorageStore::kNameBytes));
            ASSERT_TRUE(WholeCharacters(s.name));
            ASSERT_TRUE(WholeCharacters(s.description));
        }
        const PawnWnd* box = game_->windows.Find<PawnWnd>();
        if (box == nullptr) continue;
        ASSERT_GE(box->firstTab, 0);
        ASSERT_LE(box->firstTab, store.CurrentPage());
        ASSERT_LT(store.CurrentPage(), box->firstTab + PawnWnd::kTabsShown);
        // Hiding (it says "pawn close") lets the next open show the box again.
        if (pick(4) == 0) game_->windows.Get<PawnWnd>().Show(false);
    }
}
